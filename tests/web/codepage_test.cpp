#include "web/codepage.h"

#include "web/body_decode.h"
#include "web/encoders.h"

#include <gtest/gtest.h>

using namespace kavro::web;

namespace {

struct Case {
    const char *name;
    QString text;
    QByteArray bytes; // ToAnsi(text)
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class ToAnsiTest : public testing::TestWithParam<Case> {};

TEST_P(ToAnsiTest, ConvertsAndCounts)
{
    const Case &c = GetParam();
    EXPECT_EQ(ToAnsi(c.text).toHex(' '), c.bytes.toHex(' '));
    EXPECT_EQ(AnsiLength(c.text), c.bytes.size());
}

QString units(std::initializer_list<char16_t> list)
{
    QString s;
    for (const char16_t u : list)
        s += QChar(u);
    return s;
}

INSTANTIATE_TEST_SUITE_P(Table, ToAnsiTest, testing::Values(
    Case{"empty", {}, {}},
    Case{"ASCII", QStringLiteral("seller01 &="), "seller01 &="},
    Case{"Chinese", QStringLiteral("你好"), QByteArray::fromHex("C4E3BAC3")},
    Case{"full-width punctuation", QStringLiteral("！，"), QByteArray::fromHex("A3A1A3AC")},
    Case{"euro sign is one byte", QStringLiteral("€"), QByteArray::fromHex("80")},
    Case{"not in the code page", QStringLiteral("a☃b"), "a?b"},
    // Format characters are invisible but still characters: each gives "?", none vanishes.
    Case{"zero-width space", units({u'a', 0x200B, u'b'}), "a?b"},
    Case{"soft hyphen has no best fit", units({u'a', 0x00AD, u'b'}), "a?b"},
    Case{"direction marks", units({0x200E, 0x200F}), "??"},
    Case{"embeddings and overrides", units({0x202A, 0x202B, 0x202C, 0x202D, 0x202E}), "?????"},
    Case{"word joiner and invisible operators", units({0x2060, 0x2061, 0x2064, 0x206A, 0x206F}), "?????"},
    Case{"byte-order mark", units({0xFEFF, u'x'}), "?x"},
    Case{"variation selector after a heart", units({0x2764, 0xFE0F}), "??"},
    Case{"variation selectors", units({0xFE00, 0xFE0E, 0xFE0F}), "???"},
    // Look-alikes that a best-fit conversion would use.
    Case{"A with ring, no best fit", units({0x00C5}), "?"},
    Case{"fullwidth-looking Latin letter with accent", units({0x0100}), "?"},
    // A pair is one character outside the code page; a lone half is a unit of its own.
    Case{"surrogate pair", QStringLiteral("a😀b"), "a?b"},
    Case{"two pairs", QStringLiteral("😀😀"), "??"},
    Case{"lone high surrogate", units({u'a', 0xD83D, u'b'}), "a?b"},
    Case{"lone low surrogate", units({u'a', 0xDE00, u'b'}), "a?b"},
    Case{"high surrogate at the end", units({u'a', 0xD83D}), "a?"},
    Case{"low before high", units({0xDE00, 0xD83D}), "??"}));

// Every unit of the basic plane either comes back from a round trip or becomes "?";
// nothing vanishes and nothing turns into a look-alike.
TEST(CodePage, EveryBasicPlaneUnitRoundTripsOrBecomesAQuestionMark)
{
    int roundTrips = 0;
    for (int u = 0; u <= 0xFFFF; ++u) {
        const QString text = QChar(char16_t(u));
        const QByteArray bytes = ToAnsi(text);
        ASSERT_EQ(AnsiLength(text), bytes.size()) << std::hex << u;
        if (bytes == "?" && u != u'?')
            continue;
        ASSERT_TRUE(bytes.size() == 1 || bytes.size() == 2) << std::hex << u;
        ASSERT_EQ(FromAnsi(bytes), text) << std::hex << u << " -> " << bytes.toHex().constData();
        ++roundTrips;
    }
    // GBK holds ASCII, the euro sign and some twenty thousand two-byte characters: a
    // conversion that lost its table would fail here rather than pass on "?" alone.
    EXPECT_GT(roundTrips, 21000);
}

struct Decoding {
    const char *name;
    QByteArray bytes;
    QString text;
};

void PrintTo(const Decoding &d, std::ostream *os)
{
    *os << d.name;
}

class FromAnsiTest : public testing::TestWithParam<Decoding> {};

TEST_P(FromAnsiTest, Decodes)
{
    EXPECT_EQ(FromAnsi(GetParam().bytes), GetParam().text);
}

const QByteArray kNi = QByteArray::fromHex("C4E3");

INSTANTIATE_TEST_SUITE_P(Table, FromAnsiTest, testing::Values(
    Decoding{"empty", {}, {}},
    Decoding{"whole text", "<b>" + kNi + "</b>", QStringLiteral("<b>你</b>")},
    Decoding{"euro sign", QByteArray::fromHex("80"), QStringLiteral("€")},
    // A body cut inside a character: the lead byte becomes "?" instead of vanishing.
    Decoding{"lead byte at the end", "abc" + QByteArray::fromHex("C4"), QStringLiteral("abc?")},
    Decoding{"lead byte alone", QByteArray::fromHex("C4"), QStringLiteral("?")},
    Decoding{"after a whole character", kNi + QByteArray::fromHex("BA"), QStringLiteral("你?")},
    Decoding{"a trail byte that looks like a lead", QByteArray::fromHex("C4C4"), QStringLiteral("哪")},
    Decoding{"pairs ending whole", kNi + kNi, QStringLiteral("你你")}));

TEST(CodePage, ACutGbkBodyKeepsItsLastByteAsQuestionMark)
{
    EXPECT_EQ(DecodeBody("<p>" + kNi + QByteArray::fromHex("BAC3BA")), QStringLiteral("<p>你好?"));
}

// The same invisible character through every encoder and the byte count.
TEST(CodePage, EncodersCountAFormatCharacterAsOneQuestionMark)
{
    const QString text = units({u'a', 0x200B, u'b'});
    EXPECT_EQ(PercentBytes(text), u"%61%3F%62");
    EXPECT_EQ(UrlEncodeGbk(text), u"a?b");
    EXPECT_EQ(FormEncodeGbk(text), u"a%3Fb");
    EXPECT_EQ(AnsiLength(text), 3);
}

} // namespace
