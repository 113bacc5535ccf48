#pragma once
// The number-and-time line of an order view.
#include <QDateTime>
#include <QString>

namespace kavro::orders {

// The deal time as the sold-items page writes it ("2024-05-01 12:34:56", seconds or the
// time of day may be missing); invalid when it is no date.
QDateTime ParseDealTime(const QString &text);

// "编号:" + number + " 时间:" and then, by calendar days d from the deal date to today:
// d = 0: hours + "小时" + minutes + "分钟前" elapsed since the deal (never negative);
// otherwise "mm月dd日(" + day word + ")" with "昨天", "前天", "<d>天前", or nothing when the
// deal lies in the future. A deal time that is no date is shown as it stands.
QString NumberAndTimeLine(const QString &orderNum, const QString &dealTime, const QDateTime &now);
// The same against the clock seam's current time.
QString NumberAndTimeLine(const QString &orderNum, const QString &dealTime);

} // namespace kavro::orders
