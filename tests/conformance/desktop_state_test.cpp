// What the desktop tells of the client's windows beyond the bridge: rectangles, state,
// the mouse and the keyboard.
#include "conformance_test.h"

namespace kavro::conformance {
namespace {

// Before each case one account is signed in and its workbench opened, and the workbench's handles
// are kept in parts for the cases to query through desktop.
class DesktopState : public ConformanceTest {
protected:
    void SetUp() override
    {
        ConformanceTest::SetUp();
        client->signIn(account);
        client->openWorkbench(account);
        parts = client->workbench(account);
    }
    const std::u16string account = u"测试店铺";
    ImClientDriver::Workbench parts;
};

TEST_F(DesktopState, RectanglesAndState)
{
    client->setGeometry(account, {210, 120, 830, 660});
    // Rectangles are left, top, right, bottom: this one is 620 by 540. The client's thread applies
    // the geometry later, hence the wait.
    ASSERT_TRUE(WaitUntil([&] { return desktop.windowRect(parts.window) == platform::Rect{210, 120, 830, 660}; }));
    // Children in screen coordinates, inside their window.
    const std::optional<platform::Rect> box = desktop.windowRect(parts.inputBox);
    ASSERT_TRUE(box);
    EXPECT_GE(box->left, 210);
    EXPECT_LE(box->right, 830);
    // The top check is strict: the input box must start below the window's top edge, not on it.
    EXPECT_GT(box->top, 120);
    EXPECT_LE(box->bottom, 660);

    EXPECT_TRUE(desktop.isVisible(parts.window));
    EXPECT_TRUE(desktop.isEnabled(parts.window));
    EXPECT_FALSE(desktop.isMaximized(parts.window));
    client->setEnabled(account, false);
    // The enabled state also changes only once the client's thread acts.
    EXPECT_TRUE(WaitUntil([&] { return !desktop.isEnabled(parts.window); }));

    const platform::Size screen = desktop.screenSize();
    const platform::Rect work = desktop.workArea();
    EXPECT_GT(screen.width, 0);
    EXPECT_GT(work.height(), 0);
    EXPECT_LE(work.right, screen.width);
    EXPECT_LE(work.bottom, screen.height);
}

TEST_F(DesktopState, MovingTheClientsWindow)
{
    // What the tracking loop does to a maximised chat window, asked of another program.
    ASSERT_TRUE(desktop.moveWindow(parts.window, 30, 40, 500, 450, true));
    // moveWindow takes x, y, width and height, so 30, 40, 500, 450 becomes the rectangle 30, 40 to
    // 530, 490.
    EXPECT_TRUE(WaitUntil([&] { return desktop.windowRect(parts.window) == platform::Rect{30, 40, 530, 490}; }));
    client->setMaximized(account, true);
    ASSERT_TRUE(WaitUntil([&] { return desktop.isMaximized(parts.window); }));
    // Restoring must bring back the rectangle from before the window was maximised.
    ASSERT_TRUE(desktop.restoreWindow(parts.window));
    EXPECT_TRUE(WaitUntil([&] {
        return !desktop.isMaximized(parts.window) && desktop.windowRect(parts.window) == platform::Rect{30, 40, 530, 490};
    }));
    // Handle 0 names no window, so both calls must report failure.
    EXPECT_FALSE(desktop.moveWindow(0, 0, 0, 10, 10, true));
    EXPECT_FALSE(desktop.restoreWindow(0));
}

TEST_F(DesktopState, CursorAndTheWindowUnderIt)
{
    client->setGeometry(account, {200, 100, 820, 640});
    ASSERT_TRUE(WaitUntil([&] { return desktop.windowRect(parts.window) == platform::Rect{200, 100, 820, 640}; }));
    client->activateWorkbench(account);
    const std::optional<platform::Rect> box = desktop.windowRect(parts.inputBox);
    ASSERT_TRUE(box);
    const platform::Point inside{(box->left + box->right) / 2, (box->top + box->bottom) / 2};
    client->setCursorPos(inside);
    EXPECT_TRUE(WaitUntil([&] { return desktop.cursorPos() == inside; }));
    // The point must resolve to the deepest child, the input box, not to the workbench around it.
    EXPECT_EQ(desktop.windowFromPoint(inside), parts.inputBox);
    const std::optional<platform::Rect> tabs = desktop.windowRect(parts.tabControl);
    ASSERT_TRUE(tabs);
    EXPECT_EQ(desktop.windowFromPoint({(tabs->left + tabs->right) / 2, (tabs->top + tabs->bottom) / 2}),
              parts.tabControl);
}

TEST_F(DesktopState, KeysHeldDown)
{
    constexpr int kShift = 0x10;
    // Keys go to the foreground window's program.
    client->activateWorkbench(account);
    ASSERT_TRUE(WaitUntil([&] { return desktop.foregroundWindow() == parts.window; }));
    // Shift must be up at the start, so a later down state can only come from the client's key
    // press.
    EXPECT_FALSE(desktop.isKeyDown(kShift));
    client->setKeyDown(kShift, true);
    EXPECT_TRUE(WaitUntil([&] { return desktop.isKeyDown(kShift); }));
    client->setKeyDown(kShift, false);
    EXPECT_TRUE(WaitUntil([&] { return !desktop.isKeyDown(kShift); }));
}

} // namespace
} // namespace kavro::conformance
