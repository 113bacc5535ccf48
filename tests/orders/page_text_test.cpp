#include "orders/page_text.h"

#include "web/text_between.h"

#include <QRandomGenerator>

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

// The fast search must find what the plain one finds, at every place: near both ends,
// across the eight-unit steps, with repeated and overlapping candidates.
TEST(Find, SameAsIndexOf)
{
    const struct {
        const char16_t *text, *needle;
        qsizetype from;
    } cases[] = {
        {u"", u"", 0}, {u"abc", u"", 2}, {u"abc", u"", 4}, {u"abc", u"c", 0}, {u"abc", u"abcd", 0},
        {u"ab", u"ab", 0}, {u"ab", u"ab", 1}, {u"abc", u"bc", -3}, {u"aaaaaaaaaaaaaaaaaab", u"aab", 0},
        {u"0123456789abcdefXY", u"XY", 0}, {u"0123456789abcdefgX", u"gX", 0}, {u"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx订单编号：", u"订单编号：", 5},
        {u"a<b>a<b>a<b>a<b>a<b>a<b>", u"<b>", 9}, {u"abababababababababab", u"abab", 3}, {u"aXXXXXXXXXXXXXXXXXXb", u"ab", 0},
    };
    for (const auto &c : cases) {
        const QStringView text(c.text), needle(c.needle);
        EXPECT_EQ(Find(text, needle, c.from), text.indexOf(needle, qMax<qsizetype>(c.from, 0)))
            << text.toString().toStdString() << " | " << needle.toString().toStdString() << " | " << c.from;
    }

    // Small alphabets make many near misses.
    QRandomGenerator random(7);
    for (int round = 0; round < 3000; ++round) {
        QString text, needle;
        const int size = int(random.bounded(60)), n = 1 + int(random.bounded(6));
        for (int i = 0; i < size; ++i)
            text += QChar(u'a' + random.bounded(3));
        for (int i = 0; i < n; ++i)
            needle += QChar(u'a' + random.bounded(3));
        const qsizetype from = random.bounded(size + 2);
        ASSERT_EQ(Find(text, needle, from), QStringView(text).indexOf(needle, from))
            << text.toStdString() << " | " << needle.toStdString() << " | " << from;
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
