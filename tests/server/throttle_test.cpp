/*
 * Checks the throttle arithmetic against a policy of 1 s base delay, 10 s ceiling and 100 s
 * forgetting time, with the number of free failures passed to each call.
 */
#include "server/throttle.h"

#include <gtest/gtest.h>

using namespace kavro::server;
using std::chrono::milliseconds;

namespace {

ThrottlePolicy policy()
{
    ThrottlePolicy p;
    p.baseDelay = milliseconds(1000);
    p.maxDelay = milliseconds(10'000);
    p.forgetAfter = milliseconds(100'000);
    return p;
}

TEST(LockDelay, DoublesAfterTheFreeFailuresUpToTheCeiling)
{
    const struct {
        int failures;
        long long ms;
    } cases[] = {{0, 0}, {3, 0}, {4, 1000}, {5, 2000}, {6, 4000}, {7, 8000}, {8, 10'000}, {1000, 10'000},
                 {2'000'000'000, 10'000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.failures);
        EXPECT_EQ(lockDelay(policy(), 3, c.failures).count(), c.ms);
    }
    EXPECT_EQ(lockDelay(policy(), 0, 1).count(), 1000);
}

TEST(RemainingLock, CountsFromTheLastFailureAndForgets)
{
    const FailureCount count{5, 50'000}; // two beyond three free: 2000 ms
    const struct {
        std::int64_t now;
        long long left;
    } cases[] = {{50'000, 2000}, {51'500, 500}, {51'999, 1}, {52'000, 0}, {149'999, 0}, {150'000, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.now);
        EXPECT_EQ(remainingLock(policy(), 3, count, c.now).count(), c.left);
    }
    EXPECT_EQ(remainingLock(policy(), 3, FailureCount{}, 0).count(), 0);
    // Long locks end when the count is forgotten.
    ThrottlePolicy p = policy();
    p.maxDelay = milliseconds(1'000'000);
    // Thirty failures would far exceed the 1,000,000 ms ceiling, yet the lock ends at 100000, when
    // the count whose last failure was at time 0 is forgotten.
    EXPECT_GT(remainingLock(p, 0, {30, 0}, 99'999).count(), 0);
    EXPECT_EQ(remainingLock(p, 0, {30, 0}, 100'000).count(), 0);
}

} // namespace
