/*
 * Runs the open-loop load. One thread per client sleeps until each of its requests is due and
 * times the request from that moment. Each thread merges its latencies into the shared result
 * under a mutex. The result is then sorted so that percentile can index it.
 */
#include "load.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <thread>

namespace kavro::server::bench {

double LoadResult::percentile(double p) const
{
    if (latencyMs.empty())
        return 0;
    // Nearest rank: with 200 latencies, p = 99 gives rank 198, which is index 197. p = 0 is raised
    // to rank 1, the minimum.
    const auto rank = static_cast<size_t>(std::ceil(p / 100.0 * double(latencyMs.size())));
    return latencyMs[std::clamp<size_t>(rank, 1, latencyMs.size()) - 1];
}

LoadResult runOpenLoop(int clients, double rate, std::chrono::milliseconds duration, const Request &request)
{
    using Clock = std::chrono::steady_clock;
    // At least one request is sent. For example, 20 per second over 60000 ms gives 1200.
    const long total = std::max(1L, std::lround(rate * double(duration.count()) / 1000.0));
    // The first request is due 100 ms ahead, which gives the threads time to start.
    const auto start = Clock::now() + std::chrono::milliseconds(100);
    auto dueAt = [&](long k) {
        return start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(double(k) / rate));
    };

    LoadResult result;
    result.rate = rate;
    std::mutex mutex;
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            std::vector<double> mine;
            long failed = 0;
            std::string firstFailure;
            // Client c takes requests c, c + clients and so on. `sequence` counts only its own
            // requests.
            for (long k = c, sequence = 0; k < total; k += clients, ++sequence) {
                const auto due = dueAt(k);
                std::this_thread::sleep_until(due);
                std::string why;
                const bool ok = request(c, sequence, why);
                mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - due).count());
                if (!ok && failed++ == 0)
                    firstFailure = why;
            }
            std::lock_guard lock(mutex);
            result.latencyMs.insert(result.latencyMs.end(), mine.begin(), mine.end());
            result.sent += long(mine.size());
            result.failed += failed;
            // The first failure kept comes from whichever failing thread merged first.
            if (result.firstFailure.empty())
                result.firstFailure = firstFailure;
        });
    }
    for (std::thread &t : threads)
        t.join();
    std::sort(result.latencyMs.begin(), result.latencyMs.end());
    return result;
}

} // namespace kavro::server::bench
