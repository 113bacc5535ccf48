#pragma once
// Reading the sold-items page: order blocks, their item rows, the form token, and the IM
// status service's reply. Plain text search for fixed markers; a missing marker gives an
// empty field and the next field is read all the same.
#include "order_records.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace kavro::orders {

// What a fetched sold-items page means for the list, in the order the checks run.
enum class ListOutcome {
    NoMatch,     // the page says "没有符合条件的宝贝" (wins even over order blocks)
    ReAuthorise, // empty page: time-out or refusal, the sign-in is lost
    NoContent,   // no list section (for example a sign-in page): "无内容"
    Orders,      // the list section, possibly without any order
};

struct SoldItemsPage {
    QString TbToken; // replaces the module's token whatever the outcome
    ListOutcome outcome = ListOutcome::NoContent;
    QList<Order> orders; // page order
};

SoldItemsPage ParseSoldItemsPage(QStringView page);

// One order block (the text after an `id="order` marker); its items included.
Order ParseOrderBlock(QStringView block);
// The item rows of one order block, numbered in page order.
QList<OrderChild> ParseListItems(QStringView block);

// The buyers' online states, in the order of the nicks asked for: value k belongs to order
// k. An empty or unreadable reply gives no value at all.
QList<bool> ParseOnlineStatus(QStringView reply);
// The nicks to ask the status service about, one per order (empty nicks keep their place).
QStringList OnlineStatusNicks(const QList<Order> &orders);
// Writes the values into the orders; orders without a value keep theirs.
void ApplyOnlineStatus(QList<Order> &orders, const QList<bool> &online);

} // namespace kavro::orders
