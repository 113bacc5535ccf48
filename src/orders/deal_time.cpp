/*
 * Reads an order's deal time in a few fixed text formats and builds the "编号…时间" line. A deal on
 * the same calendar day is shown as hours and minutes ago; any other day is shown as month/day
 * with a relative day word. The two-argument overload takes the current time from the clock seam,
 * while the three-argument one takes "now" as a parameter.
 */
#include "deal_time.h"

#include "web/clock.h"

namespace kavro::orders {

namespace {

QString twoDigits(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

QString dayWord(qint64 days)
{
    if (days == 1)
        return QStringLiteral("昨天");
    if (days == 2)
        return QStringLiteral("前天");
    // A deal date after today gives days <= 0 and so falls through to an empty word, and the line
    // then ends in "()".
    if (days >= 3)
        return QString::number(days) + u"天前";
    return {};
}

} // namespace

QDateTime ParseDealTime(const QString &text)
{
    const QString t = text.trimmed();
    // The formats are tried in this order and the first valid parse wins; a bare date with no time
    // is handled after the loop and becomes midnight.
    for (const QStringView format :
         {u"yyyy-MM-dd HH:mm:ss", u"yyyy-MM-dd HH:mm", u"yyyy-MM-dd H:mm:ss", u"yyyy/M/d H:mm:ss", u"yyyy/M/d H:mm"}) {
        const QDateTime at = QDateTime::fromString(t, format.toString());
        if (at.isValid())
            return at;
    }
    const QDate day = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (day.isValid())
        return QDateTime(day, QTime(0, 0));
    return {};
}

QString NumberAndTimeLine(const QString &orderNum, const QString &dealTime, const QDateTime &now)
{
    const QString head = u"编号:" + orderNum + u" 时间:";
    const QDateTime deal = ParseDealTime(dealTime);
    if (!deal.isValid())
        return head + dealTime;
    const qint64 days = deal.date().daysTo(now.date());
    if (days == 0) {
        // Clamping makes a deal later today read "0小时0分钟前". For example, 12:00 to 14:35 is 155
        // minutes, which gives "2小时35分钟前".
        const qint64 minutes = qMax<qint64>(0, deal.secsTo(now)) / 60;
        return head + QString::number(minutes / 60) + u"小时" + QString::number(minutes % 60) + u"分钟前";
    }
    // For example, a deal on 2024-05-01 seen on 2024-05-03 gives days 2 and "05月01日(前天)".
    return head + twoDigits(deal.date().month()) + u"月" + twoDigits(deal.date().day()) + u"日(" + dayWord(days)
        + u")";
}

QString NumberAndTimeLine(const QString &orderNum, const QString &dealTime)
{
    return NumberAndTimeLine(orderNum, dealTime, web::Clock::now());
}

} // namespace kavro::orders
