#include "web/encoders.h"

#include <gtest/gtest.h>

using namespace kavro::web;

namespace {

struct Case {
    const char16_t *text;
    const char16_t *expected;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << QString::fromUtf16(c.text).toUtf8().toStdString();
}

// --- PercentBytes: every code-page byte, letters and digits included ---

class PercentBytesTest : public testing::TestWithParam<Case> {};

TEST_P(PercentBytesTest, Encodes)
{
    EXPECT_EQ(PercentBytes(QString::fromUtf16(GetParam().text)), QString::fromUtf16(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Table, PercentBytesTest, testing::Values(
    Case{u"", u""},
    Case{u"abc", u"%61%62%63"},
    Case{u"AZ09", u"%41%5A%30%39"},
    Case{u"你好", u"%C4%E3%BA%C3"},                 // two characters, four groups
    Case{u"tb_买家", u"%74%62%5F%C2%F2%BC%D2"},
    Case{u"a b", u"%61%20%62"},
    Case{u"\r\n", u"%0D%0A"},
    Case{u"/-.&=", u"%2F%2D%2E%26%3D"},
    Case{u"€", u"%80"},                              // one byte in code page 936
    Case{u"☃", u"%3F"},                              // not in the code page: "?"
    Case{u"a😀b", u"%61%3F%62"}));                    // one "?" for the whole surrogate pair

// --- UrlEncodeGbk: one-byte characters stay, two-byte ones are percent-encoded ---

class UrlEncodeGbkTest : public testing::TestWithParam<Case> {};

TEST_P(UrlEncodeGbkTest, Encodes)
{
    EXPECT_EQ(UrlEncodeGbk(QString::fromUtf16(GetParam().text)), QString::fromUtf16(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Table, UrlEncodeGbkTest, testing::Values(
    Case{u"", u""},
    Case{u"seller01", u"seller01"},
    Case{u"你好", u"%C4%E3%BA%C3"},
    Case{u"tb_买家", u"tb_%C2%F2%BC%D2"},            // ASCII part unchanged
    Case{u"a=1&b=你", u"a=1&b=%C4%E3"},              // "&" and "=" are not escaped
    Case{u"a b/-.", u"a b/-."},
    Case{u"x\r\ny", u"x\r\ny"},
    Case{u"！", u"%A3%A1"},                          // full-width punctuation takes two bytes
    Case{u"€", u"€"},                                // one byte: copied
    Case{u"☃", u"?"},                                // seen as the "?" byte
    Case{u"a😀b", u"a?b"}));

// --- FormEncodeGbk ---

class FormEncodeGbkTest : public testing::TestWithParam<Case> {};

TEST_P(FormEncodeGbkTest, Encodes)
{
    EXPECT_EQ(FormEncodeGbk(QString::fromUtf16(GetParam().text)), QString::fromUtf16(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Table, FormEncodeGbkTest, testing::Values(
    Case{u"", u""},
    Case{u"Az09*_-.", u"Az09*_-."},                  // the characters that stay
    Case{u"a b", u"a+b"},
    Case{u"line1\r\nline2", u"line1%0D%0Aline2"},    // one CR LF pair, one "%0D%0A"
    Case{u"\r\n\r\n", u"%0D%0A%0D%0A"},
    Case{u"a\r", u"a%0D%0A"},                        // CR at the end
    Case{u"a\rb", u"a%0D%0Ab"},                      // a lone CR keeps the next character
    Case{u"a\nb", u"a%0Ab"},                         // a lone LF is just another byte
    Case{u"/&=+~", u"%2F%26%3D%2B%7E"},
    Case{u"你 好", u"%C4%E3+%BA%C3"},
    Case{u"€", u"%80"},
    Case{u"☃", u"%3F"},
    Case{u"a😀b", u"a%3Fb"}));

} // namespace
