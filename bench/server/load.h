#pragma once
// Open-loop load: requests are due at a fixed rate whatever the answers take, and each
// one's latency counts from when it was due, so a slow server cannot hide its queue by
// slowing the senders down. Request k goes to client k % clients; a client sends its own
// requests one after another, as one seller would.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace kavro::server::bench {

// True when the request got the answer it should; why says what went wrong otherwise.
using Request = std::function<bool(int client, long sequence, std::string &why)>;

struct LoadResult {
    double rate = 0;     // offered, requests per second
    long sent = 0;
    long failed = 0;
    std::string firstFailure;
    std::vector<double> latencyMs; // sorted

    // Nearest-rank percentile (p in 0..100) of the latencies, failed requests included.
    double percentile(double p) const;
};

LoadResult runOpenLoop(int clients, double rate, std::chrono::milliseconds duration, const Request &request);

} // namespace kavro::server::bench
