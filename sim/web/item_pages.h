#pragma once
// The substitute's logistics, tracking, trade snapshot, item, description and favourites
// replies, rendered from the data set with the markers the order module's pop-up panels
// read. Text only: the server encodes them (GBK, the tracking reply UTF-8).
#include "shop_data.h"
#include "sim_hosts.h"

#include <QString>

namespace kavro::simweb {

// The order's logistics page: the courier in plain text or inside a link, with the
// tracking number; "发货方式：无需物流"; or, before shipping, neither.
QString LogisticsHtml(const SimHosts &hosts, const SimOrder &order);

// The tracking service's "ok" reply with the order's route, newest entry first.
QString TrackingOkReply(const SimOrder &order, const QString &code);
// Its refusal, in the service's single-quoted form.
QString TrackingRefusal(const QString &status, const QString &message);

// Where the description script of an item lives on the description host.
QString DescriptionPath(const SimItem &item);
// The trade snapshot page of an item, in the item's snapshot form.
QString SnapshotHtml(const SimHosts &hosts, const SimOrder &order, const SimItem &item);
// The item's page: the description address in double quotes, the favourites item id.
QString ItemPageHtml(const SimHosts &hosts, const SimItem &item);
// The description script: "var desc='" + the description + "';" and a line end. The
// description has pictures, a link to another item (otherItemId), a link elsewhere, and a
// script that tries to read a local file and to open a window.
QString DescriptionScript(const SimHosts &hosts, const SimItem &item, const QString &otherItemId,
                          const QString &otherTitle);
// The add-to-favourites page.
QString FavouriteHtml(const SimItem *item);

} // namespace kavro::simweb
