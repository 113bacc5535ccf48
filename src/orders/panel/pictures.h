#pragma once
// The order panel's pictures, drawn rather than shipped.
#include <QPixmap>

namespace kavro::orders {

// Tool bar buttons (24 pixels), in the tool bar's order.
enum class ToolPicture {
    Recent,
    NotPaid,
    Closed,
    InTransit,
    Refunding,
    CurrentCustomer,
    Advanced,
    AdvancedOpen,
    More
};
QPixmap toolPicture(ToolPicture which);

// Small icons (16 pixels unless said otherwise).
enum class IconPicture {
    Search,
    Clear,
    SearchBuyer,
    OpenInBrowser,
    CreditCard,
    Mobile,
    Address,
    Message,
    Close,
    Reset
};
QPixmap iconPicture(IconPicture which);

// The IM icon: one image of two 67 × 18 halves side by side, online first.
QPixmap imStatusStrip();
inline constexpr int kImIconWidth = 67;
inline constexpr int kImIconHeight = 18;

// The memo flags 0 to 5: 12 × 12 cells side by side; flag n is the cell at 12 × n.
QPixmap flagStrip();
inline constexpr int kFlagCell = 12;

// The action window's title picture (its grip) for a width in pixels.
QPixmap actionTitlePicture(int width, const QString &title);

} // namespace kavro::orders
