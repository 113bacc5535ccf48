// Finding the IM client from outside: its processes, the account list the tray shows, the
// windows of a process by title, and the parts of a chat workbench window.
#include "bridge/core/ansi_find.h"
#include "bridge/core/discovery.h"
#include "conformance_test.h"

#include <algorithm>
#include <set>

namespace kavro::conformance {
namespace {

using bridge::core::LastWindowWithTitle;
using bridge::core::ProcessToPid;
using bridge::core::TextBetween;
using bridge::core::WindowReport;

std::set<std::string> Pieces(const std::string &list)
{
    std::set<std::string> ids;
    std::size_t start = 0;
    for (std::size_t end; (end = list.find('/', start)) != std::string::npos; start = end + 1) {
        if (end > start)
            ids.insert(list.substr(start, end - start));
    }
    EXPECT_EQ(start, list.size()) << "the list ends with \"/\": " << list;
    return ids;
}

class Discovery : public ConformanceTest {
protected:
    // The report's account and handle, cut as the tray cuts them.
    std::u16string reportAccount(const std::string &report) const
    {
        return TextBetween(text(report), u"标题:", u"-");
    }
    std::u16string reportHandle(const std::string &report) const { return TextBetween(text(report), u"句柄:", u" "); }
};

TEST_F(Discovery, ProcessListNamesEveryClientProcess)
{
    const platform::Pid first = client->signIn(u"测试店铺");
    const platform::Pid second = client->signIn(u"kavroshop:cs1");
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    const std::set<std::string> both{std::to_string(first), std::to_string(second)};

    struct Case {
        const char *name;
        bool matches;
    };
    for (const Case &c : {Case{"AliIM", true}, Case{" aliim ", true}, Case{"ALIIM", true}, Case{"AliIM.exe", false},
                          Case{"Ali", false}, Case{"", false}}) {
        SCOPED_TRACE(c.name);
        const std::string list = ProcessToPid(desktop, c.name);
        if (c.matches) {
            EXPECT_EQ(Pieces(list), both);
            EXPECT_EQ(std::count(list.begin(), list.end(), '/'), 2);
        } else {
            EXPECT_EQ(list, "");
        }
    }

    client->signOut(u"kavroshop:cs1");
    EXPECT_TRUE(WaitUntil([&] { return Pieces(ProcessToPid(desktop, "AliIM")).size() == 1; }));
    EXPECT_EQ(ProcessToPid(desktop, "AliIM"), std::to_string(first) + "/");
}

TEST_F(Discovery, AccountListAsTheTrayBuildsIt)
{
    const std::u16string accounts[] = {u"测试店铺", u"kavroshop:cs1", u"小王"};
    for (const std::u16string &account : accounts)
        client->signIn(account);
    const platform::Hwnd workbench = client->openWorkbench(u"kavroshop:cs1");
    ASSERT_NE(workbench, 0u);

    std::set<std::u16string> listed;
    std::set<std::u16string> withWorkbench;
    for (const std::string &id : Pieces(ProcessToPid(desktop, "AliIM"))) {
        const auto pid = static_cast<platform::Pid>(std::stoul(id));
        const std::string main = WindowReport(LastWindowWithTitle(desktop, pid, ansi(u"2012卖家版")));
        ASSERT_FALSE(main.empty()) << "process " << id;
        const std::u16string account = reportAccount(main);
        listed.insert(account);
        EXPECT_EQ(reportHandle(main), text(std::to_string(client->mainWindow(account)))) << Utf8(account);

        const std::string chat = WindowReport(LastWindowWithTitle(desktop, pid, ansi(u"客服工作台")));
        if (!chat.empty()) {
            withWorkbench.insert(reportAccount(chat));
            EXPECT_EQ(reportHandle(chat), text(std::to_string(workbench)));
        }
    }
    EXPECT_EQ(listed, (std::set<std::u16string>(std::begin(accounts), std::end(accounts))));
    EXPECT_EQ(withWorkbench, (std::set<std::u16string>{u"kavroshop:cs1"}));

    // The report: handle, two blanks, the title in its fixed field.
    const platform::Pid pid = desktop.windowProcessId(workbench);
    const std::string report = WindowReport(LastWindowWithTitle(desktop, pid, ansi(u"客服工作台")));
    const std::string head = ansi(u"句柄:") + std::to_string(workbench) + "  " + ansi(u"标题:");
    ASSERT_EQ(report.substr(0, head.size()), head);
    EXPECT_EQ(report.size(), head.size() + bridge::core::kReportTitleField);
    EXPECT_EQ(report.substr(head.size(), report.find('\0') - head.size()), ansi(u"kavroshop:cs1--客服工作台"));
}

TEST_F(Discovery, SeveralMatchingWindowsReportTheLastEnumerated)
{
    const std::u16string account = u"双窗店";
    const platform::Pid pid = client->signIn(account);
    const platform::Hwnd main = client->mainWindow(account);
    const platform::Hwnd workbench = client->openWorkbench(account);
    ASSERT_NE(workbench, 0u);

    // Both titles begin with the account. Enumeration runs from the topmost window down,
    // so the one brought to the front is met first and the other one is reported.
    struct Case {
        const char *name;
        bool workbenchInFront;
    };
    for (const Case &c : {Case{"workbench in front", true}, Case{"main window in front", false}}) {
        SCOPED_TRACE(c.name);
        if (c.workbenchInFront)
            client->activateWorkbench(account);
        else
            client->activateMainWindow(account);
        const platform::Hwnd front = c.workbenchInFront ? workbench : main;
        const platform::Hwnd back = c.workbenchInFront ? main : workbench;
        // The window manager may still restack after the order first looks right (Wine
        // under a busy X server): judge only a search whose order held still around it.
        const auto frontBeforeBack = [&](const std::vector<platform::Hwnd> &order) {
            const auto f = std::find(order.begin(), order.end(), front);
            return f != order.end() && std::find(f, order.end(), back) != order.end();
        };
        std::optional<bridge::core::WindowMatch> match;
        ASSERT_TRUE(WaitUntil([&] {
            const std::vector<platform::Hwnd> before = desktop.topLevelWindows();
            if (!frontBeforeBack(before))
                return false;
            match = LastWindowWithTitle(desktop, pid, ansi(account));
            return desktop.topLevelWindows() == before;
        }));
        ASSERT_TRUE(match);
        EXPECT_EQ(match->window, back);
    }
}

TEST_F(Discovery, TitlesAreReadIntoNinetyNineBytes)
{
    // "-阿里旺旺…" after the account: the "阿" either fits whole into the 99 bytes or is
    // left out whole.
    struct Case {
        std::size_t accountLength;
        std::u16string read; // after the account
    };
    for (const Case &c : {Case{96, u"-阿"}, Case{97, u"-"}, Case{98, u"-"}, Case{99, u""}}) {
        SCOPED_TRACE(c.accountLength);
        const std::u16string account(c.accountLength, u'a');
        const platform::Pid pid = client->signIn(account);
        const platform::Hwnd main = client->mainWindow(account);
        const std::u16string title = account + u"-阿里旺旺2012卖家版";
        EXPECT_EQ(desktop.windowTextLength(main), ansi(title).size());
        EXPECT_EQ(desktop.windowText(main, 250), ansi(title));
        EXPECT_EQ(desktop.windowText(main, bridge::core::kTopLevelTitleBytes), ansi(account + c.read));
        // The title part lies beyond the bytes read.
        EXPECT_FALSE(LastWindowWithTitle(desktop, pid, ansi(u"2012卖家版")));
        EXPECT_TRUE(LastWindowWithTitle(desktop, pid, ansi(account.substr(0, 90))));
        client->signOut(account);
    }
}

TEST_F(Discovery, WindowTextsClassesAndExactTitles)
{
    const std::u16string account = u"测试店铺:小李";
    client->signIn(account);
    const platform::Hwnd workbench = client->openWorkbench(account);
    const ImClientDriver::Workbench parts = client->workbench(account);
    const std::string title = ansi(account + u"--客服工作台");

    EXPECT_EQ(desktop.windowText(workbench, 250), title);
    EXPECT_EQ(desktop.className(parts.inputBox, 250), "RichEditComponent");
    EXPECT_EQ(desktop.className(parts.tabControl, 250), "SuperTabCtrl");
    EXPECT_EQ(desktop.className(parts.tabControl, 5), "Super");
    EXPECT_EQ(desktop.findTopLevel(title), workbench);
    EXPECT_EQ(desktop.findTopLevel(title.substr(0, title.size() - 2)), 0u);
    // Compared byte for byte, so letter case counts.
    client->signIn(u"CaseShop");
    client->openWorkbench(u"CaseShop");
    EXPECT_NE(desktop.findTopLevel(ansi(u"CaseShop--客服工作台")), 0u);
    EXPECT_EQ(desktop.findTopLevel(ansi(u"caseshop--客服工作台")), 0u);

    // The tree: a top-level window has no parent, and a zero parent finds no child.
    EXPECT_EQ(desktop.parent(workbench), 0u);
    EXPECT_EQ(desktop.parent(parts.tabControl), parts.tabHost);
    EXPECT_EQ(desktop.parent(parts.tabHost), workbench);
    EXPECT_EQ(desktop.findChild(0, "SuperTabCtrl"), 0u);
    EXPECT_EQ(desktop.findChild(parts.tabHost, "SuperTabCtrl"), parts.tabControl);
    EXPECT_EQ(desktop.firstSibling(parts.tabControl), parts.tabControl);
    EXPECT_EQ(desktop.nextSibling(parts.tabControl), 0u);
    EXPECT_EQ(desktop.windowProcessId(workbench), desktop.windowProcessId(client->mainWindow(account)));
}

TEST_F(Discovery, WorkbenchPartsAndWhatAWalkKeeps)
{
    const std::u16string account = u"测试店铺";
    client->signIn(account);
    client->openWorkbench(account);
    const ImClientDriver::Workbench wb = client->workbench(account);
    client->addChat(account, u"买家甲");
    const platform::Hwnd laterPage = client->addChat(account, u"buyer2");

    bridge::core::WorkbenchParts parts;
    bridge::core::FindWorkbenchParts(desktop, wb.window, parts);
    EXPECT_EQ(parts.inputBox, wb.inputBox);
    EXPECT_EQ(parts.tabHost, wb.tabHost);
    // Every chat has its button and page; the later chat's comes later in the walk.
    EXPECT_EQ(parts.pageWindow, laterPage);
    EXPECT_EQ(desktop.className(parts.pageWindow, 250), "Internet Explorer_Server");

    // A window without those parts leaves every part as it was.
    const bridge::core::WorkbenchParts before = parts;
    bridge::core::FindWorkbenchParts(desktop, client->mainWindow(account), parts);
    EXPECT_EQ(parts, before);

    // Without chats there is no button: the page window stays that of the last walk.
    client->closeChat(account, u"买家甲");
    client->closeChat(account, u"buyer2");
    bridge::core::FindWorkbenchParts(desktop, wb.window, parts);
    EXPECT_EQ(parts.inputBox, wb.inputBox);
    EXPECT_EQ(parts.pageWindow, laterPage);
    EXPECT_FALSE(desktop.isWindow(laterPage));
}

} // namespace
} // namespace kavro::conformance
