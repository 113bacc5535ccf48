#pragma once
// The order panel's rules that are not drawing: how a status shows, what an action link
// does, the action window's sizes, the icon slots, the item row lines, the scrolling
// arithmetic. Sizes in twips unless the name says pixels.
#include <QString>

#include <optional>

namespace kavro::orders {

struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb &, const Rgb &) = default;
};

inline constexpr Rgb kLinkColour{51, 102, 204};
inline constexpr Rgb kBadgeColour{20, 63, 105};
inline constexpr Rgb kHeaderBandColour{229, 232, 237};
inline constexpr Rgb kFrameGrey{190, 190, 190};   // header line, picture frame, panel line
inline constexpr Rgb kBoxFrameGrey{133, 133, 133}; // frames of the pop-up panels' boxes
inline constexpr Rgb kPlaceholderGrey{128, 128, 128};
inline constexpr int kHeaderLinePixels = 23;

// --- status and action links ---
struct StatusStyle {
    Rgb colour;
    QString firstLink;  // empty: hidden
    QString secondLink; // empty: hidden
    friend bool operator==(const StatusStyle &, const StatusStyle &) = default;
};
// The style of a status text; nullopt for a status the table does not know, which leaves
// the links as they were (a fresh view shows FreshViewLinks).
std::optional<StatusStyle> StatusStyleFor(const QString &status);
StatusStyle FreshViewLinks();

struct LinkEffect {
    enum Kind { None, ActionWindow, Logistics };
    Kind kind = None;
    QString address; // ActionWindow: the page to open, the link text is the window title
    friend bool operator==(const LinkEffect &, const LinkEffect &) = default;
};
LinkEffect ActionLinkEffect(const QString &linkText, const QString &orderNum);

// The action window (Form2) by title: its size, and the browser inside its frame (pixels:
// left, top, and what is added to the frame's width and height).
struct ActionWindowLayout {
    int widthTwips = 0, heightTwips = 0;
    int browserLeft = 0, browserTop = 0, extraWidth = 0, extraHeight = 0;
    friend bool operator==(const ActionWindowLayout &, const ActionWindowLayout &) = default;
};
std::optional<ActionWindowLayout> ActionWindowLayoutFor(const QString &title);

// --- an order view ---
// Left edges (pixels) of the mobile and credit-card icons in their shared slot; nullopt
// when the icon is hidden.
struct IconSlots {
    std::optional<int> mobile;
    std::optional<int> card;
    friend bool operator==(const IconSlots &, const IconSlots &) = default;
};
IconSlots CardMobileSlots(bool creditCard, bool mobile);

// Item row lines.
QString NumberLabel(const QString &number); // "(" + number + ")"
bool ShowSku(const QString &sku);
bool ShowDiscount(const QString &youhui);      // neither empty nor "-"
bool ItemStatusInRed(const QString &zhuantai); // holds "已取消" or "退款"

// Stacking of views and rows.
inline constexpr int kOrderViewWidthTwips = 8055;
inline constexpr int kOrderViewGapTwips = 45;
inline constexpr int kItemRowFirstTopPixels = 28;
inline constexpr int kItemRowStepPixels = 87;
inline constexpr int kItemRowHeightPixels = 85;
inline constexpr int kItemRowWidthPixels = 361;
// Top of item row j (from 1) inside its order view.
int ItemRowTopPixels(int j);

// --- the panel ---
inline constexpr int kToolBarLineTwips = 525;
inline constexpr int kListTopTwips = 540;
inline constexpr int kAdvancedSearchGapTwips = 60;
inline constexpr int kMoreMenuLeftTwips = 4110;
inline constexpr int kQuickMemoLeftTwips = 330;
inline constexpr int kQuickMemoTopTwips = 420;
inline constexpr int kMoreMenuWatchMs = 30;

// The search box: the clear button shows for typed text; the search takes the box's text
// as it is (the placeholder itself when nothing was typed).
bool ShowSearchClearButton(const QString &boxText);

// Scrolling. The list's scroll range when it is taller than its area; 0 when it fits
// (scroll bar hidden).
int ScrollRange(int listHeight, int panelHeight, int visibleTop, int visibleHeight);
inline constexpr int kMinThumbTwips = 1000;
inline constexpr int kWheelStepTwips = 500;
int ThumbHeight(int trackHeight, int range);
// The list's offset for a thumb top (rounded).
int ScrollOffset(int thumbTop, int range, int trackHeight, int thumbHeight);
// The thumb top after one wheel notch (up: positive delta), kept inside the track.
int WheelThumbTop(int thumbTop, bool up, int trackHeight, int thumbHeight);

} // namespace kavro::orders
