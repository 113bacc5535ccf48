#include "bridge/aliwangwang_sdk.h"
#include "support/sim/sim_world.h"
#include "support/sim/window_spec.h"

#include <gtest/gtest.h>

namespace {

using namespace kavro;
using bridge::AliwangwangSDK;
using platform::Hwnd;
using platform::Pid;
using testsupport::Window;
using namespace Qt::StringLiterals;

struct Parts {
    Hwnd input = 0;
    Hwnd tabHost = 0;
    Hwnd page = 0;
    friend bool operator==(const Parts &, const Parts &) = default;
};

void PrintTo(const Parts &p, std::ostream *os)
{
    *os << "{input " << p.input << ", tab host " << p.tabHost << ", page " << p.page << "}";
}

Parts Walk(AliwangwangSDK &sdk, Hwnd workbench)
{
    Parts p{111, 222, 333}; // the caller's values are overwritten whatever was found
    EXPECT_EQ(sdk.GetGzthwnd(workbench, p.input, p.tabHost, p.page), 0);
    return p;
}

TEST(GetGzthwnd, FindsThePartsOfTheClientsWorkbench)
{
    const auto world = testsupport::TwoAccountsOneWorkbench();
    sim::ImClient &client = world->client;
    const QString account = testsupport::kShopAccount;
    const Parts expected{client.inputBox(account), client.tabHost(account),
                         client.pageWindow(account, testsupport::kBuyers.last())};
    AliwangwangSDK sdk;
    EXPECT_EQ(Walk(sdk, client.workbench(account)), expected);
    // The page window is that of the chat met last in the walk, shown or not.
    client.showChat(account, testsupport::kBuyers.first());
    EXPECT_EQ(Walk(sdk, client.workbench(account)), expected);
    EXPECT_EQ(world->desktop.parent(client.tabControl(account)), client.tabHost(account));
}

// Hand-built workbench windows of one process.
class WorkbenchWalkTest : public testsupport::SimTest {
protected:
    Pid pid = desktop.addProcess("AliIM.exe");

    Hwnd add(Hwnd parent, const char *cls, const QString &title = {})
    {
        return desktop.addWindow(pid, parent, Window(cls, title));
    }
    // A chat panel: FlashButton beside the page engine chain; returns the page window.
    Hwnd addChat(Hwnd parent)
    {
        const Hwnd panel = add(parent, "StandardWindow");
        add(panel, "FlashButton");
        Hwnd link = add(panel, "SimpleBrowser");
        link = add(link, "Shell Embedding");
        link = add(link, "Shell DocObject View");
        return add(link, "Internet Explorer_Server");
    }
};

TEST_F(WorkbenchWalkTest, WorkbenchWithoutTabControlKeepsTheEarlierTabHost)
{
    AliwangwangSDK sdk;
    const Hwnd first = add(0, "StandardFrame", u"卖家--客服工作台"_s);
    const Hwnd tabHost = add(first, "StandardWindow");
    add(tabHost, "SuperTabCtrl");
    const Hwnd firstInput = add(add(first, "StandardWindow"), "RichEditComponent");
    const Hwnd firstPage = addChat(first);
    EXPECT_EQ(Walk(sdk, first), (Parts{firstInput, tabHost, firstPage}));

    const Hwnd second = add(0, "StandardFrame", u"卖家--客服工作台"_s);
    const Hwnd secondInput = add(second, "RichEditComponent");
    EXPECT_EQ(Walk(sdk, second), (Parts{secondInput, tabHost, firstPage}));

    // Another bridge has results of its own.
    AliwangwangSDK other;
    EXPECT_EQ(Walk(other, second), (Parts{secondInput, 0, 0}));
    // Bridges sharing a state see each other's results.
    AliwangwangSDK sharing(sdk.state());
    Parts shared;
    sharing.GetGzthwnd(0, shared.input, shared.tabHost, shared.page);
    EXPECT_EQ(shared, (Parts{secondInput, tabHost, firstPage}));
}

TEST_F(WorkbenchWalkTest, LaterMatchInWalkOrderWins)
{
    AliwangwangSDK sdk;
    const Hwnd w = add(0, "StandardFrame");
    // Depth first: the nested input box comes before the sibling after its parent.
    const Hwnd outer = add(w, "StandardWindow");
    add(outer, "RichEditComponent");
    const Hwnd nestedLast = add(add(outer, "StandardWindow"), "RichEditComponent");
    const Hwnd pageA = addChat(w);
    const Hwnd pageB = addChat(w);
    const Hwnd tabA = add(w, "StandardWindow");
    add(tabA, "SuperTabCtrl");
    const Hwnd tabB = add(add(w, "StandardWindow"), "StandardWindow");
    add(tabB, "SuperTabCtrl");
    EXPECT_NE(pageA, pageB);
    EXPECT_EQ(Walk(sdk, w), (Parts{nestedLast, tabB, pageB}));
}

TEST_F(WorkbenchWalkTest, BrokenPageChainGivesNoPageWindow)
{
    AliwangwangSDK sdk;
    const Hwnd w = add(0, "StandardFrame");
    const Hwnd good = addChat(w);
    EXPECT_EQ(Walk(sdk, w).page, good);

    // A later FlashButton whose panel lacks "Shell DocObject View" sets the page to 0;
    // the missing link never turns into a search of the top-level windows.
    add(0, "Shell DocObject View");
    const Hwnd panel = add(w, "StandardWindow");
    add(panel, "FlashButton");
    add(add(panel, "SimpleBrowser"), "Shell Embedding");
    EXPECT_EQ(Walk(sdk, w).page, 0u);
}

TEST_F(WorkbenchWalkTest, ClassTestsLookAtTheWholeWindowKey)
{
    // The key is title--class--handle, so a title naming a class counts as well.
    AliwangwangSDK sdk;
    const Hwnd w = add(0, "StandardFrame");
    const Hwnd titled = add(w, "Static", u"RichEditComponent"_s);
    EXPECT_EQ(Walk(sdk, w).input, titled);
}

TEST_F(WorkbenchWalkTest, WindowWithoutChildrenLeavesEverythingAsItWas)
{
    AliwangwangSDK sdk;
    EXPECT_EQ(Walk(sdk, add(0, "StandardFrame")), (Parts{}));
    EXPECT_EQ(Walk(sdk, 0), (Parts{}));
}

} // namespace
