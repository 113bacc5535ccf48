#include "aid/clean_text.h"

#include "print.h"

#include <gtest/gtest.h>

using kavro::aid::CleanMode;
using kavro::aid::CleanText;

namespace {

struct Case {
    const char16_t *text;
    CleanMode mode;
    const char16_t *expected;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << QString::fromUtf16(c.text).toStdString() << " mode " << int(c.mode);
}

class CleanTextTest : public testing::TestWithParam<Case> {};

TEST_P(CleanTextTest, Cleans)
{
    const Case &c = GetParam();
    EXPECT_EQ(CleanText(QString::fromUtf16(c.text), c.mode), QString::fromUtf16(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Blanks, CleanTextTest, testing::Values(
    Case{u"", CleanMode::Match, u""},
    Case{u"", CleanMode::Compare, u""},
    Case{u" 亲 在\t的 ", CleanMode::Match, u"亲在的"},
    Case{u"a\r\nb", CleanMode::Match, u"ab"},
    Case{u"a\nb", CleanMode::Match, u"a\nb"},            // a lone line feed stays
    Case{u"a\rb\vc", CleanMode::Match, u"abc"},
    Case{u"a\r \t\nb", CleanMode::Match, u"ab"},         // blanks go first, then the pair
    Case{u"a\r\v\nb", CleanMode::Match, u"a\nb"},        // VT goes after the pairs
    Case{u"a\r\r\n\nb", CleanMode::Match, u"a\nb"},      // one pass: no new pair is formed
    Case{u"亲，好!/:Q", CleanMode::Match, u"亲，好!/:Q"}, // Match keeps everything else
    Case{u" \t\r\n", CleanMode::Compare, u""}));

INSTANTIATE_TEST_SUITE_P(Highlight, CleanTextTest, testing::Values(
    Case{u"Hello, World-[x]\\y!", CleanMode::Highlight, u"HW-[]\\"},
    Case{u"a1b2 C3", CleanMode::Highlight, u"12C3"},
    Case{u"\"#$%&'()*+,./:;<=>?@^_`{|}~", CleanMode::Highlight, u""},
    Case{u"亲，好！【包邮】", CleanMode::Highlight, u"亲，好！【包邮】"}));

INSTANTIATE_TEST_SUITE_P(Compare, CleanTextTest, testing::Values(
    Case{u"/:O=O好", CleanMode::Compare, u"O好"},         // "/:O" comes before "/:O=O"
    Case{u"/:girl好/:man", CleanMode::Compare, u"好"},
    Case{u"/:(OK)好", CleanMode::Compare, u"好"},
    Case{u"/:(ok)好", CleanMode::Compare, u"ok好"},       // codes are case-sensitive
    Case{u"/:/:QQ", CleanMode::Compare, u"Q"},            // one pass per code, no rescan
    Case{u"/:clock/:plane/:lip/:qp/:b/:C", CleanMode::Compare, u""},
    Case{u"/:'\"好", CleanMode::Compare, u"好"},
    Case{u"a-b_c ABC 123", CleanMode::Compare, u"abcABC123"},
    Case{u"亲，您好！【包邮】《宝贝》（现货）：；？｛｝￥99、。…—‘“", CleanMode::Compare,
         u"亲您好包邮宝贝现货99"},
    Case{u"“好”’", CleanMode::Compare, u"好”’"}));       // only the listed quotes go

} // namespace
