#include "web/wait.h"

#include "support/http/run_task.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

using kavro::test::runTask;
using kavro::web::WaitMs;

namespace {

class WaitMsDuration : public testing::TestWithParam<int> {};

TEST_P(WaitMsDuration, WaitsAtLeastTheTimeAsked)
{
    const int ms = GetParam();
    QElapsedTimer elapsed;
    elapsed.start();
    runTask(WaitMs(ms));
    EXPECT_GE(elapsed.elapsed(), ms);
}

INSTANTIATE_TEST_SUITE_P(Table, WaitMsDuration, testing::Values(-5, 0, 1, 30, 120));

TEST(WaitMs, ReturnsToTheCallerAndLetsTimersRun)
{
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(10);

    QCoro::Task<> wait = WaitMs(150);
    // Not a nested blocking loop: the call comes back before the time has passed.
    EXPECT_FALSE(wait.isReady());
    runTask(std::move(wait));
    EXPECT_GE(ticks, 3);
}

TEST(WaitMs, GivesPendingEventsATurnEvenForZero)
{
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    runTask(WaitMs(0));
    EXPECT_TRUE(ran);
}

// A handler that runs during one wait can wait itself and finish first.
TEST(WaitMs, NestedWaitFromATimerFinishesInsideTheOuterWait)
{
    bool innerDone = false;
    QCoro::Task<> inner;
    QTimer::singleShot(20, [&] {
        inner = [](bool &done) -> QCoro::Task<> {
            co_await WaitMs(30);
            done = true;
        }(innerDone);
    });
    runTask(WaitMs(200));
    EXPECT_TRUE(innerDone);
}

} // namespace
