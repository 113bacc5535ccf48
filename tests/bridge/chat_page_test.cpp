/*
 * Checks the chat-page side of the bridge against a simulated desktop: GBK percent-decoding of
 * page addresses, reading a page window's address and markup within a time-out, and taking the
 * buyer id from the visible page of a workbench. Window tests build their windows through
 * ChatPageTest, whose addPage hangs a page-engine chain under a panel of the one AliIM process.
 * The decode cases need no desktop. The last test checks that every bridge call gives its empty
 * result when no desktop is installed.
 */
#include "bridge/aliwangwang_sdk.h"
#include "bridge/chat_page.h"
#include "support/sim/sim_world.h"
#include "support/sim/window_spec.h"

#include <gtest/gtest.h>

#include <chrono>
#include <tuple>

namespace {

using namespace kavro;
using bridge::AliwangwangSDK;
using bridge::UrlDecodeGbk;
using platform::Hwnd;
using platform::PageAnswer;
using platform::Pid;
using testsupport::Window;
using namespace Qt::StringLiterals;

// ------------------------------------------------------------------ UrlDecodeGbk

struct DecodeCase {
    const char *name;
    QString encoded;
    QString decoded;
    // Prints only the case name, so a failing case is reported by name rather than by its QString
    // fields.
    friend void PrintTo(const DecodeCase &c, std::ostream *os) { *os << c.name; }
};

class UrlDecodeGbkTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(UrlDecodeGbkTest, Decodes)
{
    EXPECT_EQ(UrlDecodeGbk(GetParam().encoded), GetParam().decoded);
}

// The lambda at the end turns each case's name into the test name, so names must be unique and
// usable as identifiers.
INSTANTIATE_TEST_SUITE_P(Rules, UrlDecodeGbkTest, testing::Values(
    DecodeCase{"no_percent", u"abc+d"_s, u"abc+d"_s},
    DecodeCase{"empty", QString(), QString()},
    DecodeCase{"gbk_pair", u"%D5%C5%C8%FD"_s, u"张三"_s},
    DecodeCase{"lower_case_hex", u"%d5%c5"_s, u"张"_s},
    DecodeCase{"ascii", u"abc%20d"_s, u"abc d"_s},
    DecodeCase{"ascii_then_text", u"%41%3Ab"_s, u"A:b"_s},
    // A lead byte takes six characters; the one in the middle is not looked at.
    DecodeCase{"six_characters", u"%D5xC5z"_s, u"张z"_s},
    DecodeCase{"percent_before_pair", u"%%D5%C5"_s, u"%张"_s},
    // Bad input is copied as it stands.
    DecodeCase{"lone_percent", u"%"_s, u"%"_s},
    DecodeCase{"trailing_percent", u"ab%"_s, u"ab%"_s},
    DecodeCase{"one_digit", u"ab%4"_s, u"ab%4"_s},
    DecodeCase{"not_hex", u"%G1x"_s, u"%G1x"_s},
    DecodeCase{"half_not_hex", u"%4Gx"_s, u"%4Gx"_s},
    DecodeCase{"lead_byte_at_end", u"a%D5"_s, u"a%D5"_s},
    DecodeCase{"lead_byte_truncated_trail", u"%D5%C"_s, u"%D5%C"_s},
    DecodeCase{"lead_byte_non_hex_trail", u"%D5%ZZ%20"_s, u"%D5%ZZ "_s}),
    [](const testing::TestParamInfo<DecodeCase> &info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ documents

class ChatPageTest : public testsupport::SimTest {
protected:
    // Members are initialised in declaration order, so pid exists before the workbench that uses
    // it; every window made here belongs to that one process.
    Pid pid = desktop.addProcess("AliIM.exe");
    Hwnd workbench = desktop.addWindow(pid, 0, Window("StandardFrame", u"卖家--客服工作台"_s));

    // A panel holding the page engine chain; returns the page window.
    Hwnd addPage(Hwnd parent, const QString &url, bool visible = true)
    {
        // Only the panel carries the visible flag, so a hidden panel is what makes the page below
        // it count as unseen in HiddenPageWindowKeepsThePreviousBuyer.
        auto panelSpec = Window("StandardWindow");
        panelSpec.visible = visible;
        Hwnd link = desktop.addWindow(pid, parent, panelSpec);
        for (const char *cls : {"SimpleBrowser", "Shell Embedding", "Shell DocObject View"})
            link = desktop.addWindow(pid, link, Window(cls));
        const Hwnd page = desktop.addWindow(pid, link, Window("Internet Explorer_Server"));
        desktop.setPage(page, {url.toStdU16String(), u"<BODY>x</BODY>"});
        return page;
    }
};

TEST_F(ChatPageTest, DocumentFromWindow)
{
    const Hwnd page = addPage(workbench, u"http://p/?uid=cntaobaoa&"_s);
    const auto document = bridge::DocumentFromWindow(page);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->url, u"http://p/?uid=cntaobaoa&"_s);
    EXPECT_EQ(document->innerHtml, u"<BODY>x</BODY>"_s);
    // The document request is the last recorded action, and without a scoped override it carries
    // the bridge's default time-out.
    EXPECT_EQ(desktop.actions().back().timeoutMs, bridge::kDocumentTimeoutMs);

    desktop.clearActions();
    EXPECT_FALSE(bridge::DocumentFromWindow(0));
    EXPECT_TRUE(desktop.actions().empty()); // a zero handle is not even asked
    EXPECT_FALSE(bridge::DocumentFromWindow(workbench)); // no page window
}

TEST_F(ChatPageTest, GetIeStrIsAddressNewlineMarkup)
{
    const Hwnd page = addPage(workbench, u"http://p/?uid=cntaobaoa&"_s);
    AliwangwangSDK sdk;
    EXPECT_EQ(sdk.GetIeStr(page), u"http://p/?uid=cntaobaoa&\r\n<BODY>x</BODY>"_s);
    EXPECT_EQ(sdk.GetIeStr(0), QString());
    EXPECT_EQ(sdk.GetIeStr(workbench), QString());
}

TEST_F(ChatPageTest, PageThatNeverAnswersGivesEmptyTextAfterTheTimeOut)
{
    using Clock = std::chrono::steady_clock;
    // Lowers the document wait to 40 ms for this test only, so the hung cases end quickly; the
    // wait is restored when shortWait goes out of scope.
    const testsupport::ScopedDocumentTimeout shortWait(40);
    const Hwnd page = addPage(workbench, u"http://p/?uid=cntaobaoa&"_s);
    AliwangwangSDK sdk;

    desktop.setPageAnswer(page, PageAnswer::after(10));
    // An answer after 10 ms falls inside the 40 ms wait, so the text arrives.
    EXPECT_FALSE(sdk.GetIeStr(page).isEmpty()); // late but in time

    // A page that never answers and one answering after 5000 ms must both be given up at the
    // limit: at least 40 ms pass, the result is empty and the request records 40 as its time-out.
    for (const PageAnswer answer : {PageAnswer::never(), PageAnswer::after(5000)}) {
        desktop.setPageAnswer(page, answer);
        const auto start = Clock::now();
        EXPECT_EQ(sdk.GetIeStr(page), QString());
        EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(40));
        EXPECT_EQ(desktop.actions().back().timeoutMs, 40);
    }
}

struct BuyerCase {
    const char *name;
    QString url;
    QString buyer;
    friend void PrintTo(const BuyerCase &c, std::ostream *os) { *os << c.name; }
};

class BuyerIdTest : public ChatPageTest, public testing::WithParamInterface<BuyerCase> {};

TEST_P(BuyerIdTest, ReadFromTheVisiblePageAddress)
{
    addPage(workbench, GetParam().url);
    AliwangwangSDK sdk;
    // Presetting the stored id shows that a read from a visible page always replaces it, even with
    // an empty id in the no_uid and no_ampersand cases.
    sdk.state()->lastBuyerId = u"earlier"_s;
    EXPECT_EQ(sdk.GetUserName(workbench), GetParam().buyer);
    EXPECT_EQ(sdk.state()->lastBuyerId, GetParam().buyer);
}

INSTANTIATE_TEST_SUITE_P(Addresses, BuyerIdTest, testing::Values(
    BuyerCase{"gbk", u"http://p/chat.htm?uid=cntaobao%D5%C5%C8%FD&t=1"_s, u"张三"_s},
    BuyerCase{"ascii", u"http://p/chat.htm?uid=cntaobaoabc%20d&t=1"_s, u"abc d"_s},
    BuyerCase{"plain", u"http://p/chat.htm?x=1&uid=cntaobaobuyer1&"_s, u"buyer1"_s},
    // No marker or no "&" after it: an empty id replaces the earlier one.
    BuyerCase{"no_uid", u"http://p/chat.htm?x=1&y=2"_s, QString()},
    BuyerCase{"no_ampersand", u"http://p/chat.htm?uid=cntaobaoabc"_s, QString()}),
    [](const testing::TestParamInfo<BuyerCase> &info) { return std::string(info.param.name); });

TEST_F(ChatPageTest, HiddenPageWindowKeepsThePreviousBuyer)
{
    const Hwnd shown = addPage(workbench, u"http://p/?uid=cntaobao%D5%C5%C8%FD&"_s);
    AliwangwangSDK sdk;
    EXPECT_EQ(sdk.GetUserName(workbench), u"张三"_s);

    const Hwnd second = desktop.addWindow(pid, 0, Window("StandardFrame", u"卖家--客服工作台"_s));
    addPage(second, u"http://p/?uid=cntaobaobob&"_s, /*visible=*/false);
    EXPECT_EQ(sdk.GetUserName(second), u"张三"_s);

    // The workbench's only page hidden as well: still the previous buyer.
    desktop.setVisible(desktop.parent(desktop.parent(desktop.parent(desktop.parent(shown)))), false);
    EXPECT_EQ(sdk.GetUserName(workbench), u"张三"_s);
    EXPECT_EQ(AliwangwangSDK().GetUserName(workbench), QString()); // a fresh bridge knows none
}

TEST_F(ChatPageTest, FirstVisiblePageOfASiblingListEndsThatList)
{
    // Two visible pages side by side in one window: the first one wins at that level...
    const Hwnd doubleView = desktop.addWindow(pid, workbench, Window("StandardWindow"));
    const Hwnd first = desktop.addWindow(pid, doubleView, Window("Internet Explorer_Server"));
    // The markup is left empty; only the address matters for the buyer id.
    desktop.setPage(first, {u"?uid=cntaobaofirst&", u""});
    const Hwnd second = desktop.addWindow(pid, doubleView, Window("Internet Explorer_Server"));
    desktop.setPage(second, {u"?uid=cntaobaosecond&", u""});
    AliwangwangSDK sdk;
    desktop.clearActions();
    EXPECT_EQ(sdk.GetUserName(workbench), u"first"_s);
    EXPECT_EQ(desktop.actions().size(), 1u); // the second page is never asked

    // ...while a visible page met later at an enclosing level overwrites it.
    addPage(workbench, u"?uid=cntaobaolater&"_s);
    // The panel from addPage is added after doubleView, so its page is met later in the walk and
    // "later" replaces "first".
    EXPECT_EQ(sdk.GetUserName(workbench), u"later"_s);
}

TEST_F(ChatPageTest, HungPageGivesEmptyBuyer)
{
    const testsupport::ScopedDocumentTimeout shortWait(20);
    const Hwnd page = addPage(workbench, u"?uid=cntaobaoa&"_s);
    AliwangwangSDK sdk;
    EXPECT_EQ(sdk.GetUserName(workbench), u"a"_s);
    desktop.setPageAnswer(page, PageAnswer::never());
    // Once the page stops answering, the read times out after 20 ms and the stored id "a" is
    // emptied rather than kept.
    EXPECT_EQ(sdk.GetUserName(workbench), QString());
}

TEST(NoDesktop, EveryCallGivesItsEmptyResult)
{
    // Runs with no desktop installed, so handles 1, 5, 6 and 7 point at nothing.
    ASSERT_EQ(platform::desktop(), nullptr);
    AliwangwangSDK sdk;
    Hwnd input = 5, tabHost = 6, page = 7;
    EXPECT_EQ(sdk.ProcessToPid(u"AliIM"_s), QString());
    EXPECT_EQ(sdk.GetAllhwnd(1000, QString()), QString());
    EXPECT_EQ(sdk.GetGzthwnd(1, input, tabHost, page), 0);
    // GetGzthwnd writes 0 into all three out-parameters even when nothing is found, clearing the
    // preset 5, 6 and 7.
    EXPECT_EQ(std::tie(input, tabHost, page), std::make_tuple(0u, 0u, 0u));
    EXPECT_EQ(sdk.GetUserName(1), QString());
    EXPECT_EQ(sdk.GetIeStr(1), QString());
    EXPECT_FALSE(bridge::DocumentFromWindow(1));
}

} // namespace
