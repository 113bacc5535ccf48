// Every fuzz target starts with a QCoreApplication, as the product's parsers run inside
// one (code-page converters, file helpers and settings may expect it).
#include <QCoreApplication>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The application gets only the program name: libFuzzer reads its own flags from
    // argv afterwards, and Qt must not take any of them away.
    static int appArgc = 1;
    static char *appArgv[] = {*argc > 0 ? (*argv)[0] : nullptr, nullptr};
    static QCoreApplication app(appArgc, appArgv);
    return 0;
}
