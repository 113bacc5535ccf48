/*
 * Checks NumberAndTimeLine, which joins an order number and a deal time into one line: a deal from
 * an earlier calendar day shows month and day with a day word, a same-day deal shows hours and
 * minutes elapsed, and text that is not a date passes through.
 */
#include "orders/deal_time.h"

#include "order_hosts.h"

#include <gtest/gtest.h>

using namespace kavro::orders;
using namespace Qt::StringLiterals;

namespace {

QDateTime at(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// Days count by calendar date, not by elapsed hours: 23:59 the evening before against 00:01 is two
// minutes apart yet reads as yesterday, and a year turn counts the same way.
TEST(NumberAndTimeLine, DayWords)
{
    const struct {
        const char16_t *deal;
        QDateTime now;
        const char16_t *line;
    } cases[] = {
        {u"2024-05-05 23:59:00", at(2024, 5, 6, 0, 1), u"编号:88 时间:05月05日(昨天)"},
        {u"2024-05-04 08:00:00", at(2024, 5, 6, 23, 0), u"编号:88 时间:05月04日(前天)"},
        {u"2024-05-03 08:00:00", at(2024, 5, 6, 0, 0), u"编号:88 时间:05月03日(3天前)"},
        {u"2023-12-31 22:00:00", at(2024, 1, 1, 1, 0), u"编号:88 时间:12月31日(昨天)"},
        {u"2023-01-09 22:00:00", at(2024, 1, 1, 1, 0), u"编号:88 时间:01月09日(357天前)"},
        // today: hours and minutes since the deal
        {u"2024-05-06 12:16:30", at(2024, 5, 6, 14, 21, 37), u"编号:88 时间:2小时5分钟前"},
        {u"2024-05-06 14:21:00", at(2024, 5, 6, 14, 21, 37), u"编号:88 时间:0小时0分钟前"},
        {u"2024-05-06 00:00", at(2024, 5, 6, 23, 59), u"编号:88 时间:23小时59分钟前"},
        // later today than now (a clock set back): never negative
        {u"2024-05-06 15:00:00", at(2024, 5, 6, 14, 0), u"编号:88 时间:0小时0分钟前"},
        // a deal in the future: no day word
        {u"2024-05-09 10:00:00", at(2024, 5, 6, 14, 0), u"编号:88 时间:05月09日()"},
        // not a date: shown as it stands
        {u"昨天下午", at(2024, 5, 6, 14, 0), u"编号:88 时间:昨天下午"},
        {u"", at(2024, 5, 6, 14, 0), u"编号:88 时间:"},
        {u" 2024-05-05 10:00:00 ", at(2024, 5, 6, 14, 0), u"编号:88 时间:05月05日(昨天)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NumberAndTimeLine(u"88"_s, QString::fromUtf16(c.deal), c.now), QString::fromUtf16(c.line))
            << QString::fromUtf16(c.deal).toStdString();
}

TEST(NumberAndTimeLine, FollowsTheClock)
{
    // fixedNow() is 2024-05-06 14:21:37
    EXPECT_EQ(NumberAndTimeLine(u"1"_s, u"2024-05-05 09:00:00"_s), u"编号:1 时间:05月05日(昨天)"_s);
    // The call without a now argument reads the pinned clock: 14:00 against 14:21:37 gives 0 hours
    // 21 minutes, with the seconds dropped.
    EXPECT_EQ(NumberAndTimeLine(u"1"_s, u"2024-05-06 14:00:00"_s), u"编号:1 时间:0小时21分钟前"_s);
}

} // namespace
