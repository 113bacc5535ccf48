// The bridge matches window texts as code-page bytes; a match must not start inside a
// double-byte character.
#include "bridge/aliwangwang_sdk.h"
#include "bridge/core/ansi_find.h"
#include "support/sim/sim_world.h"
#include "support/sim/window_spec.h"

#include <gtest/gtest.h>

namespace {

using namespace kavro;
using bridge::AliwangwangSDK;
using platform::Hwnd;
using platform::Pid;
using testsupport::Window;
using namespace Qt::StringLiterals;

struct FindCase {
    const char *name;
    std::string text;
    std::string needle;
    std::size_t from;
    std::size_t found;
    friend void PrintTo(const FindCase &c, std::ostream *os) { *os << c.name; }
};

class FindAnsiTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindAnsiTest, MatchesStartAtCharacters)
{
    EXPECT_EQ(bridge::core::FindAnsi(GetParam().text, GetParam().needle, GetParam().from), GetParam().found);
}

constexpr auto npos = std::string::npos;

INSTANTIATE_TEST_SUITE_P(Texts, FindAnsiTest, testing::Values(
    FindCase{"ascii", "abcabc", "ca", 0, 2},
    FindCase{"from", "abcabc", "abc", 1, 3},
    FindCase{"empty_needle", "ab", "", 0, 0},
    FindCase{"needle_longer", "ab", "abc", 0, npos},
    // "丂" is 81 40: its trail byte is "@" but holds no "@".
    FindCase{"trail_byte_is_ascii", "\x81\x40", "@", 0, npos},
    FindCase{"after_double_byte", "\x81\x40@", "@", 0, 2},
    // "丷" (81 52) + "ichEdit": the bytes spell "RichEdit" across the character.
    FindCase{"straddling", "\x81RichEdit", "RichEdit", 0, npos},
    FindCase{"gbk_needle", "a\xD5\xC5\xC8\xFD", "\xC8\xFD", 0, 3},
    // A lead byte cut off at the end is one character of its own.
    FindCase{"lone_lead_byte_at_end", "ab\x81", "\x81", 0, 2},
    FindCase{"from_past_end", "ab", "", 3, npos}),
    [](const testing::TestParamInfo<FindCase> &info) { return std::string(info.param.name); });

TEST(LowerAscii, FoldsLettersOnly)
{
    // "丂" (81 40) and "乕" (81 52) keep their trail bytes; "@" and "R" would fold wrongly.
    EXPECT_EQ(bridge::core::LowerAscii("AliIM.EXE"), "aliim.exe");
    EXPECT_EQ(bridge::core::LowerAscii("\x81" "R" "A\x81@"), "\x81" "R" "a\x81@");
}

struct BetweenCase {
    const char *name;
    std::u16string text, a, b, result;
    friend void PrintTo(const BetweenCase &c, std::ostream *os) { *os << c.name; }
};

class TextBetweenTest : public testing::TestWithParam<BetweenCase> {};

TEST_P(TextBetweenTest, OneRule)
{
    EXPECT_EQ(bridge::core::TextBetween(GetParam().text, GetParam().a, GetParam().b), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Rules, TextBetweenTest, testing::Values(
    BetweenCase{"both", u"?uid=cntaobaoab&x&", u"uid=cntaobao", u"&", u"ab"},
    BetweenCase{"a_missing", u"?x=1&", u"uid=", u"&", u""},
    BetweenCase{"b_missing", u"?uid=ab", u"uid=", u"&", u""},
    // b is searched from where a starts, so a b inside a counts and leaves a negative length.
    BetweenCase{"b_inside_a", u"xa-b-c", u"a-b", u"-", u""},
    BetweenCase{"only_b_last", u"a-b-c", u"", u"-", u"a-b"},
    BetweenCase{"only_a_first", u"a-b-c", u"-", u"", u"b-c"},
    BetweenCase{"neither", u"abc", u"", u"", u""}),
    [](const testing::TestParamInfo<BetweenCase> &info) { return std::string(info.param.name); });

class TitleMatchTest : public testsupport::SimTest {
protected:
    Pid pid = desktop.addProcess("AliIM.exe");
};

TEST_F(TitleMatchTest, TitlePartInsideADoubleByteCharacterDoesNotMatch)
{
    AliwangwangSDK sdk;
    desktop.addWindow(pid, 0, Window("A", u"丂丷"_s));
    EXPECT_EQ(sdk.GetAllhwnd(pid, u"@"_s), QString());
    EXPECT_EQ(sdk.GetAllhwnd(pid, u"R"_s), QString());
    EXPECT_FALSE(sdk.GetAllhwnd(pid, u"丷"_s).isEmpty());
}

TEST_F(TitleMatchTest, TitlePartOutsideTheCodePageMatchesNothing)
{
    // Its code-page form would be "?"; a title with a "?" is no match for it.
    AliwangwangSDK sdk;
    desktop.addWindow(pid, 0, Window("A", u"在吗?"_s));
    EXPECT_EQ(sdk.GetAllhwnd(pid, u"\u0E01"_s), QString());
    EXPECT_FALSE(sdk.GetAllhwnd(pid, u"?"_s).isEmpty());
}

TEST_F(TitleMatchTest, ClassNameAcrossACharacterOfTheTitleIsNoPart)
{
    AliwangwangSDK sdk;
    const Hwnd w = desktop.addWindow(pid, 0, Window("StandardFrame"));
    desktop.addWindow(pid, w, Window("Static", u"丷ichEditComponent"_s));
    Hwnd input = 0, tabHost = 0, page = 0;
    sdk.GetGzthwnd(w, input, tabHost, page);
    EXPECT_EQ(input, 0u);
}

} // namespace
