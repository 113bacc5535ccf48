/*
 * Table-driven checks of IsUtf8, which decides whether a body is UTF-8, and DecodeBody, which
 * turns the body into text. Each Case gives the bytes, the expected guess and the expected text,
 * and PrintTo names each instance by its description. The table sets the rules. A byte-order mark
 * means UTF-8 and is dropped. Pure ASCII, two bytes alone, cut sequences and stray continuation
 * bytes are not taken as UTF-8 and are read with the code page. A lone lead byte at the very end
 * still counts as UTF-8 and decodes to a replacement character.
 */
#include "web/body_decode.h"

#include <gtest/gtest.h>

using namespace kavro::web;

namespace {

struct Case {
    const char *name;
    QByteArray bytes;
    bool utf8;
    const char16_t *text;   // what DecodeBody gives
};

// Without this, gtest would print the struct's raw bytes in names and failure messages.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class BodyDecodeTest : public testing::TestWithParam<Case> {};

TEST_P(BodyDecodeTest, GuessesAndDecodes)
{
    const Case &c = GetParam();
    EXPECT_EQ(IsUtf8(c.bytes), c.utf8);
    EXPECT_EQ(DecodeBody(c.bytes), QString::fromUtf16(c.text));
}

const QByteArray kBom = QByteArray::fromHex("EFBBBF");
const QByteArray kGbkNihao = QByteArray::fromHex("C4E3BAC3");
const QByteArray kUtf8Nihao = QByteArray::fromHex("E4BDA0E5A5BD");

// Each row becomes its own test instance, so one failing case does not hide the others.
INSTANTIATE_TEST_SUITE_P(Table, BodyDecodeTest, testing::Values(
    Case{"empty", QByteArray(), false, u""},
    Case{"two bytes are too short to be UTF-8", QByteArray::fromHex("C3A9"), false, u"茅"},
    Case{"byte-order mark and text", kBom + "abc", true, u"abc"},
    Case{"byte-order mark alone", kBom, true, u""},
    Case{"byte-order mark and Chinese", kBom + kUtf8Nihao, true, u"你好"},
    Case{"pure ASCII is read as the code page", "<html>ok</html>", false, u"<html>ok</html>"},
    Case{"GBK", kGbkNihao, false, u"你好"},
    Case{"GBK in markup", "<b>" + kGbkNihao + "</b>", false, u"<b>你好</b>"},
    Case{"UTF-8", kUtf8Nihao, true, u"你好"},
    Case{"UTF-8 in markup", "<b>" + kUtf8Nihao + "</b>", true, u"<b>你好</b>"},
    Case{"two-byte UTF-8", QByteArray::fromHex("C3A9") + "xy", true, u"\u00E9xy"},
    Case{"lead byte in the last position", QByteArray("abc") + char(0xC4), true, u"abc\uFFFD"},
    Case{"three-byte sequence cut short", QByteArray("abc") + QByteArray::fromHex("E4BD"), false, u"abc浣"},
    Case{"stray continuation byte", QByteArray::fromHex("80") + "abc", false, u"\u20ACabc"}));

} // namespace
