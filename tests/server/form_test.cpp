/*
 * Checks how a request body splits into fields, and how percent and form decoding treat escapes
 * and "+".
 */
#include "server/form.h"

#include <gtest/gtest.h>

using namespace kavro::server;

namespace {

TEST(SplitForm, SplitsAtAmpersandsAndTheFirstEquals)
{
    // Traced: the empty piece between "&&" is dropped, "x=y" keeps its second "=", "flag" gets an
    // empty value and "=v" gets an empty name, which gives five fields.
    const auto fields = splitForm("a=1&&b=x=y&flag&=v&c=");
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_EQ(fields[0].name, "a");
    EXPECT_EQ(fields[0].value, "1");
    EXPECT_EQ(fields[1].name, "b");
    EXPECT_EQ(fields[1].value, "x=y");
    EXPECT_EQ(fields[2].name, "flag");
    EXPECT_EQ(fields[2].value, "");
    EXPECT_EQ(fields[3].name, "");
    EXPECT_EQ(fields[3].value, "v");
    EXPECT_EQ(fields[4].name, "c");
    EXPECT_EQ(fields[4].value, "");
    EXPECT_TRUE(splitForm("").empty());
}

TEST(Decode, PercentAndPlus)
{
    const struct {
        std::string_view in, percent, form;
    } cases[] = {
        {"%D5%C5abc", "\xD5\xC5" "abc", "\xD5\xC5" "abc"},
        {"%d5%c5", "\xD5\xC5", "\xD5\xC5"},
        {"a+b", "a+b", "a b"},
        {"%2B%26%3D%25", "+&=%", "+&=%"},
        {"%00", std::string_view("\0", 1), std::string_view("\0", 1)},
        // Broken escapes stay as they are.
        {"100%", "100%", "100%"},
        {"%4", "%4", "%4"},
        {"%zz%4g", "%zz%4g", "%zz%4g"},
        {"%%41", "%A", "%A"},
        {"", "", ""},
    };
    // percentDecode leaves "+" alone while formDecode turns it into a blank; in "%%41" the first
    // "%" is broken and stays, and the "%41" after it becomes "A".
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.in));
        EXPECT_EQ(percentDecode(c.in), c.percent);
        EXPECT_EQ(formDecode(c.in), c.form);
    }
}

} // namespace
