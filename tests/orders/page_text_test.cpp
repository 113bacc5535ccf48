#include "orders/page_text.h"

#include "web/text_between.h"

#include <gtest/gtest.h>

using namespace kavro::orders;
using namespace Qt::StringLiterals;

namespace {

// The view twin must give exactly what the one extraction rule gives.
TEST(Between, SameAsTextBetween)
{
    const struct {
        const char16_t *text, *a, *b;
    } cases[] = {
        {u"x<a>1</a>y", u"<a>", u"</a>"},
        {u"<a>1</a><a>2</a>", u"<a>", u"</a>"},
        {u"abcabc", u"", u"b"},        // before the last b
        {u"abcabc", u"b", u""},        // after the first a
        {u"abc", u"", u""},
        {u"abc", u"x", u"c"},
        {u"abc", u"a", u"x"},
        {u"aXa", u"aXa", u"a"},        // end searched from where the begin starts: length < 0
        {u"abab", u"ab", u"b"},        // the end inside the begin marker
        {u"a>b</a>", u">", u"</a>"},
        {u"", u"a", u"b"},
        {u"订单编号：123</label>", u"订单编号：", u"</label>"},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text), a = QString::fromUtf16(c.a), b = QString::fromUtf16(c.b);
        EXPECT_EQ(Between(text, a, b).toString(), kavro::web::TextBetween(text, a, b))
            << text.toStdString() << " | " << a.toStdString() << " | " << b.toStdString();
    }
}

TEST(StripBlanks, TabsBlanksAndCrLfPairs)
{
    const struct {
        const char16_t *text, *expected;
    } cases[] = {
        {u"", u""},
        {u" a\tb c ", u"abc"},
        {u"a\r\nb", u"ab"},
        {u"a\rb\nc", u"a\rb\nc"},   // lone CR and LF stay
        {u"a\r\r\nb", u"a\rb"},
        {u"a\n\r\nb", u"a\nb"},
        {u"全角　空格", u"全角　空格"}, // only the ASCII blank
    };
    for (const auto &c : cases)
        EXPECT_EQ(StripBlanks(QString::fromUtf16(c.text)), QString::fromUtf16(c.expected));
}

TEST(RemoveAll, PieceAfterPiece)
{
    EXPECT_EQ(RemoveAll(u"<td>a</td><td>b</td>", {u"<td>", u"</td>"}), u"ab"_s);
    // Removing the first piece can join the second: as replacing them one after the other.
    EXPECT_EQ(RemoveAll(u"<<td>/td>x", {u"<td>", u"</td>"}), u"x"_s);
    EXPECT_EQ(RemoveAll(u"abc", {u""}), u"abc"_s);
}

TEST(SplitAt, PiecesAroundEverySeparator)
{
    const QList<QStringView> pieces = SplitAt(u"0|1||3|", u"|");
    ASSERT_EQ(pieces.size(), 5);
    EXPECT_EQ(pieces[0], u"0");
    EXPECT_EQ(pieces[2], u"");
    EXPECT_EQ(pieces[4], u"");
    EXPECT_EQ(SplitAt(u"abc", u"|").size(), 1);
    EXPECT_EQ(SplitAt(u"", u"|").size(), 1);
    EXPECT_EQ(ReplaceAll(u"a,b,,c", u",", u"; "), u"a; b; ; c"_s);
}

} // namespace
