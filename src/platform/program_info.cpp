#include "program_info.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace kavro::platform {

namespace {

#ifdef _WIN32
// A handle that already leads somewhere (a console, a file, a pipe) is kept.
bool hasOutput(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

void attachParentConsole()
{
    static bool tried = false;
    if (tried)
        return;
    tried = true;
    const bool out = hasOutput(STD_OUTPUT_HANDLE);
    const bool err = hasOutput(STD_ERROR_HANDLE);
    if (out && err)
        return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return; // started from the desktop: nobody to tell
    // The C streams were set up without a console; point the missing ones at it.
    if (!out)
        std::freopen("CONOUT$", "w", stdout);
    if (!err)
        std::freopen("CONOUT$", "w", stderr);
}
#endif

} // namespace

std::string VersionText(const ProgramInfo &info)
{
    return std::string(info.name) + " Build " + std::string(kBuildNumber) + "\n";
}

std::string HelpText(const ProgramInfo &info)
{
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "literal" + string.
    std::string text = "Usage: ";
    text += info.name;
    if (!info.usage.empty()) {
        text += ' ';
        text += info.usage;
    }
    text += '\n';
    if (!info.summary.empty()) {
        text += info.summary;
        text += '\n';
    }
    text += "\nOptions:\n";
    text += info.options;
    text += "  --version  print the build number and exit\n";
    text += "  --help     print this text and exit\n";
    return text;
}

std::optional<std::string> InfoRequested(const std::vector<std::string_view> &args, const ProgramInfo &info)
{
    bool help = false;
    for (const std::string_view arg : args) {
        if (arg == "--")
            break;
        if (arg == "--version")
            return VersionText(info);
        if (arg == "--help" || arg == "-h")
            help = true;
    }
    if (help)
        return HelpText(info);
    return std::nullopt;
}

std::optional<int> AnswerInfoOption(int argc, char **argv, const ProgramInfo &info)
{
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    const std::optional<std::string> text = InfoRequested(args, info);
    if (!text)
        return std::nullopt;
    WriteToConsole(stdout, *text);
    return 0;
}

void WriteToConsole(std::FILE *stream, std::string_view text)
{
#ifdef _WIN32
    attachParentConsole();
#endif
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

} // namespace kavro::platform
