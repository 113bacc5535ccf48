// Compiled into each program that runs the browser engine (through kavro_browser_program).
// Under AddressSanitizer the engine's own library, which is not built with it, frees some
// of its objects with a size other than the one they were made with; the sanitizer would
// stop the program there. That one check is off in these programs; every other stays on.
#if defined(__SANITIZE_ADDRESS__)
#define KAVRO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KAVRO_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef KAVRO_ADDRESS_SANITIZER
extern "C" __attribute__((visibility("default"), used)) const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
#endif
