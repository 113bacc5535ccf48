#pragma once
// Where the parts of the sign-in panel and of an order view's header line go, in logical
// pixels, from the sizes the widgets measure. Plain arithmetic, so that what must stay in
// sight (the sign-in panel's bottom line, the whole number-and-time line) is checked
// without windows.

namespace kavro::orders {

// --- sign-in panel ---
struct SignInLayout {
    int browserTop = 0;
    int browserHeight = 0;
    int noticeTop = 0;
    int noticeHeight = 0;
    // "查看", the link "使用协议" and the status line share this line.
    int bottomLineTop = 0;
    int bottomLineHeight = 0;
    // The panel's height: the bottom line and a margin below it.
    int height = 0;
    bool operator==(const SignInLayout &) const = default;
};

inline constexpr int kSignInTitleHeight = 26;
inline constexpr int kSignInBrowserTwips = 4600;
inline constexpr int kSignInGap = 4;
inline constexpr int kSignInBottomMargin = 6;
inline constexpr int kSignInNoticeLines = 2;

// Twips to logical pixels, nearest (15 twips to the pixel).
int TwipsToPixels(int twips);

// lineHeight: the height of one text line of the panel. The notice keeps two lines, so it fits
// when the panel is narrower than the order panel's width.
SignInLayout SignInPanelLayout(int lineHeight);

// --- order view header line ---
struct HeaderInput {
    int viewWidth = 0;
    int numberTimeText = 0; // advance of the number-and-time text
    int priceText = 0;      // advance of the price (bold)
    int postageText = 0;    // advance of the postage
    int nickText = 0;       // advance of the buyer nick (bold)
    int imIconWidth = 0;
};

struct HeaderLayout {
    int numberTimeLeft = 0, numberTimeWidth = 0;
    int badgeLeft = 0, badgeWidth = 0;
    int nickLeft = 0, nickWidth = 0;
    int searchLeft = 0, openLeft = 0;
    // The IM icon stands in the status column, at the view's right edge beside the status.
    int imLeft = 0, imTop = 0;
    // The status text ends before the IM icon.
    int statusWidth = 0;
    bool operator==(const HeaderLayout &) const = default;
};

inline constexpr int kHeaderLeft = 6;
// The status column right of the item rows: status text at its top.
inline constexpr int kStatusLeft = 372;
inline constexpr int kStatusTop = 32;
inline constexpr int kHeaderIcon = 16;
inline constexpr int kHeaderRightMargin = 4;
// Inside the badge: the price, then the postage after a small gap.
inline constexpr int kBadgePadding = 6;
inline constexpr int kBadgeInnerGap = 3;

// The header band holds the number-and-time line and the badge, always whole, one after
// the other, then the nick with the search and open icons; the nick takes what is left
// and is cut when it is longer. The band is too narrow for the IM icon as well, so that
// goes to the status column's top right.
HeaderLayout OrderHeaderLayout(const HeaderInput &in);

} // namespace kavro::orders
