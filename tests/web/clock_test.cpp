/*
 * Checks that Clock's text helpers all take their time from Clock::now, which setNowForTest pins
 * to a fixed value and nullopt sets back to the system clock. The fixture's TearDown always resets
 * it so a pinned time cannot carry into later tests.
 */
#include "web/clock.h"

#include <gtest/gtest.h>

using kavro::web::Clock;

namespace {

class ClockTest : public testing::Test
{
protected:
    void TearDown() override { Clock::setNowForTest(std::nullopt); }
};

TEST_F(ClockTest, FixedTimeDrivesEveryText)
{
    const QDateTime fixed(QDate(2026, 12, 12), QTime(14, 21, 37));
    Clock::setNowForTest(fixed);
    EXPECT_EQ(Clock::now(), fixed);
    EXPECT_TRUE(Clock::dateText().contains(u"2026")) << Clock::dateText().toStdString();
    EXPECT_TRUE(Clock::timeText().contains(u"21:37")) << Clock::timeText().toStdString();
    // dateTimeText is dateText and timeText joined by a single space.
    EXPECT_EQ(Clock::dateTimeText(), Clock::dateText() + u' ' + Clock::timeText());
}

TEST_F(ClockTest, TimeTextIsTheTimeOfDayWithoutAZone)
{
    const QDateTime fixed(QDate(2026, 12, 12), QTime(9, 5, 7));
    Clock::setNowForTest(fixed);
    const QString zone = fixed.timeZoneAbbreviation();
    // The zone abbreviation must be non-empty, or the check below that it is absent would prove
    // nothing.
    ASSERT_FALSE(zone.isEmpty());
    EXPECT_FALSE(Clock::timeText().contains(zone)) << Clock::timeText().toStdString();
    EXPECT_TRUE(Clock::timeText().contains(u"05:07")) << Clock::timeText().toStdString();
}

TEST_F(ClockTest, BackToRealTime)
{
    Clock::setNowForTest(QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
    Clock::setNowForTest(std::nullopt);
    // After the reset, now must be within a minute of the system clock, which leaves room for a
    // slow run.
    EXPECT_LE(qAbs(Clock::now().secsTo(QDateTime::currentDateTime())), 60);
}

} // namespace
