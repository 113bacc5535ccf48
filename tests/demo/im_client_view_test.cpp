/*
 * Checks that ImClientView keeps Qt windows in line with the sim client's windows: a main window
 * for each signed-in account, and a chat window only where a workbench is open. These windows are
 * created and destroyed as the model opens, closes and signs out. Each test starts from the same
 * two-account world, where only the shop account has a workbench. Windows the model creates or
 * removes appear through the event loop, so tests wait with qWaitFor and watch deletion through
 * QPointer.
 */
#include "demo/chat_window_view.h"
#include "demo/im_client_view.h"
#include "demo/main_window_view.h"
#include "support/sim/sim_world.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace kavro;
using namespace Qt::StringLiterals;
using testsupport::kShopAccount;
using testsupport::kSubAccount;

constexpr int kWaitMs = 3000;

class ImClientViewTest : public testing::Test {
protected:
    std::unique_ptr<testsupport::SimWorld> world = testsupport::TwoAccountsOneWorkbench();
    sim::ImClient &client = world->client;
    demo::ImClientView clientView{client};
};

TEST_F(ImClientViewTest, AMainWindowPerAccountAndAChatWindowWhereOneIsOpen)
{
    for (const QString &account : {kShopAccount, kSubAccount}) {
        demo::MainWindowView *main = clientView.mainWindow(account);
        ASSERT_NE(main, nullptr);
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(main->windowTitle(), account + u"-阿里旺旺2012卖家版"_s);
    }
    ASSERT_NE(clientView.chatWindow(kShopAccount), nullptr);
    EXPECT_TRUE(clientView.chatWindow(kShopAccount)->isVisible());
    EXPECT_EQ(clientView.chatWindow(kSubAccount), nullptr);
}

TEST_F(ImClientViewTest, WindowsComeAndGoWithTheModel)
{
    client.openWorkbench(kSubAccount);
    // Opening in the model creates the chat window later, through the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return clientView.chatWindow(kSubAccount) != nullptr; }, kWaitMs));
    EXPECT_EQ(clientView.chatWindow(kSubAccount)->windowTitle(), kSubAccount + u"--客服工作台"_s);

    QPointer<demo::ChatWindowView> chat = clientView.chatWindow(kShopAccount);
    client.closeWorkbench(kShopAccount);
    EXPECT_TRUE(QTest::qWaitFor([&] { return chat.isNull(); }, kWaitMs));

    QPointer<demo::MainWindowView> main = clientView.mainWindow(kSubAccount);
    // Signing out removes that account's main window and any chat window of it, while the other
    // account's windows stay.
    client.signOut(kSubAccount);
    EXPECT_TRUE(QTest::qWaitFor([&] { return main.isNull(); }, kWaitMs));
    EXPECT_EQ(clientView.chatWindow(kSubAccount), nullptr);
    EXPECT_NE(clientView.mainWindow(kShopAccount), nullptr);
}

TEST_F(ImClientViewTest, AReopenedChatWindowIsANewWindowOnTheNewSimWindow)
{
    client.closeWorkbench(kShopAccount);
    // A reopened workbench gets a new sim handle; the view must track the new handle, not the old
    // window.
    const platform::Hwnd reopened = client.openWorkbench(kShopAccount);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return clientView.chatWindow(kShopAccount) && clientView.chatWindow(kShopAccount)->simWindow() == reopened;
        },
        kWaitMs));
}

TEST_F(ImClientViewTest, TheMainWindowOpensTheChatWorkbenchWindow)
{
    // The click opens the workbench and brings it to the foreground synchronously, so there is no
    // wait before the checks.
    QTest::mouseClick(clientView.mainWindow(kSubAccount)->workbenchButton(), Qt::LeftButton);
    EXPECT_NE(client.workbench(kSubAccount), 0u);
    EXPECT_EQ(world->desktop.foregroundWindow(), client.workbench(kSubAccount));
    ASSERT_NE(clientView.chatWindow(kSubAccount), nullptr);
    EXPECT_TRUE(clientView.chatWindow(kSubAccount)->isVisible());
}

} // namespace
