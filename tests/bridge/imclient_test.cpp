// The substitute client offers what the bridge and the modules rely on of the real one.
#include "bridge/aliwangwang_sdk.h"
#include "bridge/chat_page.h"
#include "imclient/page_markup.h"
#include "platform/virtual_keys.h"
#include "support/sim/sim_world.h"
#include "support/sim/window_spec.h"
#include "web/text_between.h"

#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace kavro;
using bridge::AliwangwangSDK;
using platform::Hwnd;
using testsupport::kBuyers;
using testsupport::kShopAccount;
using testsupport::kSubAccount;
using web::TextBetween;
using namespace Qt::StringLiterals;

// How the typing aid takes the buyer's last message from the page text: empty when
// there is none or the last message is the seller's own.
QString LastBuyerMessage(const QString &page)
{
    // Only the last message head matters; text from there on holds just the last message.
    const qsizetype at = page.lastIndexOf(u"class=MsgHead"_s);
    if (at < 0)
        return {};
    const QString last = page.mid(at);
    // For the seller's own message the head is "class=MsgHeadSelf><SPAN", so the text between the
    // two markers is "Self>"; a buyer head gives "><SPAN" and an empty middle.
    if (TextBetween(last, u"class=MsgHead"_s, u"<SPAN"_s) == u"Self>")
        return {};
    // The span from sendId= to the next </DIV> holds the sender, a ">" and the body:
    // "sendId=cntaobao张三>你好</DIV>" gives "cntaobao张三>你好", cutting after the first ">" leaves "你好",
    // and any tags left in the body are then stripped.
    const QString sent = TextBetween(last, u"sendId="_s, u"</DIV>"_s);
    return sent.mid(sent.indexOf(u'>') + 1).remove(QRegularExpression(u"[<][^>]*[>]"_s));
}

struct TranscriptCase {
    const char *name;
    QList<std::pair<bool, QString>> messages; // (from seller, text)
    QString expected;
    friend void PrintTo(const TranscriptCase &c, std::ostream *os) { *os << c.name; }
};

class TranscriptTest : public testsupport::SimTest, public testing::WithParamInterface<TranscriptCase> {};

TEST_P(TranscriptTest, LastBuyerMessageCanBeReadFromThePage)
{
    const QString seller = u"文具小铺:小美"_s;
    const QString buyer = u"张三"_s;
    client.signIn(seller);
    client.addChat(seller, buyer);
    for (const auto &[fromSeller, text] : GetParam().messages) {
        if (fromSeller)
            client.postSellerMessage(seller, buyer, text);
        else
            client.postBuyerMessage(seller, buyer, text);
    }
    // GetIeStr needs only the page handle, so a fresh bridge is enough; its text is the page
    // address, CRLF, then the markup.
    const QString page = AliwangwangSDK().GetIeStr(client.pageWindow(seller, buyer));
    ASSERT_TRUE(page.startsWith(sim::ChatPageUrl(seller, buyer) + u"\r\n"));
    EXPECT_EQ(LastBuyerMessage(page), GetParam().expected);
}

// seller_last is empty because the last head is the seller's; markup_characters shows the body
// escaped as entities, so its "</DIV>" cannot end the span early.
INSTANTIATE_TEST_SUITE_P(Transcripts, TranscriptTest, testing::Values(
    TranscriptCase{"empty", {}, QString()},
    TranscriptCase{"buyer_last", {{false, u"在吗"_s}, {true, u"在的"_s}, {false, u"能便宜点吗"_s}}, u"能便宜点吗"_s},
    TranscriptCase{"seller_last", {{false, u"在吗"_s}, {true, u"在的"_s}}, QString()},
    TranscriptCase{"lines_joined", {{false, u"第一行\r\n第二行"_s}}, u"第一行第二行"_s},
    // Markup characters arrive escaped and cannot end the message early.
    TranscriptCase{"markup_characters", {{false, u"a<b> & </DIV>c"_s}}, u"a&lt;b&gt; &amp; &lt;/DIV&gt;c"_s},
    TranscriptCase{"emoticon_code", {{false, u"好的/:^_^"_s}}, u"好的/:^_^"_s}),
    [](const testing::TestParamInfo<TranscriptCase> &info) { return std::string(info.param.name); });

TEST(PageMarkup, EngineSerialisation)
{
    // A fixed time makes the MsgTime text exact, so the whole head and body can be matched as one
    // string.
    const QDateTime t(QDate(2024, 5, 6), QTime(9, 30, 5));
    // Each message is (sender name, text, time, from seller); the fourth field picks the
    // MsgHeadSelf head.
    const QString html = sim::ChatPageHtml(u"张三"_s, {{u"张三"_s, u"你好"_s, t, false},
                                                         {u"小 铺"_s, u"在"_s, t, true}});
    EXPECT_TRUE(html.contains(u"<DIV class=MsgHead><SPAN class=MsgName>张三</SPAN> <SPAN class=MsgTime>"
                              u"2024-05-06 09:30:05</SPAN></DIV>\r\n<DIV class=MsgBody sendId=cntaobao张三>你好</DIV>"))
        << qPrintable(html);
    // The seller's own head, and a value with a blank keeps its quotes.
    EXPECT_TRUE(html.contains(u"<DIV class=MsgHeadSelf><SPAN class=MsgName>小 铺</SPAN>"));
    // A sendId value with a blank is quoted, one without is not; LastBuyerMessage copes with both
    // because it cuts at the first ">".
    EXPECT_TRUE(html.contains(u"sendId=\"cntaobao小 铺\">在</DIV>"));
    // Tags are upper case, which is what the "<SPAN" and "</DIV>" searches in LastBuyerMessage
    // expect.
    EXPECT_FALSE(html.contains(u"<div"_s));
}

class ImClientTest : public testsupport::SimTest {};

struct EncodeCase {
    const char *name;
    QString account;
    QString encoded;
    friend void PrintTo(const EncodeCase &c, std::ostream *os) { *os << c.name; }
};

class PageUrlTest : public testing::TestWithParam<EncodeCase> {};

TEST_P(PageUrlTest, BuyerIsPercentEncodedInGbk)
{
    // The three checks tie the simulated client to the bridge: the encoding, that ChatPageUrl puts
    // it between "uid=cntaobao" and "&", and that UrlDecodeGbk turns it back into the account.
    EXPECT_EQ(sim::PercentEncodeGbk(GetParam().account), GetParam().encoded);
    const QString url = sim::ChatPageUrl(u"seller"_s, GetParam().account);
    EXPECT_EQ(TextBetween(url, u"uid=cntaobao"_s, u"&"_s), GetParam().encoded);
    EXPECT_EQ(bridge::UrlDecodeGbk(GetParam().encoded), GetParam().account);
}

// In separators, "&", "=" and "%" are escaped ("a&b=c%" becomes "a%26b%3Dc%25"), so a "&" in an
// account cannot end the uid field early.
INSTANTIATE_TEST_SUITE_P(Accounts, PageUrlTest, testing::Values(
    EncodeCase{"chinese", u"张三"_s, u"%D5%C5%C8%FD"_s},
    EncodeCase{"ascii", u"abc d"_s, u"abc%20d"_s},
    EncodeCase{"sub_account", u"店:客服"_s, u"%B5%EA%3A%BF%CD%B7%FE"_s},
    EncodeCase{"separators", u"a&b=c%"_s, u"a%26b%3Dc%25"_s},
    // Trail byte 0x40 is "@" in ASCII: still escaped, so a reader takes the pair whole.
    EncodeCase{"ascii_range_trail_byte", u"丂"_s, u"%81%40"_s}),
    [](const testing::TestParamInfo<EncodeCase> &info) { return std::string(info.param.name); });

TEST(ImClientExample, TwoAccountsOneWithAWorkbench)
{
    // The prepared world has both accounts signed in, only the shop account with a workbench in
    // the foreground, chats with kBuyers and kVisibleBuyer's chat shown, as the next assertions
    // check.
    const auto world = testsupport::TwoAccountsOneWorkbench();
    const sim::ImClient &client = world->client;
    const platform::SimDesktop &desktop = world->desktop;
    EXPECT_EQ(client.accounts(), (QStringList{kShopAccount, kSubAccount}));
    EXPECT_EQ(testsupport::FromAnsi(desktop.windowText(client.mainWindow(kSubAccount), 99)),
              kSubAccount + u"-阿里旺旺2012卖家版");
    // A workbench handle of 0 means the account has none.
    EXPECT_EQ(client.workbench(kSubAccount), 0u);

    const Hwnd workbench = client.workbench(kShopAccount);
    EXPECT_EQ(desktop.findTopLevel(testsupport::Ansi(kShopAccount + u"--客服工作台")), workbench);
    EXPECT_EQ(desktop.foregroundWindow(), workbench);
    EXPECT_EQ(client.chats(kShopAccount), kBuyers);
    EXPECT_EQ(client.visibleChat(kShopAccount), testsupport::kVisibleBuyer);

    AliwangwangSDK sdk;
    EXPECT_EQ(sdk.GetUserName(workbench), testsupport::kVisibleBuyer);
    platform::Hwnd input = 0, tabHost = 0, page = 0;
    // The page GetGzthwnd returns ends with a buyer question, while the first buyer's page does
    // not end with a buyer message, so LastBuyerMessage gives empty for it.
    sdk.GetGzthwnd(workbench, input, tabHost, page);
    EXPECT_EQ(LastBuyerMessage(sdk.GetIeStr(page)), testsupport::kLastQuestion);
    EXPECT_EQ(LastBuyerMessage(sdk.GetIeStr(client.pageWindow(kShopAccount, kBuyers.first()))), QString());
}

TEST_F(ImClientTest, SwitchingChatsChangesTheVisiblePage)
{
    client.signIn(u"店"_s);
    for (const QString &buyer : {u"张三"_s, u"abc d"_s, u"王:五"_s})
        client.addChat(u"店"_s, buyer);
    const Hwnd workbench = client.workbench(u"店"_s);
    AliwangwangSDK sdk;
    for (const QString &buyer : {u"abc d"_s, u"王:五"_s, u"张三"_s}) {
        client.showChat(u"店"_s, buyer);
        // Each showChat leaves exactly that buyer's page visible, and GetUserName follows it.
        EXPECT_EQ(sdk.GetUserName(workbench), buyer);
        for (const QString &other : client.chats(u"店"_s))
            EXPECT_EQ(desktop.isVisible(client.pageWindow(u"店"_s, other)), other == buyer);
    }
    // Closing the chat that is shown leaves another one visible, here "abc d", and the buyer id
    // follows it.
    client.closeChat(u"店"_s, u"张三"_s);
    EXPECT_EQ(client.visibleChat(u"店"_s), u"abc d"_s);
    EXPECT_EQ(sdk.GetUserName(workbench), u"abc d"_s);
}

TEST_F(ImClientTest, InputBoxHoldsCodePageText)
{
    client.signIn(u"店"_s);
    client.addChat(u"店"_s, u"张三"_s);
    client.typeText(u"店"_s, u"价格€5 ก"_s);
    // The box holds code-page 936 text: the Thai character has no place in it and becomes "?",
    // while the Chinese, euro sign and digit are kept.
    EXPECT_EQ(client.inputText(u"店"_s), u"价格€5 ?"_s);

    // Sending posts the box's text as a seller message and empties the box; a second send finds
    // nothing and returns false.
    EXPECT_TRUE(client.sendInput(u"店"_s));
    EXPECT_EQ(client.inputText(u"店"_s), QString());
    const auto messages = client.messages(u"店"_s, u"张三"_s);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().fromSeller);
    EXPECT_EQ(messages.first().text, u"价格€5 ?"_s);
    EXPECT_FALSE(client.sendInput(u"店"_s)); // nothing left to send
}

TEST_F(ImClientTest, WorkbenchFollowsWhatIsDoneToIt)
{
    client.signIn(u"店"_s);
    client.addChat(u"店"_s, u"张三"_s);
    const Hwnd workbench = client.workbench(u"店"_s);
    QSignalSpy changed(&client, &sim::ImClient::changed);

    // Resized from outside: the inner windows are laid out again.
    desktop.moveWindow(workbench, 10, 20, 400, 300, true);
    // Counts the client's changed signals, so a move made from outside must still be noticed.
    EXPECT_GT(changed.count(), 0);
    const auto box = desktop.windowRect(client.inputBox(u"店"_s));
    ASSERT_TRUE(box);
    // The input box is laid out again inside the new frame: its right edge is 10 + 400 - 4 = 406
    // and its bottom stays within 20 + 300 = 320.
    EXPECT_EQ(box->right, 10 + 400 - 4);
    EXPECT_LE(box->bottom, 20 + 300);

    client.setWorkbenchMaximized(u"店"_s, true);
    EXPECT_EQ(desktop.windowRect(workbench), desktop.workArea());
    client.setWorkbenchEnabled(u"店"_s, false);
    EXPECT_FALSE(desktop.isEnabled(workbench));

    client.closeWorkbench(u"店"_s);
    EXPECT_FALSE(desktop.isWindow(workbench));
    // Closing the workbench drops every chat, and its title is no longer found among top-level
    // windows.
    EXPECT_TRUE(client.chats(u"店"_s).isEmpty());
    EXPECT_EQ(desktop.findTopLevel(testsupport::Ansi(u"店--客服工作台"_s)), 0u);

    // Ending the process from outside signs the account out.
    const platform::Pid pid = client.processId(u"店"_s);
    desktop.endProcess(pid);
    EXPECT_TRUE(client.accounts().isEmpty());
}

TEST_F(ImClientTest, SignOutRemovesProcessAndWindows)
{
    const platform::Pid pid = client.signIn(u"店"_s);
    // Signing in twice gives the same pid, so the second call starts no new process.
    EXPECT_EQ(client.signIn(u"店"_s), pid);
    client.openWorkbench(u"店"_s);
    client.signOut(u"店"_s);
    EXPECT_FALSE(desktop.hasProcess(pid));
    EXPECT_TRUE(desktop.windowsOf(pid).empty());
    // After sign-out, opening a workbench gives 0 and adding a chat fails.
    EXPECT_EQ(client.openWorkbench(u"店"_s), 0u);
    EXPECT_FALSE(client.addChat(u"店"_s, u"张三"_s));
}

TEST_F(ImClientTest, KeysAndForeground)
{
    // Keys, cursor and foreground act on the simulated desktop directly; no account is needed for
    // the key and cursor calls.
    client.pressKey(platform::vk::Tab);
    EXPECT_TRUE(desktop.isKeyDown(platform::vk::Tab));
    client.releaseKey(platform::vk::Tab);
    EXPECT_FALSE(desktop.isKeyDown(platform::vk::Tab));
    client.setCursorPos(3, 4);
    EXPECT_EQ(desktop.cursorPos(), (platform::Point{3, 4}));
    client.signIn(u"店"_s);
    const Hwnd main = client.mainWindow(u"店"_s);
    client.setForeground(main);
    EXPECT_EQ(desktop.foregroundWindow(), main);
}

} // namespace
