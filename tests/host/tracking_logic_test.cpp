// The tracking loop without Qt: the docking arithmetic, and the tick's sequence driven by
// the sim desktop against recorded windows, as tables of ticks.
#include "host/tracking_logic.h"

#include "platform/sim/sim_desktop.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kavro::host {
namespace {

using platform::Rect;

TEST(TwipsToPixels, NearestPixel)
{
    const std::pair<int, int> cases[] = {{0, 0},         {15, 1},  {2325, 155}, {8070, 538},
                                         {7, 0},         {8, 1},   {3608, 241}, {10485, 699},
                                         {-10000, -667}, {-8, -1}, {22, 1},     {23, 2}};
    for (const auto &[twips, pixels] : cases)
        EXPECT_EQ(twipsToPixels(twips), pixels) << twips;
}

TEST(Docking, WorkbenchAtTheRightEdgeDownToThePanel)
{
    const Rect chat{240, 130, 940, 630};
    // The workbench starts at the chat window's right edge and top, is 8070 twips wide, and
    // reaches down the chat window's 500 pixels plus the panel's 2325 twips.
    EXPECT_EQ(dockedWorkbench(chat, 8070), (TwipsRect{940 * 15, 130 * 15, 8070, 500 * 15 + 2325}));
    // In pixels, 8070 twips are 538 and 500 plus 155 gives 655.
    EXPECT_EQ(toPixels(dockedWorkbench(chat, 8070)), Rect::fromGeometry(940, 130, 538, 655));
}

TEST(Docking, PanelBelowTheChatWindow)
{
    const Rect chat{240, 130, 940, 630};
    // The panel starts 8 twips right of the chat window's left edge, at its bottom, and is one
    // pixel narrower: 700 × 15 − 15 is 10485 twips.
    EXPECT_EQ(dockedPanel(chat), (TwipsRect{240 * 15 + 8, 630 * 15, 700 * 15 - 15, 2325}));
    // 3608 twips round to 241 and 10485 to 699, so the panel is one pixel in and one pixel
    // narrower; on the left monitor, -800 × 15 + 8 is -11992 twips, -799.47 pixels, hence -799.
    EXPECT_EQ(toPixels(dockedPanel(chat)), Rect::fromGeometry(241, 630, 699, 155));
    // A chat window on a monitor left of the main one.
    EXPECT_EQ(toPixels(dockedPanel({-800, 0, -200, 400})), Rect::fromGeometry(-799, 400, 599, 155));
}

TEST(Docking, RestoredChatWindowLeavesRoomForWorkbenchPanelAndTaskBar)
{
    // One screen's size and work area, the workbench width in twips and the chat screen's scale
    // ratio, with the rect the chat window should be restored to.
    struct Case {
        platform::Size screen;
        Rect workArea;
        int workbenchTwips;
        double ratio;
        Rect expected;
    };
    // First case: 1366 − 538 gives 828 wide, and 768 − 155 − 40, the task bar below the 728-high
    // work area, gives 573 high. 8078 twips are 538.53 pixels, so 539 and 827 wide; 8077 round to
    // 538, so 828. At 125 % the height is 1080 − 193.75 − 40, 846.25, so 846.
    const Case cases[] = {
        {{1366, 768}, {0, 0, 1366, 728}, 8070, 1.0, Rect::fromGeometry(0, 0, 828, 573)},
        // no task bar at the bottom
        {{1920, 1080}, {0, 0, 1920, 1080}, 8070, 1.0, Rect::fromGeometry(0, 0, 1382, 925)},
        // a workbench width that is no whole number of pixels
        {{1366, 768}, {0, 0, 1366, 728}, 8078, 1.0, Rect::fromGeometry(0, 0, 827, 573)},
        {{1366, 768}, {0, 0, 1366, 728}, 8077, 1.0, Rect::fromGeometry(0, 0, 828, 573)},
        // 150 %: our 538 logical pixels of workbench are 807 of the screen's, the panel's
        // 155 are 232.5; 1327.5 rounds to even
        {{2880, 1620}, {0, 0, 2880, 1560}, 8070, 1.5, Rect::fromGeometry(0, 0, 2073, 1328)},
        // 125 %: 1247.5 rounds to even
        {{1920, 1080}, {0, 0, 1920, 1040}, 8070, 1.25, Rect::fromGeometry(0, 0, 1248, 846)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(restoredChatRect(c.screen, c.workArea, c.workbenchTwips, c.ratio), c.expected)
            << c.workbenchTwips << " at " << c.ratio;
}

TEST(RaiseStep, OnceWhileInFrontDropWhenLeft)
{
    // Raise when the chat window is in front and has not yet been raised, as the tick test below
    // shows; staying in front does nothing more.
    EXPECT_EQ(raiseStep(true, false), RaiseStep::Raise);
    EXPECT_EQ(raiseStep(true, true), RaiseStep::None);
    // A raised window is dropped from top-most only when the chat window leaves the front.
    EXPECT_EQ(raiseStep(false, true), RaiseStep::DropTopMost);
    EXPECT_EQ(raiseStep(false, false), RaiseStep::None);
}

// ------------------------------------------------------------------ the tick's sequence

std::string text(const Rect &r)
{
    // Formats a rect as "left,top WxH", the form the expected logs use.
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// The docked windows as a log of what the tick did to them, with what it did to the chat
// window through the desktop (restore, move) interleaved in the order it happened.
class RecordedWindows : public DockedWindows {
public:
    explicit RecordedWindows(platform::SimDesktop &desktop)
        : m_desktop(desktop)
    {
    }

    // The size last placed, after any height clamp, starting at 538 × 400; the too-low test
    // depends on this clamped height.
    platform::Size workbenchSize() const override { return m_size; }
    void placeWorkbench(const Rect &rect) override
    {
        // A window manager may refuse a height (a minimum or maximum of its own).
        m_size = {rect.width(), maxHeight ? std::min(rect.height(), *maxHeight) : rect.height()};
        note("bench " + text(rect));
    }
    void placePanel(const Rect &rect) override { note("panel " + text(rect)); }
    void layoutModules() override { note("layout"); }
    void raiseAboveAll() override { note("raise"); }
    void dropTopMost() override { note("drop"); }
    void close() override { note("close"); }

    // The log since the last call, the chat window's restore and move included.
    std::vector<std::string> take()
    {
        // An empty entry only flushes the desktop's actions, so a restore or move made after the
        // last window call still reaches the log.
        note({});
        std::vector<std::string> out;
        out.swap(m_log);
        return out;
    }

    std::optional<int> maxHeight;

private:
    // Desktop actions recorded since the last entry are logged first, which keeps the real order
    // of calls on the chat window and on ours.
    void note(const std::string &entry)
    {
        for (const platform::SimAction &a : m_desktop.actions()) {
            if (a.kind == platform::SimAction::Kind::Restore)
                m_log.push_back("restore chat");
            else if (a.kind == platform::SimAction::Kind::Move)
                m_log.push_back("move chat " + text(Rect::fromGeometry(a.x, a.y, a.width, a.height)));
        }
        // Cleared so that no action is logged twice.
        m_desktop.clearActions();
        if (!entry.empty())
            m_log.push_back(entry);
    }

    platform::SimDesktop &m_desktop;
    platform::Size m_size{538, 400};
    std::vector<std::string> m_log;
};

// A chat workbench window of the account "shop" on the sim desktop, our windows recorded.
class TickTest : public ::testing::Test {
public:
    // The chat window belongs to an AliIM.exe process and is 700 × 500 at 240,130; the 728-high
    // work area leaves a 40-pixel task bar below.
    TickTest()
    {
        const platform::Pid im = desktop.addProcess("AliIM.exe");
        chat = desktop.addWindow(im, 0, {"StandardFrame", kTitle, Rect{240, 130, 940, 630}});
        other =
            desktop.addWindow(desktop.addProcess("notepad.exe"), 0, {"Notepad", "notes", Rect{0, 0, 90, 90}});
        desktop.setScreen({1366, 768}, Rect{0, 0, 1366, 728});
    }

    // One step: a label, a change to the desktop made before the tick, the log the tick must
    // leave, its return value, and optionally the tracker's stored chat width.
    struct Tick {
        const char *what;
        std::function<void(TickTest &)> change;
        std::vector<std::string> expected;
        bool present = true;
        int lastChatWidth = -1; // -1: not checked
    };

    // Runs the ticks in order on one tracker, each after its change to the desktop.
    void run(const std::vector<Tick> &ticks, std::string_view title = kTitle)
    {
        for (const Tick &t : ticks) {
            SCOPED_TRACE(t.what);
            if (t.change)
                t.change(*this);
            // Actions caused by the change itself are dropped, so the log holds only what the tick
            // did.
            desktop.clearActions();
            // With useDesktop false the tracker gets no desktop at all.
            const bool present = tracker.tick(useDesktop ? &desktop : nullptr, screens(), chat, title);
            EXPECT_EQ(windows.take(), t.expected);
            EXPECT_EQ(present, t.present);
            if (t.lastChatWidth >= 0) {
                EXPECT_EQ(tracker.lastChatWidth(), t.lastChatWidth);
            }
        }
    }

    platform::ScreenMap screens() const { return desktop.screenMap(); }

    static constexpr const char *kTitle = "shop--chat";
    platform::SimDesktop desktop;
    platform::Hwnd chat = 0;
    platform::Hwnd other = 0;
    bool useDesktop = true;
    // Declared after desktop and before tracker: members are built in declaration order, and each
    // holds a reference to the one before it.
    RecordedWindows windows{desktop};
    ChatTracker tracker{windows};
};

// The first tick lays out because the stored width starts at 0; after that both windows are placed
// on every tick, and layout runs only when the chat width differs from the stored one.
TEST_F(TickTest, DocksEveryTickAndLaysOutOnlyWhenTheWidthChanged)
{
    run({
        {"first tick: the last width starts at 0",
         nullptr,
         {"bench 940,130 538x655", "panel 241,630 699x155", "layout"},
         true,
         700},
        {"nothing changed: moved all the same", nullptr, {"bench 940,130 538x655", "panel 241,630 699x155"}},
        {"moved",
         [](TickTest &t) {
             // Moved by 60 and 70: the workbench follows the right edge to 1000 and the panel
             // follows the left edge to 301.
             t.desktop.setRect(t.chat, Rect{300, 200, 1000, 700});
         },
         {"bench 1000,200 538x655", "panel 301,700 699x155"}},
        {"taller: the workbench's own resize lays out",
         [](TickTest &t) {
             // 60 pixels taller: 560 + 155 gives the workbench 715, with no layout since the width
             // is still 700.
             t.desktop.setRect(t.chat, Rect{300, 200, 1000, 760});
         },
         {"bench 1000,200 538x715", "panel 301,760 699x155"},
         true,
         700},
        {"wider",
         [](TickTest &t) {
             // 40 pixels wider: the panel grows to 739, the layout runs and 740 is stored.
             t.desktop.setRect(t.chat, Rect{300, 200, 1040, 760});
         },
         {"bench 1040,200 538x715", "panel 301,760 739x155", "layout"},
         true,
         740},
    });
}

TEST_F(TickTest, WidthIsStoredEvenWhenTheWorkbenchWasTooLowToLayOut)
{
    // 66 pixels are 990 twips, not above the 1000 the layout needs.
    windows.maxHeight = 66;
    // The first tick stores 700 without laying out; the second finds the same width and lays out
    // nothing, although the workbench has grown.
    run({
        {"too low: no layout, width stored",
         nullptr,
         {"bench 940,130 538x655", "panel 241,630 699x155"},
         true,
         700},
        {"grown, same width: its own resize lays out, not the loop",
         [](TickTest &t) { t.windows.maxHeight.reset(); },
         {"bench 940,130 538x655", "panel 241,630 699x155"},
         true,
         700},
        {"67 pixels are enough",
         [](TickTest &t) {
             t.windows.maxHeight = 67;
             // With 67 pixels, 1005 twips, and a width of 660 against the stored 700, the loop
             // lays out again.
             t.desktop.setRect(t.chat, Rect{240, 130, 900, 630});
         },
         {"bench 900,130 538x655", "panel 241,630 659x155", "layout"},
         true,
         660},
    });
}

TEST_F(TickTest, LivenessByEnabledStateOrByTitle)
{
    struct Case {
        const char *what;
        bool enabled;
        const char *windowTitle;
        const char *accountTitle;
        bool present;
    };
    // An enabled window counts as present whatever its title. A disabled one, as under a modal
    // dialog, counts only while its title equals the account's.
    const Case cases[] = {
        // an account whose title the window does not match exactly
        {"enabled, other title", true, "shop - chat", kTitle, true},
        {"enabled, no title known", true, "shop--chat", "", true},
        {"disabled (a modal dialog), still titled", false, kTitle, kTitle, true},
        {"disabled, other title", false, "other--chat", kTitle, false},
        {"disabled, no title known", false, "", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh log and tracker for each case; the desktop is shared and its chat window is
        // changed in place.
        RecordedWindows windows(desktop);
        ChatTracker tracker(windows);
        desktop.setEnabled(chat, c.enabled);
        desktop.setTitle(chat, c.windowTitle);
        EXPECT_EQ(tracker.tick(&desktop, screens(), chat, c.accountTitle), c.present);
        const std::vector<std::string> log = windows.take();
        // A present window is docked first; a gone one is only closed.
        if (c.present) {
            ASSERT_FALSE(log.empty());
            EXPECT_EQ(log.front(), "bench 940,130 538x655");
        } else {
            EXPECT_EQ(log, std::vector<std::string>{"close"}) << "closed, and nothing else";
        }
    }
}

TEST_F(TickTest, GoneChatWindowClosesAndEndsTheTick)
{
    // The gone window is only closed: though maximised and in front, it gets no docking, no
    // restore and no raise.
    run({
        {"docked", nullptr, {"bench 940,130 538x655", "panel 241,630 699x155", "layout"}},
        {"destroyed while in front, maximised",
         [](TickTest &t) {
             t.desktop.setMaximized(t.chat, true);
             t.desktop.setForeground(t.chat);
             t.desktop.destroyWindow(t.chat);
         },
         {"close"},
         false},
    });
    // Same fixture again, but the tick is passed no desktop.
    useDesktop = false;
    run({{"no desktop at all", nullptr, {"close"}, false}});
}

TEST_F(TickTest, MaximisedChatWindowIsRestoredAfterDocking)
{
    // While maximised, the chat window fills the 1366 × 728 work area, so the workbench docks at
    // 1366 with 728 + 155 = 883 and the panel is 1365 wide. The restore to 828 × 573 follows the
    // docking in the same tick, and the next tick lays out because 828 differs from the stored
    // 1366.
    run({
        {"docked", nullptr, {"bench 940,130 538x655", "panel 241,630 699x155", "layout"}},
        // This tick docks to the maximised window, then restores it and makes room.
        {"maximised",
         [](TickTest &t) { t.desktop.setMaximized(t.chat, true); },
         {"bench 1366,0 538x883", "panel 1,728 1365x155", "layout", "restore chat", "move chat 0,0 828x573"}},
        {"the next tick docks to the new place",
         nullptr,
         {"bench 828,0 538x728", "panel 1,573 827x155", "layout"}},
    });
}

TEST_F(TickTest, RaisedOnceWhenTheChatWindowComesToTheFront)
{
    // The two placements that every tick logs while the chat window stays put.
    const std::vector<std::string> dock{"bench 940,130 538x655", "panel 241,630 699x155"};
    const auto with = [&](const char *step) {
        std::vector<std::string> out = dock;
        out.push_back(step);
        return out;
    };
    std::vector<std::string> first = dock;
    first.push_back("layout");
    // The first tick lays out and, with the chat window in the back, raises nothing; raise and
    // drop each appear once per change of the foreground.
    run({
        {"in the back", [](TickTest &t) { t.desktop.setForeground(t.other); }, first},
        {"activated", [](TickTest &t) { t.desktop.setForeground(t.chat); }, with("raise")},
        {"still in front", nullptr, dock},
        {"another program activated", [](TickTest &t) { t.desktop.setForeground(t.other); }, with("drop")},
        {"still in the back", nullptr, dock},
        {"activated again", [](TickTest &t) { t.desktop.setForeground(t.chat); }, with("raise")},
    });
}

// Device pixels of a window manager with a 150 % monitor right of a 100 % one. Qt's
// logical pixels are what our windows are placed in.
class ScaledTickTest : public TickTest {
protected:
    // The second screen is 2880 × 1620 device pixels at 1.5, 1920 × 1080 logical, and starts at
    // 1920 in both, as the cases below use.
    ScaledTickTest()
    {
        desktop.setScreens({
            {Rect{0, 0, 1920, 1080}, Rect{0, 0, 1920, 1040}, 1.0},
            {Rect{1920, 0, 4800, 1620}, Rect{1920, 0, 4800, 1560}, 1.5},
        });
    }
};

TEST_F(ScaledTickTest, DocksInTheLogicalPixelsOfTheChatWindowsScreen)
{
    run({
        {"on the 100 % screen",
         nullptr,
         {"bench 940,130 538x655", "panel 241,630 699x155", "layout"},
         true,
         700},
        // 1050 x 750 device pixels at 1920 + 300, 150: 700 x 500 logical at 1920 + 200, 100
        {"on the 150 % screen",
         [](TickTest &t) {
             // The logical left is 1920 + 300 / 1.5 = 2120, so the workbench sits at 2120 + 700 =
             // 2820 and the panel at 2121; the width is unchanged, so there is no layout.
             t.desktop.setRect(t.chat, Rect{2220, 150, 3270, 900});
         },
         {"bench 2820,100 538x655", "panel 2121,600 699x155"},
         true,
         700},
        {"wider on the 150 % screen",
         [](TickTest &t) {
             // 1110 device pixels wide are 740 logical: the workbench moves to 2860, the panel
             // becomes 739 wide and the layout runs.
             t.desktop.setRect(t.chat, Rect{2220, 150, 3330, 900});
         },
         {"bench 2860,100 538x655", "panel 2121,600 739x155", "layout"},
         true,
         740},
    });
}

TEST_F(ScaledTickTest, MaximisedOnAScaledPrimaryScreenMakesRoomInItsPixels)
{
    // The scaled screen is now the primary one, at the device origin, with a 60-pixel task bar.
    desktop.setScreens({
        {Rect{0, 0, 2880, 1620}, Rect{0, 0, 2880, 1560}, 1.5},
        {Rect{2880, 0, 4800, 1080}, Rect{2880, 0, 4800, 1040}, 1.0},
    });
    // 300,150 and 1050 × 750 in device pixels are 200,100 and 700 × 500 in logical ones, so the
    // workbench docks at 900,100.
    desktop.setRect(chat, Rect{300, 150, 1350, 900});
    // When maximised, the chat window fills the 1920 × 1040 logical work area, so the workbench is
    // 1040 + 155 = 1195 high, while the move is given in device pixels.
    run({
        {"docked", nullptr, {"bench 900,100 538x655", "panel 201,600 699x155", "layout"}},
        // 2880 - 538 * 1.5 = 2073 wide; 1620 - 155 * 1.5 - 60 = 1327.5 high
        {"maximised",
         [](TickTest &t) { t.desktop.setMaximized(t.chat, true); },
         {"bench 1920,0 538x1195", "panel 1,1040 1919x155", "layout", "restore chat",
          "move chat 0,0 2073x1328"}},
    });
}

} // namespace
} // namespace kavro::host
