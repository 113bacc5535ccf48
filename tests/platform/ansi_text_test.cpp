#include "platform/ansi_text.h"

#include <gtest/gtest.h>

namespace {

using kavro::platform::TruncateAnsi;

struct Case {
    const char *name;
    std::string text;
    std::size_t maxBytes;
    std::string expected;
    friend void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }
};

class TruncateAnsiTest : public testing::TestWithParam<Case> {};

TEST_P(TruncateAnsiTest, CutsLikeGetWindowTextA)
{
    EXPECT_EQ(TruncateAnsi(GetParam().text, GetParam().maxBytes), GetParam().expected);
}

// "张三" is D5C5 C8FD in code page 936.
INSTANTIATE_TEST_SUITE_P(Rules, TruncateAnsiTest, testing::Values(
    Case{"fits", "abc", 3, "abc"},
    Case{"ascii_cut", "abcdef", 4, "abcd"},
    Case{"zero", "abc", 0, ""},
    Case{"whole_double_byte", "a\xD5\xC5\xC8\xFD", 5, "a\xD5\xC5\xC8\xFD"},
    Case{"half_character_dropped", "a\xD5\xC5\xC8\xFD", 4, "a\xD5\xC5"},
    Case{"half_first_character_dropped", "\xD5\xC5", 1, ""},
    // A trail byte in the ASCII range still belongs to its lead byte.
    Case{"ascii_range_trail_byte", "\x81\x40z", 1, ""},
    Case{"ascii_range_trail_byte_whole", "\x81\x40z", 2, "\x81\x40"},
    // Boundaries are found from the start, not by looking at the cut byte.
    Case{"trail_byte_that_looks_like_lead", "\xB0\xA1\xB0\xA1", 3, "\xB0\xA1"}),
    [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace
