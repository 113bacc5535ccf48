// The chat page read across to the client: the page text, the buyer of the visible chat,
// and pages that answer late, never, or are gone.
#include "bridge/core/chat_page.h"
#include "conformance_test.h"

namespace kavro::conformance {
namespace {

using bridge::core::GetIeStr;
using bridge::core::ReadBuyerId;
using Answer = ImClientDriver::Answer;
using Stage = ImClientDriver::Stage;

class PageAccess : public ConformanceTest {
protected:
    const std::u16string seller = u"kavroshop:cs1";

    platform::Hwnd workbenchWithChats(std::initializer_list<std::u16string> buyers)
    {
        client->signIn(seller);
        const platform::Hwnd workbench = client->openWorkbench(seller);
        for (const std::u16string &buyer : buyers)
            client->addChat(seller, buyer);
        return workbench;
    }
    std::u16string buyerId(platform::Hwnd workbench, std::u16string last = {})
    {
        ReadBuyerId(desktop, workbench, backend.decoder(), last);
        return last;
    }
};

TEST_F(PageAccess, PageTextIsAddressThenMarkup)
{
    workbenchWithChats({u"张三"});
    client->post(seller, u"张三", false, u"2026-12-13 09:30:00", u"在吗？");
    client->post(seller, u"张三", true, u"2026-12-13 09:31:05", u"在的 <亲> & 欢迎");
    const platform::Hwnd page = client->pageWindow(seller, u"张三");

    // The page engine's serialisation as the modules search it: upper-case tags,
    // unquoted attribute values, the seller's own heads marked "Self>".
    const std::u16string expected =
        u"http://chat.im.sim/chatpage.htm?uid=cntaobao%D5%C5%C8%FD&sid=cntaobaokavroshop%3Acs1&charset=gbk\r\n"
        u"<HEAD><TITLE>张三</TITLE>\r\n<META content=\"text/html; charset=gbk\" http-equiv=Content-Type>\r\n"
        u"<STYLE>.MsgHead{color:#008040}.MsgHeadSelf{color:#0000ff}.MsgBody{margin-left:8px}</STYLE></HEAD>\r\n"
        u"<BODY scroll=auto>\r\n<DIV id=msgList>"
        u"\r\n<DIV class=MsgHead><SPAN class=MsgName>张三</SPAN> <SPAN class=MsgTime>2026-12-13 09:30:00</SPAN>"
        u"</DIV>\r\n<DIV class=MsgBody sendId=cntaobao张三>在吗？</DIV>"
        u"\r\n<DIV class=MsgHeadSelf><SPAN class=MsgName>kavroshop:cs1</SPAN> <SPAN class=MsgTime>"
        u"2026-12-13 09:31:05</SPAN></DIV>\r\n<DIV class=MsgBody sendId=cntaobaokavroshop:cs1>"
        u"在的 &lt;亲&gt; &amp; 欢迎</DIV></DIV></BODY>";
    EXPECT_EQ(Utf8(GetIeStr(desktop, page)), Utf8(expected));

    // A later message is in the next read.
    client->post(seller, u"张三", false, u"2026-12-13 09:32:00", u"好的");
    EXPECT_NE(GetIeStr(desktop, page).find(u"sendId=cntaobao张三>好的</DIV>"), std::u16string::npos);

    // The address alone, as the buyer lookup asks.
    const std::optional<platform::HtmlDocument> urlOnly =
        bridge::core::DocumentFromWindow(desktop, page, platform::DocumentParts::UrlOnly);
    ASSERT_TRUE(urlOnly);
    EXPECT_EQ(urlOnly->url, expected.substr(0, expected.find(u"\r\n")));
}

TEST_F(PageAccess, BuyerOfTheVisibleChat)
{
    struct Case {
        std::u16string buyer;
        std::u16string id; // what the address gives back
    };
    for (const Case &c : {Case{u"张三", u"张三"}, Case{u"abc d", u"abc d"}, Case{u"tb:子账号", u"tb:子账号"},
                          Case{u"한국", u"??"}}) {
        SCOPED_TRACE(Utf8(c.buyer));
        const platform::Hwnd workbench = workbenchWithChats({c.buyer});
        EXPECT_EQ(Utf8(buyerId(workbench)), Utf8(c.id));
        client->closeChat(seller, c.buyer);
    }
}

TEST_F(PageAccess, SwitchingAndClosingChats)
{
    const platform::Hwnd workbench = workbenchWithChats({u"张三", u"李四"});
    // The first chat is shown; the other's page is hidden and not read.
    EXPECT_TRUE(desktop.isVisible(client->pageWindow(seller, u"张三")));
    EXPECT_FALSE(desktop.isVisible(client->pageWindow(seller, u"李四")));
    EXPECT_EQ(Utf8(buyerId(workbench)), Utf8(u"张三"));

    client->showChat(seller, u"李四");
    EXPECT_FALSE(desktop.isVisible(client->pageWindow(seller, u"张三")));
    EXPECT_EQ(Utf8(buyerId(workbench)), Utf8(u"李四"));

    // No chat open: no visible page, the earlier buyer stays.
    client->closeChat(seller, u"李四");
    client->closeChat(seller, u"张三");
    EXPECT_EQ(Utf8(buyerId(workbench, u"李四")), Utf8(u"李四"));
    // Nor does a window that has gone change it.
    client->closeWorkbench(seller);
    EXPECT_EQ(Utf8(buyerId(workbench, u"李四")), Utf8(u"李四"));
}

TEST_F(PageAccess, LateHungAndGonePages)
{
    workbenchWithChats({u"张三"});
    const platform::Hwnd page = client->pageWindow(seller, u"张三");
    const std::u16string address = u"http://chat.im.sim/chatpage.htm?uid=cntaobao%D5%C5%C8%FD";

    struct Case {
        const char *name;
        Answer answer;
        int delayMs;
        Stage stage;
        bool answered;
    };
    for (const Case &c : {Case{"late but in time", Answer::Delayed, 200, Stage::Message, true},
                          Case{"never hands out a document", Answer::Never, 0, Stage::Message, false},
                          Case{"hangs inside the document", Answer::Never, 0, Stage::Document, false},
                          Case{"too late inside the document", Answer::Delayed, 2500, Stage::Document, false}}) {
        SCOPED_TRACE(c.name);
        client->setPageAnswer(seller, u"张三", c.answer, c.delayMs, c.stage);
        const std::u16string read = GetIeStr(desktop, page);
        if (c.answered)
            EXPECT_EQ(read.substr(0, address.size()), address);
        else
            EXPECT_EQ(Utf8(read), "");
        // Once the page answers again, so does the next request.
        client->setPageAnswer(seller, u"张三", Answer::Immediate, 0, Stage::Message);
        EXPECT_EQ(GetIeStr(desktop, page).substr(0, address.size()), address);
    }

    // A window that is no page gives nothing, nor does a window that has gone.
    EXPECT_EQ(Utf8(GetIeStr(desktop, client->workbench(seller).inputBox)), "");
    EXPECT_EQ(Utf8(GetIeStr(desktop, 0)), "");
    client->closeChat(seller, u"张三");
    EXPECT_EQ(Utf8(GetIeStr(desktop, page)), "");
    EXPECT_FALSE(desktop.isWindow(page));
    EXPECT_EQ(desktop.windowText(page, 250), "");
    EXPECT_EQ(desktop.className(page, 250), "");
    EXPECT_FALSE(desktop.windowRect(page));
    EXPECT_EQ(desktop.windowProcessId(page), 0u);
}

} // namespace
} // namespace kavro::conformance
