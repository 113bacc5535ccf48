#pragma once
// Which orders a sold-items query lists: by buyer, status, title, order number, comment
// and complaint, newest first, only the signed-in shop's.
#include "shop_data.h"

#include <QHash>
#include <QList>
#include <QString>

namespace kavro::simweb {

struct SoldItemsQuery {
    QString buyer;     // "_fmt.q._0.b" or "buyerNick"
    QString title;     // "auctionTitle", part of an item title
    QString orderId;   // "bizOrderId"
    QString status;    // "auctionStatus" code; empty or "ALL": any
    QString comment;   // "commentStatus" code
    QString complaint; // "tradeDissension" code
};

SoldItemsQuery QueryFromParams(const QHash<QString, QString> &params);
QList<const SimOrder *> FindOrders(const ShopData &data, int shop, const SoldItemsQuery &query);

} // namespace kavro::simweb
