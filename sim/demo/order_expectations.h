#pragma once
// What the order panel must show for a buyer, worked out from the substitute
// marketplace's data on its own (not from the order module), so the tour checks the
// panel against the shop rather than against itself.
#include "sim/web/shop_data.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kavro::demo {

// How an order's status shows: its colour and the two action links (empty: hidden).
struct StatusLook {
    QColor colour;
    QString firstLink;
    QString secondLink;
};
// The look of a status text the panel knows; none for any other text.
std::optional<StatusLook> ExpectedStatusLook(const QString &status);

// What one order view must show.
struct ExpectedOrder {
    QString orderNum;
    QString status;
    StatusLook look;
    QString total;
    QStringList itemTitles;
    QString flag;         // the memo flag's number; empty when the page shows none
    bool online = false;  // the buyer's online state
    QString addressLine;  // the delivery address as the shop keeps it
};

// The shop's orders of that buyer, newest first, as the sold-items page lists them.
QList<ExpectedOrder> ExpectedBuyerOrders(const simweb::ShopData &data, int shop, const QString &buyer);

// What an order view showed, read off its widgets.
struct ShownOrder {
    QString numberLine; // the number-and-time line
    QString status;
    QColor statusInk;   // the colour its text is drawn in
    QString firstLink;  // empty when hidden
    QString secondLink;
    QString price;      // the badge's price
    QStringList itemTitles;
    int imState = -1;   // -1 none yet, 1 online, 0 offline
    QString flag;        // the memo flag the view was given
    bool flagShown = false;
    QString addressText; // the address the view would send
};

// Empty when the view shows the order as expected; otherwise what is off.
QString ShownOrderProblem(const ShownOrder &shown, const ExpectedOrder &expected);

// The colour text is drawn in on a picture of it: the pixel farthest from the
// background (the top-left pixel). Anti-aliased edges lie between the two; a stroke's
// middle is the ink itself.
QColor InkColour(const QImage &image);
// Colours within a small distance on each channel (screens and anti-aliasing differ).
bool SameColour(const QColor &a, const QColor &b);

// The text the address icon puts into the chat for an order's address text.
QString AddressCheckText(const QString &addressText);
// The input box's text with every line break as CR LF, to compare texts that crossed the
// client's input box (which may keep LF or CR LF).
QString WithCrLf(QString text);

} // namespace kavro::demo
