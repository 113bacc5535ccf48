// The tracking loop's tick on the client's real chat workbench window: docking to its
// rectangle, the module layout on width changes, un-maximising, liveness and raising.
#include "conformance_test.h"
#include "host/tracking_logic.h"

#include <vector>

namespace kavro::conformance {
namespace {

// Our two docked windows, recorded.
class RecordedWindows final : public host::DockedWindows {
public:
    static constexpr int kWorkbenchWidth = 538; // 8070 twips

    platform::Size workbenchSize() const override { return {kWorkbenchWidth, workbench.height()}; }
    void placeWorkbench(const platform::Rect &rect) override { workbench = rect; }
    void placePanel(const platform::Rect &rect) override { panel = rect; }
    void layoutModules() override { ++layouts; }
    void raiseAboveAll() override { ++raises; }
    void dropTopMost() override { ++drops; }
    void close() override { ++closes; }

    platform::Rect workbench = platform::Rect::fromGeometry(0, 0, kWorkbenchWidth, 600);
    platform::Rect panel;
    int layouts = 0;
    int raises = 0;
    int drops = 0;
    int closes = 0;
};

class Tracking : public ConformanceTest {
protected:
    void SetUp() override
    {
        ConformanceTest::SetUp();
        client->signIn(account);
        chat = client->openWorkbench(account);
        ASSERT_NE(chat, 0u);
    }
    bool tick() { return tracker.tick(&desktop, backend.screens(), chat, title); }
    bool rectIs(const platform::Rect &rect)
    {
        return WaitUntil([&] { return desktop.windowRect(chat) == rect; });
    }

    const std::u16string account = u"测试店铺:小李";
    const std::string title = ansi(account + u"--客服工作台");
    platform::Hwnd chat = 0;
    RecordedWindows windows;
    host::ChatTracker tracker{windows};
};

TEST_F(Tracking, DocksToTheChatWindowAsItMoves)
{
    for (const platform::Rect &r : {platform::Rect{200, 100, 820, 640}, platform::Rect{10, 20, 500, 400},
                                    platform::Rect{333, 47, 934, 700}}) {
        SCOPED_TRACE(std::to_string(r.left) + "," + std::to_string(r.top));
        client->setGeometry(account, r);
        ASSERT_TRUE(rectIs(r)) << "the client's move did not land";
        ASSERT_TRUE(tick());
        // Right of the chat window, level with its top, down to the panel's bottom.
        EXPECT_EQ(windows.workbench, platform::Rect::fromGeometry(r.right, r.top, 538, r.height() + 155));
        // Under it: 8 twips in from its left edge, one pixel narrower, 155 pixels high.
        EXPECT_EQ(windows.panel, platform::Rect::fromGeometry(r.left + 1, r.bottom, r.width() - 1, 155));
    }
}

TEST_F(Tracking, ModulesAreLaidOutWhenTheWidthChanges)
{
    client->setGeometry(account, {200, 100, 820, 640});
    ASSERT_TRUE(rectIs({200, 100, 820, 640}));
    ASSERT_TRUE(tick());
    EXPECT_EQ(windows.layouts, 1);
    EXPECT_EQ(tracker.lastChatWidth(), 620);

    client->setGeometry(account, {200, 100, 820, 700}); // taller only
    ASSERT_TRUE(rectIs({200, 100, 820, 700}));
    ASSERT_TRUE(tick());
    EXPECT_EQ(windows.layouts, 1);

    client->setGeometry(account, {150, 100, 820, 700}); // wider
    ASSERT_TRUE(rectIs({150, 100, 820, 700}));
    ASSERT_TRUE(tick());
    EXPECT_EQ(windows.layouts, 2);
    EXPECT_EQ(tracker.lastChatWidth(), 670);
}

TEST_F(Tracking, AMaximisedChatWindowIsRestoredToMakeRoom)
{
    client->setGeometry(account, {200, 100, 820, 640});
    ASSERT_TRUE(rectIs({200, 100, 820, 640}));
    client->setMaximized(account, true);
    ASSERT_TRUE(WaitUntil([&] { return desktop.isMaximized(chat); }));
    const platform::Size screen = desktop.screenSize();
    const platform::Rect work = desktop.workArea();
    ASSERT_GT(screen.width, 538);
    ASSERT_LE(work.bottom, screen.height);

    ASSERT_TRUE(tick());
    // Top-left corner; the workbench fits on its right, the panel and the strip below the
    // work area (the task bar) under it.
    const platform::Rect expected =
        platform::Rect::fromGeometry(0, 0, screen.width - 538, screen.height - 155 - (screen.height - work.bottom));
    EXPECT_TRUE(rectIs(expected)) << "now " << desktop.windowRect(chat).value_or(platform::Rect{}).right << "x"
                                  << desktop.windowRect(chat).value_or(platform::Rect{}).bottom;
    EXPECT_FALSE(desktop.isMaximized(chat));

    // The next tick docks to the restored window.
    ASSERT_TRUE(tick());
    EXPECT_EQ(windows.workbench, platform::Rect::fromGeometry(expected.right, 0, 538, expected.bottom + 155));
}

TEST_F(Tracking, LivenessByStateOrByTitle)
{
    ASSERT_TRUE(tick());
    // Disabled while the client shows a modal dialog: still there by its title.
    client->setEnabled(account, false);
    ASSERT_TRUE(WaitUntil([&] { return !desktop.isEnabled(chat); }));
    EXPECT_TRUE(tick());
    EXPECT_EQ(windows.closes, 0);
    // A title that is not the window's does not keep a disabled window alive.
    EXPECT_FALSE(tracker.tick(&desktop, backend.screens(), chat, ansi(u"别的店--客服工作台")));
    EXPECT_EQ(windows.closes, 1);

    client->setEnabled(account, true);
    client->closeWorkbench(account);
    EXPECT_FALSE(tick());
    EXPECT_EQ(windows.closes, 2);
}

TEST_F(Tracking, RaisedOnceWhenTheChatWindowComesToTheFront)
{
    client->activateMainWindow(account);
    ASSERT_TRUE(WaitUntil([&] { return desktop.foregroundWindow() == client->mainWindow(account); }));
    ASSERT_TRUE(tick());
    EXPECT_EQ(windows.raises, 0);

    client->activateWorkbench(account);
    ASSERT_TRUE(WaitUntil([&] { return desktop.foregroundWindow() == chat; }));
    ASSERT_TRUE(tick());
    ASSERT_TRUE(tick());
    EXPECT_EQ(windows.raises, 1);
    EXPECT_TRUE(tracker.raised());

    client->activateMainWindow(account);
    ASSERT_TRUE(WaitUntil([&] { return desktop.foregroundWindow() != chat; }));
    ASSERT_TRUE(tick());
    EXPECT_EQ(windows.drops, 1);
    EXPECT_FALSE(tracker.raised());
}

} // namespace
} // namespace kavro::conformance
