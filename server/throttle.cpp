/*
 * Works out how long password checks stay refused. lockDelay turns a failure count into a full
 * wait, doubling past the free failures up to the ceiling. remainingLock measures that wait from
 * the last failure and gives zero once forgetAfter has passed.
 */
#include "throttle.h"

#include <algorithm>

namespace kavro::server {

std::chrono::milliseconds lockDelay(const ThrottlePolicy &policy, int freeFailures, int failures)
{
    // Negative free counts count as zero. For example, 5 free failures and 8 failures give an
    // excess of 3.
    const int excess = failures - std::max(freeFailures, 0);
    if (excess <= 0)
        return std::chrono::milliseconds(0);
    // Negative policy durations are treated as zero. A zero base then stays zero, because the loop
    // needs delay > 0.
    const std::int64_t base = std::max<std::int64_t>(policy.baseDelay.count(), 0);
    const std::int64_t ceiling = std::max<std::int64_t>(policy.maxDelay.count(), 0);
    std::int64_t delay = base;
    // Doubling stops at the ceiling long before the shift could overflow.
    for (int i = 1; i < excess && delay > 0 && delay < ceiling; ++i)
        delay *= 2;
    // With baseDelay 1000 and an excess of 3, the base doubles twice to 4000 ms. The min also caps
    // a base that already exceeds maxDelay.
    return std::chrono::milliseconds(std::min(delay, ceiling));
}

std::chrono::milliseconds remainingLock(const ThrottlePolicy &policy, int freeFailures, const FailureCount &count,
                                        std::int64_t nowMs)
{
    // A count whose last failure is forgetAfter or more in the past no longer locks anything.
    if (count.failures <= 0 || nowMs - count.lastFailureMs >= policy.forgetAfter.count())
        return std::chrono::milliseconds(0);
    // The wait runs from the last failure, so each new failure restarts it with a longer delay.
    const std::int64_t until = count.lastFailureMs + lockDelay(policy, freeFailures, count.failures).count();
    return std::chrono::milliseconds(std::max<std::int64_t>(until - nowMs, 0));
}

} // namespace kavro::server
