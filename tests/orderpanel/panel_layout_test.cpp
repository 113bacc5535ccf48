// Where the sign-in panel's parts and an order view's header line go.
#include "orders/panel/panel_layout.h"

#include <gtest/gtest.h>

using namespace kavro::orders;

TEST(TwipsToPixels, NearestPixel)
{
    struct Case {
        int twips, pixels;
    };
    for (const Case c : {Case{0, 0}, {7, 0}, {8, 1}, {15, 1}, {4600, 307}, {8055, 537}})
        EXPECT_EQ(TwipsToPixels(c.twips), c.pixels) << c.twips;
}

TEST(SignInPanelLayout, StacksTheBrowserNoticeAndBottomLine)
{
    struct Case {
        int lineSpacing;
        SignInLayout expected;
    };
    // Title band 26, browser 4600 twips (307 px), 4 px gap, two notice lines, the bottom
    // line, 6 px margin.
    const Case cases[] = {
        {16, {26, 307, 337, 32, 369, 16, 391}},
        {19, {26, 307, 337, 38, 375, 19, 400}},
        {22, {26, 307, 337, 44, 381, 22, 409}},
    };
    for (const Case &c : cases) {
        const SignInLayout l = SignInPanelLayout(c.lineSpacing);
        EXPECT_EQ(l, c.expected) << c.lineSpacing;
        // Nothing is cut: the bottom line ends inside the panel.
        EXPECT_LE(l.bottomLineTop + l.bottomLineHeight, l.height) << c.lineSpacing;
        EXPECT_EQ(l.noticeTop, l.browserTop + l.browserHeight + kSignInGap);
    }
}

TEST(OrderHeaderLayout, LineAndBadgeWholeNickTakesTheRest)
{
    struct Case {
        const char *name;
        HeaderInput in;
        HeaderLayout expected;
    };
    const Case cases[] = {
        // Short texts: everything at its own width, one after the other.
        {"short", {537, 150, 30, 60, 40, 67}, {6, 152, 164, 105, 277, 42, 321, 343, 466, 30, 88}},
        // A long line (19-digit number, "(5天前)"): the badge moves right, the nick keeps
        // its width while there is room.
        {"long line", {537, 250, 30, 60, 40, 67}, {6, 252, 264, 105, 377, 42, 421, 443, 466, 30, 88}},
        // Long line and long nick: the nick is cut so that its icons end inside the view.
        {"long nick", {537, 250, 30, 60, 120, 67}, {6, 252, 264, 105, 377, 116, 495, 517, 466, 30, 88}},
        // No room at all: the nick gets none, the line and badge still show whole.
        {"no room", {400, 250, 30, 60, 40, 67}, {6, 252, 264, 105, 377, 0, 379, 401, 329, 30, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HeaderLayout l = OrderHeaderLayout(c.in);
        EXPECT_EQ(l, c.expected);
        EXPECT_GE(l.numberTimeWidth, c.in.numberTimeText);
        EXPECT_GE(l.badgeLeft, l.numberTimeLeft + l.numberTimeWidth);
        EXPECT_GE(l.badgeWidth, c.in.priceText + c.in.postageText);
        EXPECT_GE(l.nickLeft, l.badgeLeft + l.badgeWidth);
        if (c.in.viewWidth >= 537) {
            EXPECT_LE(l.openLeft + kHeaderIcon, c.in.viewWidth - kHeaderRightMargin);
            // The IM icon stays right of the status text and inside the view.
            EXPECT_GE(l.imLeft, kStatusLeft + l.statusWidth);
            EXPECT_LE(l.imLeft + c.in.imIconWidth, c.in.viewWidth);
        }
    }
}
