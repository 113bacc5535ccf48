// What --version and --help print, shared by every program.
#include "platform/program_info.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kavro::platform {
namespace {

// The options text is already formatted; HelpText is expected to insert it as it stands after
// "Options:" and then add its own --version and --help lines.
const ProgramInfo kTool{"kavro-tool", "Does one thing.", "[-s] <file>", "  -s         silent\n"};

TEST(ProgramInfo, VersionIsTheBuildNumberTheUpdateCheckSends)
{
    // Pinned as a literal, so changing kBuildNumber fails here as well as in the version text
    // below.
    EXPECT_EQ(kBuildNumber, "130401");
    EXPECT_EQ(VersionText(kTool), "kavro-tool Build 130401\n");
}

TEST(ProgramInfo, HelpNamesUsageAndEveryOption)
{
    EXPECT_EQ(HelpText(kTool), "Usage: kavro-tool [-s] <file>\n"
                               "Does one thing.\n"
                               "\n"
                               "Options:\n"
                               "  -s         silent\n"
                               "  --version  print the build number and exit\n"
                               "  --help     print this text and exit\n");
    // With usage and description empty, the usage line must end right after the name: "Usage: " is
    // 7 bytes, "Kavro" 5 and the newline 1, giving the 13 compared, so a trailing space would
    // fail.
    const ProgramInfo bare{"Kavro", "", "", ""};
    EXPECT_EQ(HelpText(bare).substr(0, 13), "Usage: Kavro\n");
}

TEST(ProgramInfo, WhichTextTheArgumentsAskFor)
{
    enum class Asked { Nothing, Version, Help };
    struct Case {
        std::vector<std::string_view> args;
        Asked asked;
    };
    const Case cases[] = {
        {{}, Asked::Nothing},
        {{"--version"}, Asked::Version},
        {{"--help"}, Asked::Help},
        {{"-h"}, Asked::Help},
        {{"-s", "file.so", "--help"}, Asked::Help},
        // the version wins wherever it stands
        {{"--help", "--version"}, Asked::Version},
        // after "--" everything is a file name
        {{"--", "--help"}, Asked::Nothing},
        {{"-s", "--", "--version"}, Asked::Nothing},
        {{"--versions", "-help", "help", "--HELP"}, Asked::Nothing},
        {{"--tour"}, Asked::Nothing},
    };
    // SCOPED_TRACE prints each case's arguments, so a failure names the argument list behind it;
    // Version and Help cases compare the whole text, not just its presence.
    for (const Case &c : cases) {
        std::string shown;
        for (std::string_view a : c.args)
            shown += std::string(a) + " ";
        SCOPED_TRACE(shown);
        const std::optional<std::string> text = InfoRequested(c.args, kTool);
        switch (c.asked) {
        case Asked::Nothing:
            EXPECT_FALSE(text.has_value());
            break;
        case Asked::Version:
            EXPECT_EQ(text, VersionText(kTool));
            break;
        case Asked::Help:
            EXPECT_EQ(text, HelpText(kTool));
            break;
        }
    }
}

} // namespace
} // namespace kavro::platform
