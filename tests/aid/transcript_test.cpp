/*
 * Checks two text helpers on chat pages against tables of input and expected output. StripTags is
 * expected to drop everything from a '<' to the first '>' after it, across lines too, and to keep
 * a '<' that has no '>' after it. BuyerLastMessage is expected to return the tag-stripped body of
 * the last message when the page's last head is the buyer's (MsgHead), and an empty string when
 * the seller spoke last, the body lacks sendId, '>' or </DIV>, or no head is present.
 */
#include "aid/transcript.h"

#include "print.h"

#include <gtest/gtest.h>

using kavro::aid::BuyerLastMessage;
using kavro::aid::StripTags;

namespace {

// Input and expected result as UTF-16 literals, shared by both suites.
struct Case {
    const char16_t *text;
    const char16_t *expected;
};

// The first 40 characters of the input name the case.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << QString::fromUtf16(c.text).left(40).toStdString();
}

class StripTagsTest : public testing::TestWithParam<Case> {};

TEST_P(StripTagsTest, Strips)
{
    // Trace for <a<b>c: the tag starts at the first '<' and runs to the first '>', so <a<b> goes
    // and c is left.
    EXPECT_EQ(StripTags(QString::fromUtf16(GetParam().text)), QString::fromUtf16(GetParam().expected));
}

// In x<b>y<z, <b> is removed, and <z has no '>' after it, so it stays.
INSTANTIATE_TEST_SUITE_P(Tags, StripTagsTest, testing::Values(
    Case{u"", u""},
    Case{u"<FONT color=#000>你好</FONT>", u"你好"},
    Case{u"a<br>b<IMG src=x>c", u"abc"},
    Case{u"<>x", u"x"},
    Case{u"<a<b>c", u"c"},          // a tag runs to the first '>'
    Case{u"<a\r\nb>c", u"c"},       // also across lines
    Case{u"1 < 2", u"1 < 2"},       // no '>' after the '<'
    Case{u"x<b>y<z", u"xy<z"},
    Case{u"2 > 1", u"2 > 1"}));

// Pages as the client's page engine writes them: upper-case tags, unquoted attributes.
const char16_t kBuyer[] =
    u"<DIV class=MsgHead><SPAN class=name>买家甲</SPAN> 10:01</DIV>"
    u"<DIV sendId=cntaobao买家甲 class=MsgBody><FONT color=#000>在吗？<BR>什么时候发货</FONT></DIV>";
// The seller's own message: its head is MsgHeadSelf.
const char16_t kSelf[] =
    u"<DIV class=MsgHeadSelf><SPAN class=name>店主</SPAN> 10:02</DIV>"
    u"<DIV sendId=cntaobao店主 class=MsgBody>亲，今天发</DIV>";

class BuyerLastMessageTest : public testing::TestWithParam<Case> {};

TEST_P(BuyerLastMessageTest, Reads)
{
    EXPECT_EQ(BuyerLastMessage(QString::fromUtf16(GetParam().text)), QString::fromUtf16(GetParam().expected));
}

// In kBuyer, <BR> and the FONT tags are stripped, joining 在吗？ and 什么时候发货 into one string.
INSTANTIATE_TEST_SUITE_P(Pages, BuyerLastMessageTest, testing::Values(
    Case{kBuyer, u"在吗？什么时候发货"},
    Case{u"", u""},
    Case{u"<HTML><BODY>欢迎</BODY></HTML>", u""},                                          // no message yet
    Case{u"<DIV class=MsgHead><SPAN>a</SPAN></DIV><DIV sendId=a>早</DIV>"
         u"<DIV class=MsgHeadSelf><SPAN>b</SPAN></DIV><DIV sendId=b>好</DIV>", u""},        // seller spoke last
    Case{u"<DIV class=MsgHeadSelf><SPAN>b</SPAN></DIV><DIV sendId=b>好</DIV>"
         u"<DIV class=MsgHead><SPAN>a</SPAN></DIV><DIV sendId=a class=x>还在吗</DIV>", u"还在吗"},
    Case{u"<DIV class=MsgHead><SPAN>a</SPAN></DIV><DIV class=x>还在吗</DIV>", u""},   // no sendId
    Case{u"<DIV class=MsgHead><SPAN>a</SPAN></DIV><DIV sendId=a>还在吗", u""},        // no </DIV>
    Case{u"<DIV class=MsgHead><SPAN>a</SPAN></DIV>sendId=a</DIV>", u""},               // no '>' in the body
    Case{u"<DIV class=MsgHead><SPAN>a</SPAN></DIV><DIV sendId=a><FONT>x<y</FONT></DIV>", u"x"},   // "<y</FONT>" is one tag
    Case{u"<DIV class=MsgHeadSelf>", u""}));                                              // truncated: no <SPAN

TEST(BuyerLastMessage, OnlyTheLastHeadCounts)
{
    // With the seller's message first, the buyer's head is last and its message is returned. With
    // the order reversed, the seller spoke last and the result is empty.
    const QString page = QString::fromUtf16(kSelf) + QString::fromUtf16(kBuyer);
    EXPECT_EQ(BuyerLastMessage(page), QStringLiteral("在吗？什么时候发货"));
    EXPECT_EQ(BuyerLastMessage(QString::fromUtf16(kBuyer) + QString::fromUtf16(kSelf)), QString());
}

} // namespace
