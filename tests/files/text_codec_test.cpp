#include "files/text_codec.h"
#include "support/print/shown.h"

#include <gtest/gtest.h>

using kavro::files::DecodeText;
using kavro::files::EncodeText;
using namespace Qt::StringLiterals;

namespace {

using kavro::testsupport::shown;

struct Encoded {
    const char16_t *text;
    const char16_t *encoded;
};

void PrintTo(const Encoded &e, std::ostream *os)
{
    *os << '"' << shown(e.text) << "\" -> " << shown(e.encoded);
}

class EncodeTextTest : public testing::TestWithParam<Encoded> {};

// Both directions against values worked out by hand: each UTF-16 unit becomes low byte,
// high byte, each XOR 57 (0x39), as upper-case hex.
TEST_P(EncodeTextTest, EncodesAndDecodes)
{
    const QString text = QString::fromUtf16(GetParam().text);
    const QString encoded = QString::fromUtf16(GetParam().encoded);
    EXPECT_EQ(EncodeText(text), encoded);
    EXPECT_EQ(DecodeText(encoded), text);
}

INSTANTIATE_TEST_SUITE_P(Values, EncodeTextTest, testing::Values(
    Encoded{u"", u""},
    Encoded{u"ab", u"58395B39"},                 // 'a' 0x61^0x39 = 0x58, high 0^0x39 = 0x39
    Encoded{u"\r\n", u"34393339"},
    Encoded{u"\"<,>", u"1B39053915390739"},
    Encoded{u"9", u"0039"},                      // leading zero below 0x10
    Encoded{u"中", u"1477"},                     // U+4E2D: 0x2D^0x39, 0x4E^0x39
    Encoded{u"\uFFFF", u"C6C6"}));

TEST(DecodeText, AcceptsLowerCaseHex)
{
    EXPECT_EQ(DecodeText(u"58395b39"_s), u"ab"_s);
    EXPECT_EQ(DecodeText(u"c6C6"_s), QString(QChar(0xFFFF)));
}

// Damaged values decode their complete, well-formed groups and drop the rest.
struct Malformed {
    const char16_t *encoded;
    const char16_t *decoded;
};

void PrintTo(const Malformed &m, std::ostream *os)
{
    *os << shown(m.encoded);
}

class MalformedTest : public testing::TestWithParam<Malformed> {};

TEST_P(MalformedTest, DecodesWholeGroupsOnly)
{
    EXPECT_EQ(DecodeText(QString::fromUtf16(GetParam().encoded)), QString::fromUtf16(GetParam().decoded));
}

INSTANTIATE_TEST_SUITE_P(Values, MalformedTest, testing::Values(
    Malformed{u"583", u""},                   // shorter than one group
    Malformed{u"58395B3", u"a"},              // trailing partial group
    Malformed{u"58395", u"a"},
    Malformed{u"5G395B39", u"b"},             // non-hex group skipped, the next still read
    Malformed{u"58395B39ZZZZ", u"ab"},
    Malformed{u"  39", u""},
    Malformed{u"-1395B39", u"b"}));

} // namespace
