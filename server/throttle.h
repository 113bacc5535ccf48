#pragma once
// Failed password checks slow further tries down: after a number of free failures every
// further one doubles the wait before the next check is allowed, up to a ceiling. Counts
// are kept per account and per client address, in the storage back end so that every
// instance sees the same ones; a count is forgotten some time after its last failure.
#include "storage.h"

#include <chrono>
#include <cstdint>

namespace kavro::server {

struct ThrottlePolicy {
    int accountFreeFailures = 5;
    // Many sellers may share one address (an office, a carrier's NAT).
    int addressFreeFailures = 20;
    std::chrono::milliseconds baseDelay{1000};
    std::chrono::milliseconds maxDelay{std::chrono::minutes(15)};
    std::chrono::milliseconds forgetAfter{std::chrono::hours(24)};
};

// How long checks stay refused after the given number of failures.
std::chrono::milliseconds lockDelay(const ThrottlePolicy &policy, int freeFailures, int failures);

// What is left of the wait at nowMs (zero when checks are allowed).
std::chrono::milliseconds remainingLock(const ThrottlePolicy &policy, int freeFailures, const FailureCount &count,
                                        std::int64_t nowMs);

} // namespace kavro::server
