/*
 * Hands out one Win32 desktop, built on first call; elsewhere nullptr.
 */
#include "native_desktop.h"

#ifdef _WIN32
#include "platform/win32/win32_desktop.h"
#endif

namespace kavro::platform {

Desktop *nativeDesktop()
{
#ifdef _WIN32
    static Win32Desktop desktop;
    return &desktop;
#else
    return nullptr;
#endif
}

} // namespace kavro::platform
