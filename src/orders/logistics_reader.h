#pragma once
// The logistics of one order: the courier and tracking number read from the marketplace's
// logistics page, the express-tracking service's courier codes, its query address, and
// the route lines of its reply. Pure text work; the panel fetches and shows.
#include "order_urls.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace kavro::orders {

namespace texts {
inline constexpr QStringView kLogisticsWaiting = u"  物流详情获取中,稍等."; // after "编号:" + number
inline constexpr QStringView kNoShipping = u"  无需物流";                   // after "编号:" + number
inline constexpr QStringView kCourierUnsupported = u"暂时不支持这个快递公司,请反馈给客服,以便之后添加。";
inline constexpr QStringView kLogisticsSendTip = u"将订单信息和物流信息转发到旺旺";
} // namespace texts

// What an order's logistics page says.
struct LogisticsPage {
    bool noShipping = false; // "发货方式：无需物流": nothing more is read
    QString Danhao;          // tracking number
    QString KuaidiName;      // courier name
    friend bool operator==(const LogisticsPage &, const LogisticsPage &) = default;
};
LogisticsPage ReadLogisticsPage(const QString &page);

// The tracking service's code of a courier name as the marketplace writes it (compared
// exactly); empty when the service does not know the courier.
QString CourierCode(const QString &courierName);

// The header line of the panel.
QString LogisticsWaitingHeader(const QString &orderNum);
QString NoShippingHeader(const QString &orderNum);
QString LogisticsHeader(const QString &orderNum, const QString &courierName, const QString &trackingNumber);

// The tracking query for a courier code. The tracking number comes from a page, so it
// travels form-encoded: letters and digits as they are, nothing that could end the value.
QString TrackingQueryUrl(const QString &code, const QString &trackingNumber);
// Host = TrackingHost, Referer = its "/frame/app/index2.html".
FetchHeaders TrackingFetchHeaders();

// The route lines of a tracking reply: one "time  context" line per entry of an "ok"
// reply, in reply order; otherwise the one line "错误:" + status + " " + message of the
// service's single-quoted refusal (an empty reply gives "错误: ").
QStringList RouteLines(const QString &reply);

// What the send button puts into the chat: the header, then every route line from the
// second on, each after CR LF.
QString LogisticsChatText(const QString &header, const QStringList &routeLines);

} // namespace kavro::orders
