// The tracking loop: docking, layout on width changes, restoring a maximised chat window,
// closing, raising.
#include "controls/window_stacking.h"
#include "host/bottom_form.h"
#include "host_fixture.h"
#include "support/sim/window_spec.h"

#include <QTest>
#include <QTimer>

namespace kavro::host::test {
namespace {

using testsupport::kShopAccount;
using Kind = controls::StackingCall::Kind;

class TrackingTest : public HostTest {
protected:
    void SetUp() override
    {
        client.signIn(kShopAccount);
        client.openWorkbench(kShopAccount);
        client.setWorkbenchGeometry(kShopAccount, platform::Rect::fromGeometry(100, 80, 600, 450));
        bench = openWorkbenchManual(kShopAccount);
        ASSERT_NE(bench, nullptr);
        bench->trackTick();
    }

    int moveModCount(qsizetype from) const
    {
        return int(operationsFrom(from).filter(QStringLiteral(".MoveMod")).size());
    }

    Main *bench = nullptr;
};

TEST_F(TrackingTest, DocksBothWindowsToTheChatWindow)
{
    client.setWorkbenchGeometry(kShopAccount, platform::Rect::fromGeometry(240, 130, 700, 500));
    bench->trackTick();
    // Right of the chat window, level with its top, down to the panel's bottom.
    EXPECT_EQ(bench->geometry(), QRect(940, 130, 538, 500 + 155));
    // Below the chat window, half a pixel in from its left edge.
    EXPECT_EQ(bench->bottomForm()->geometry(), QRect(241, 630, 699, 155));
    EXPECT_EQ(bench->lastChatWidth(), 700);
}

TEST_F(TrackingTest, TimerKeepsDockingByItself)
{
    bench->Timer1()->start();
    EXPECT_EQ(bench->Timer1()->interval(), 30);
    client.setWorkbenchGeometry(kShopAccount, platform::Rect::fromGeometry(10, 20, 600, 450));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bench->geometry().topLeft() == QPoint(610, 20); }, 300));
}

// Only a change of the chat window's width makes the loop run the module layout; a new
// height reaches the modules through the workbench's own resize.
struct ResizeCase {
    const char *name;
    platform::Rect chat;
    int moveModCalls;
};
void PrintTo(const ResizeCase &c, std::ostream *os)
{
    *os << c.name;
}

