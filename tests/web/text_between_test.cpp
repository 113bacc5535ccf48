#include "web/text_between.h"

#include <gtest/gtest.h>

using kavro::web::TextBetween;

namespace {

struct Case {
    const char16_t *text;
    const char16_t *a;
    const char16_t *b;
    const char16_t *expected;
};

class TextBetweenTest : public testing::TestWithParam<Case> {};

TEST_P(TextBetweenTest, Extracts)
{
    const Case &c = GetParam();
    EXPECT_EQ(TextBetween(QString::fromUtf16(c.text), QString::fromUtf16(c.a), QString::fromUtf16(c.b)),
              QString::fromUtf16(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Rules, TextBetweenTest, testing::Values(
    // both markers
    Case{u"<b>x</b>", u"<b>", u"</b>", u"x"},
    Case{u"k=1;k=2;", u"k=", u";", u"1"},                       // first occurrence of each
    Case{u"买家:张三 [在线]", u"买家:", u" [", u"张三"},          // UTF-16 positions
    Case{u"abc", u"x", u"c", u""},                               // first marker missing
    Case{u"abc", u"a", u"x", u""},                               // second marker missing
    Case{u"end<b>x", u"<b>", u"end", u""},                       // second only before the first
    Case{u"<td>x</td>", u"<td>", u"d>", u""},                    // second inside the first
    Case{u"<a></a>", u"<a>", u"</a>", u""},                      // second directly after
    Case{u"ABC", u"a", u"C", u""},                               // case-sensitive
    // only the second marker: before its last occurrence
    Case{u"a/b/c", u"", u"/", u"a/b"},
    Case{u"abc", u"", u"x", u""},
    // only the first marker: after its first occurrence
    Case{u"a=1&b=2", u"b=", u"", u"2"},
    Case{u"a=1&b=2", u"x=", u"", u""},
    Case{u"a=1&a=2", u"a=", u"", u"1&a=2"},
    // neither
    Case{u"abc", u"", u"", u""}));

} // namespace
