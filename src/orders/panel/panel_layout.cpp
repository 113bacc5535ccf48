/*
 * Turns measured text advances and fixed constants into pixel positions, using plain integer
 * arithmetic with no widgets. SignInPanelLayout stacks the browser, the notice and the bottom line
 * from top to bottom. OrderHeaderLayout places the header parts from left to right, lets only the
 * nick shrink, and pins the IM icon to the right edge of the view.
 */
#include "orders/panel/panel_layout.h"

#include <algorithm>

namespace kavro::orders {

int TwipsToPixels(int twips)
{
    // Adding 7 before the truncating division rounds to the nearest pixel. For example, 4600 twips
    // gives 4607 / 15 = 307 (306.67 exactly), 22 gives 1 and 23 gives 2.
    return (twips + 7) / 15;
}

SignInLayout SignInPanelLayout(int lineHeight)
{
    SignInLayout l;
    l.browserTop = kSignInTitleHeight;
    l.browserHeight = TwipsToPixels(kSignInBrowserTwips);
    // With a line height of 16, the browser runs from 26 for 307 pixels, the notice starts at 337
    // and is 32 tall, the bottom line starts at 369, and the panel is 369 + 16 + 6 = 391 tall.
    l.noticeTop = l.browserTop + l.browserHeight + kSignInGap;
    l.noticeHeight = kSignInNoticeLines * lineHeight;
    l.bottomLineTop = l.noticeTop + l.noticeHeight;
    l.bottomLineHeight = lineHeight;
    l.height = l.bottomLineTop + l.bottomLineHeight + kSignInBottomMargin;
    return l;
}

HeaderLayout OrderHeaderLayout(const HeaderInput &in)
{
    constexpr int textSlack = 2; // antialiased glyph edges past the advance
    constexpr int afterLine = 6, afterBadge = 8, afterNick = 2, betweenIcons = 6;
    HeaderLayout l;
    l.numberTimeLeft = kHeaderLeft;
    l.numberTimeWidth = in.numberTimeText + textSlack;
    l.badgeLeft = l.numberTimeLeft + l.numberTimeWidth + afterLine;
    l.badgeWidth = kBadgePadding + in.priceText + kBadgeInnerGap + in.postageText + kBadgePadding;
    l.nickLeft = l.badgeLeft + l.badgeWidth + afterBadge;
    const int icons = afterNick + kHeaderIcon + betweenIcons + kHeaderIcon;
    // Room goes negative when the line and the badge already pass the icons' place.
    const int room = in.viewWidth - kHeaderRightMargin - icons - l.nickLeft;
    // The upper bound is kept at 0 or more because std::clamp requires lo <= hi. A narrow view
    // gives the nick width 0 instead of a negative width.
    l.nickWidth = std::clamp(in.nickText + textSlack, 0, std::max(0, room));
    l.searchLeft = l.nickLeft + l.nickWidth + afterNick;
    l.openLeft = l.searchLeft + kHeaderIcon + betweenIcons;
    l.imLeft = in.viewWidth - kHeaderRightMargin - in.imIconWidth;
    l.imTop = kStatusTop - 2;
    // Drops to 0 rather than below when the IM icon reaches into the status column's left edge.
    l.statusWidth = std::max(0, l.imLeft - betweenIcons - kStatusLeft);
    return l;
}

} // namespace kavro::orders
