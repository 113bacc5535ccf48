#pragma once
// What every program of ours says to --version and --help, and how it gets words onto the
// console. Plain C++, so programs without Qt (the maker's service, tools) use it too, and
// it runs before any window-system connection is made.
//
//   int main(int argc, char **argv)
//   {
//       if (const auto code = kavro::platform::AnswerInfoOption(argc, argv, kInfo))
//           return *code;
//       ...
#include "platform_export.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::platform {

// The build number of this release: what the update check sends to the maker's service
// and what --version prints.
inline constexpr std::string_view kBuildNumber = "130401";

struct ProgramInfo {
    std::string_view name;     // "Kavro"
    std::string_view summary;  // one line: what the program does
    std::string_view usage;    // the argument synopsis after the name, may be empty
    std::string_view options;  // further option lines for --help, each ending in "\n"
};

// "Kavro Build 130401".
KAVRO_PLATFORM_EXPORT std::string VersionText(const ProgramInfo &info);
KAVRO_PLATFORM_EXPORT std::string HelpText(const ProgramInfo &info);

// The text the arguments (without the program name) ask for: the version when one of
// them is --version, else the help when one is --help or -h; nothing otherwise. Options
// end at "--", so a file named "--help" can still be given after it.
KAVRO_PLATFORM_EXPORT std::optional<std::string> InfoRequested(const std::vector<std::string_view> &args,
                                                               const ProgramInfo &info);

// Answers --version and --help on the standard output and gives the exit code 0; nothing
// when neither was asked, and the program goes on.
KAVRO_PLATFORM_EXPORT std::optional<int> AnswerInfoOption(int argc, char **argv, const ProgramInfo &info);

// Writes to stdout or stderr and flushes. A Windows program built for the window system
// has no console of its own: it borrows the console of the program that started it (a
// command prompt) first, unless its output already goes to a file or a pipe.
KAVRO_PLATFORM_EXPORT void WriteToConsole(std::FILE *stream, std::string_view text);

} // namespace kavro::platform