class TrackingResizeTest : public TrackingTest, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(TrackingResizeTest, MoveModOnlyWhenItShould)
{
    const qsizetype before = rec.calls().size();
    client.setWorkbenchGeometry(kShopAccount, GetParam().chat);
    bench->trackTick();
    EXPECT_EQ(moveModCount(before), GetParam().moveModCalls);
    // Nothing changes on the next tick.
    const qsizetype after = rec.calls().size();
    bench->trackTick();
    EXPECT_EQ(moveModCount(after), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TrackingResizeTest,
    ::testing::Values(ResizeCase{"MoveOnly", platform::Rect::fromGeometry(300, 200, 600, 450), 0},
                      // keyword and phrase from the resize handler; none from the loop
                      ResizeCase{"HeightOnly", platform::Rect::fromGeometry(100, 80, 600, 520), 2},
                      // the workbench keeps its size: only the loop's layout
                      ResizeCase{"WidthOnly", platform::Rect::fromGeometry(100, 80, 640, 450), 2},
                      ResizeCase{"Both", platform::Rect::fromGeometry(100, 80, 640, 520), 4}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(TrackingTest, HeightOnlyResizeGivesModulesTheNewHeight)
{
    const qsizetype before = rec.calls().size();
    client.setWorkbenchGeometry(kShopAccount, platform::Rect::fromGeometry(100, 80, 600, 520));
    bench->trackTick();
    const auto calls = rec.calls().mid(before);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1].module, QStringLiteral("MsgMod"));
    EXPECT_EQ(calls[1].height, (520 + 155 - 37) * 15);
}

TEST_F(TrackingTest, MaximisedChatWindowIsRestoredWithRoomForUs)
{
    desktop.setScreen({1366, 768}, platform::Rect{0, 0, 1366, 728});
    client.setWorkbenchMaximized(kShopAccount, true);
    desktop.clearActions();
    bench->trackTick();
    const platform::Hwnd chat = client.workbench(kShopAccount);
    std::vector<platform::SimAction> acts;
    for (const auto &a : desktop.actions())
        if (a.window == chat)
            acts.push_back(a);
    ASSERT_EQ(acts.size(), 2u);
    EXPECT_EQ(acts[0].kind, platform::SimAction::Kind::Restore);
    EXPECT_EQ(acts[1].kind, platform::SimAction::Kind::Move);
    EXPECT_EQ(acts[1].x, 0);
    EXPECT_EQ(acts[1].y, 0);
    EXPECT_EQ(acts[1].width, 1366 - 538);
    EXPECT_EQ(acts[1].height, 768 - 155 - 40);
    EXPECT_TRUE(acts[1].repaint);
    EXPECT_FALSE(desktop.isMaximized(chat));
    EXPECT_EQ(*desktop.windowRect(chat), platform::Rect::fromGeometry(0, 0, 828, 573));
    // The next tick docks to the new place and finds nothing to restore.
    desktop.clearActions();
    bench->trackTick();
    EXPECT_TRUE(desktop.actions().empty());
    EXPECT_EQ(bench->geometry(), QRect(828, 0, 538, 573 + 155));
}

// The window manager's pixels are device pixels; our windows are placed in Qt's logical
// pixels, converted with the ratio of the chat window's own screen.
TEST_F(TrackingTest, DocksOnAScaledScreenInItsLogicalPixels)
{
    desktop.setScreens({
        {platform::Rect{0, 0, 1920, 1080}, platform::Rect{0, 0, 1920, 1040}, 1.0},
        {platform::Rect{1920, 0, 4800, 1620}, platform::Rect{1920, 0, 4800, 1560}, 1.5},
    });
    // 1050 x 750 device pixels at 1920 + 300, 150 are 700 x 500 at 1920 + 200, 100.
    client.setWorkbenchGeometry(kShopAccount, platform::Rect::fromGeometry(2220, 150, 1050, 750));
    bench->trackTick();
    EXPECT_EQ(bench->geometry(), QRect(2820, 100, 538, 655));
    EXPECT_EQ(bench->bottomForm()->geometry(), QRect(2121, 600, 699, 155));
    EXPECT_EQ(bench->lastChatWidth(), 700);

    // Back on the unscaled screen, one to one.
    client.setWorkbenchGeometry(kShopAccount, platform::Rect::fromGeometry(240, 130, 700, 500));
    bench->trackTick();
    EXPECT_EQ(bench->geometry(), QRect(940, 130, 538, 655));
    EXPECT_EQ(bench->bottomForm()->geometry(), QRect(241, 630, 699, 155));
}

TEST_F(TrackingTest, ChatWindowGoneClosesEverythingWithinOneTick)
{
    const qsizetype before = rec.calls().size();
    QPointer<BottomForm> panel = bench->bottomForm();
    client.closeWorkbench(kShopAccount);
    bench->trackTick();
    EXPECT_EQ(operationsFrom(before),
              QStringList({QStringLiteral("MsgMod.UnloadMod"), QStringLiteral("OrderMod.UnloadMod"),
                           QStringLiteral("keyword.UnloadMod"), QStringLiteral("MsgMod.Release"),
                           QStringLiteral("OrderMod.Release"), QStringLiteral("keyword.Release")}));
    EXPECT_EQ(tray().workbench(), nullptr);
    EXPECT_EQ(tray().bottomPanel(), nullptr);
    EXPECT_FALSE(bench->isVisible());
    EXPECT_TRUE(panel.isNull());
    EXPECT_FALSE(bench->Timer1()->isActive());
    // No further tick does anything.
    const qsizetype after = rec.calls().size();
    bench->trackTick();
    EXPECT_EQ(rec.calls().size(), after);
}

TEST_F(TrackingTest, NoDesktopCountsAsGone)
{
    platform::Desktop *previous = platform::setDesktop(nullptr);
    bench->trackTick();
    platform::setDesktop(previous);
    EXPECT_EQ(tray().workbench(), nullptr);
}

TEST_F(TrackingTest, DisabledChatWindowWithAnotherTitleIsGone)
{
    client.setWorkbenchEnabled(kShopAccount, false);
    bench->trackTick();
    EXPECT_EQ(tray().workbench(), bench) << "still titled as the account's chat window";
    desktop.setTitle(client.workbench(kShopAccount), testsupport::Ansi(QStringLiteral("别的窗口")));
    bench->trackTick();
    EXPECT_EQ(tray().workbench(), nullptr);
}

TEST_F(TrackingTest, RaisedOnceWhenTheChatWindowComesToTheFront)
{
    desktop.setForeground(0);
    bench->trackTick();
    controls::StackingRecorder::clear();
    client.activateWorkbench(kShopAccount);
    bench->trackTick();
    bench->trackTick();
    bench->trackTick();
    QWidget *panel = bench->bottomForm();
    const auto calls = controls::StackingRecorder::calls();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].kind, Kind::RaiseAboveAll);
    EXPECT_EQ(calls[0].window, bench);
    EXPECT_EQ(calls[1].kind, Kind::RaiseAboveAll);
    EXPECT_EQ(calls[1].window, panel);
    EXPECT_TRUE(bench->raisedFlag());
    EXPECT_FALSE(controls::isTopMost(bench));
    EXPECT_FALSE(controls::isTopMost(panel));

    // Another program activated: not top-most, and raised again on the next activation.
    controls::StackingRecorder::clear();
    const platform::Pid other = desktop.addProcess("notepad.exe");
    const platform::Hwnd otherWindow =
        desktop.addWindow(other, 0, testsupport::Window("Notepad", QStringLiteral("记事本")));
    desktop.setForeground(otherWindow);
    bench->trackTick();
    bench->trackTick();
    const auto dropped = controls::StackingRecorder::calls();
    ASSERT_EQ(dropped.size(), 2);
    EXPECT_EQ(dropped[0].kind, Kind::NotTopMost);
    EXPECT_EQ(dropped[1].kind, Kind::NotTopMost);
    EXPECT_FALSE(bench->raisedFlag());
    EXPECT_FALSE(controls::isTopMost(bench));
    EXPECT_FALSE(controls::isTopMost(panel));

    controls::StackingRecorder::clear();
    client.activateWorkbench(kShopAccount);
    bench->trackTick();
    EXPECT_EQ(controls::StackingRecorder::calls().size(), 2);
}

} // namespace
} // namespace kavro::host::test
