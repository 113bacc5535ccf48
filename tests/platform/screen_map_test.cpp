// Device pixels to logical pixels and back, screen by screen: a 100 % monitor with a 150 %
// one to its right and a 125 % one above it.
#include "platform/screen_map.h"
#include "platform/sim/sim_desktop.h"

#include <gtest/gtest.h>

namespace kavro::platform {
namespace {

// Three screens in device pixels with their ratios; logical coordinates keep each screen's
// top-left corner and divide offsets from it by the ratio, so the 150 % screen spans 1920 to 3840
// logically.
const ScreenMap kMixed({
    {Rect{0, 0, 1920, 1080}, 1.0},
    {Rect{1920, 0, 4800, 1620}, 1.5},
    {Rect{0, -1350, 3200, 0}, 1.25},
});

TEST(ScreenMap, PointsWithTheRatioOfTheirScreen)
{
    struct Case {
        Point device;
        Point logical;
    };
    // Worked case: 3600 lies 1680 right of the 150 % screen's corner, and 1680 / 1.5 = 1120 gives
    // x = 3040; 1200 / 1.5 = 800. Fractions drop, so 4799 gives 1920 + 1919. Off-screen, 5100 uses
    // the nearest screen: 1920 + 3180 / 1.5 = 4040.
    const Case cases[] = {
        {{100, 200}, {100, 200}},
        {{1919, 1079}, {1919, 1079}},
        // the scaled screen keeps its corner and shrinks from there
        {{1920, 0}, {1920, 0}},
        {{3600, 1200}, {3040, 800}},
        {{4799, 1619}, {3839, 1079}},
        // above: 125 %, its corner at 0, -1350
        {{1000, -1}, {800, -271}},
        {{3199, -1350}, {2559, -1350}},
        // off every screen: the nearest one's ratio
        {{5100, 300}, {4040, 200}},
        {{-300, 500}, {-300, 500}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.device.x) + "," + std::to_string(c.device.y));
        EXPECT_EQ(kMixed.toLogical(c.device), c.logical);
    }
}

TEST(ScreenMap, BackToDevicePixels)
{
    for (const Point logical : {Point{100, 200}, Point{3040, 800}, Point{1920, 0}, Point{800, -500}}) {
        SCOPED_TRACE(std::to_string(logical.x) + "," + std::to_string(logical.y));
        EXPECT_EQ(kMixed.toLogical(kMixed.toDevice(logical)), logical);
    }
    EXPECT_EQ(kMixed.toDevice({3040, 800}), (Point{3600, 1200}));
    // Lengths scale by the ratio of the screen holding the given point: 538 × 1.5 = 807 on the
    // right screen, unchanged on the 100 % one.
    EXPECT_EQ(kMixed.toDeviceLength(538, {3600, 1200}), 807);
    EXPECT_EQ(kMixed.toDeviceLength(538, {100, 100}), 538);
}

TEST(ScreenMap, RectanglesWithTheScreenHoldingMostOfThem)
{
    struct Case {
        const char *what;
        Rect device;
        Rect logical;
    };
    // The screen is chosen by overlap: the first straddling rectangle has 120 pixels of width left
    // of 1920 and 1080 right of it, so all edges use 1.5, giving 1840 to 2640, which is 800 = 1200
    // / 1.5 wide.
    const Case cases[] = {
        {"unscaled", {240, 130, 940, 630}, {240, 130, 940, 630}},
        {"scaled", {2220, 150, 3270, 900}, {2120, 100, 2820, 600}},
        // mostly on the 150 % screen: every edge with its ratio, so the size stays whole
        {"straddling, mostly right", {1800, 150, 3000, 900}, {1840, 100, 2640, 600}},
        {"straddling, mostly left", {1000, 150, 2100, 900}, {1000, 150, 2100, 900}},
        {"off every screen", {5100, 300, 5400, 600}, {4040, 200, 4240, 400}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(kMixed.toLogical(c.device), c.logical);
    }
}

TEST(ScreenMap, NoScreensOrNoRatioMapOneToOne)
{
    const ScreenMap none;
    EXPECT_EQ(none.toLogical(Point{3600, 1200}), (Point{3600, 1200}));
    EXPECT_EQ(none.toLogical(Rect{1, 2, 3, 4}), (Rect{1, 2, 3, 4}));
    EXPECT_EQ(none.screenAt({5, 5}).ratio, 1.0);
    // Ratios of 0 and -2 both give the one-to-one mapping.
    const ScreenMap broken({{Rect{0, 0, 800, 600}, 0.0}, {Rect{800, 0, 1600, 600}, -2.0}});
    EXPECT_EQ(broken.toLogical(Point{700, 500}), (Point{700, 500}));
    EXPECT_EQ(broken.toLogical(Point{1500, 500}), (Point{1500, 500}));
}

TEST(ScreenMap, LogicalScreens)
{
    EXPECT_EQ(kMixed.screens()[1].logical(), (Rect{1920, 0, 3840, 1080}));
    // The upper screen's logical height is 1350 / 1.25 = 1080, so its logical bottom is -270, not
    // 0.
    EXPECT_EQ(kMixed.screens()[2].logical(), (Rect{0, -1350, 2560, -270}));
    EXPECT_EQ(&kMixed.screenAtLogical({3000, 500}), &kMixed.screens()[1]);
    EXPECT_EQ(&kMixed.screenAtLogical({1000, 500}), &kMixed.screens()[0]);
}

TEST(SimDesktopScreens, PrimaryScreenAndMaximisingOnTheWindowsScreen)
{
    SimDesktop desktop;
    desktop.setScreens({
        {Rect{0, 0, 1920, 1080}, Rect{0, 0, 1920, 1040}, 1.0},
        {Rect{1920, 0, 4800, 1620}, Rect{1920, 0, 4800, 1560}, 1.5},
    });
    EXPECT_EQ(desktop.screenSize(), (Size{1920, 1080}));
    EXPECT_EQ(desktop.workArea(), (Rect{0, 0, 1920, 1040}));
    EXPECT_EQ(desktop.screenMap().toLogical(Point{3600, 1200}), (Point{3040, 800}));

    const Hwnd window =
        desktop.addWindow(desktop.addProcess("a.exe"), 0, {"Frame", "a", Rect{1800, 100, 2800, 700}});
    desktop.setMaximized(window, true);
    EXPECT_EQ(desktop.windowRect(window), (Rect{1920, 0, 4800, 1560}));
    desktop.setMaximized(window, false);
    EXPECT_EQ(desktop.windowRect(window), (Rect{1800, 100, 2800, 700}));

    // An empty list is ignored and the previous two screens stay.
    desktop.setScreens({});
    EXPECT_EQ(desktop.screens().size(), 2u) << "at least one screen stays";
}

} // namespace
} // namespace kavro::platform
