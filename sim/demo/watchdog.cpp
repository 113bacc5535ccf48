/*
 * A thread started in the constructor waits up to the limit on m_stop. m_thread is declared last,
 * so the mutex, flag and text exist before it runs. The destructor sets m_stopping under the
 * mutex, wakes the thread and joins it. On expiry the thread prints the last activity and ends the
 * process.
 */
#include "demo/watchdog.h"

#include <cstdio>
#include <cstdlib>

namespace kavro::demo {

Watchdog::Watchdog(std::chrono::milliseconds limit, int exitCode)
    : m_thread([this, limit, exitCode] { watch(limit, exitCode); })
{
}

Watchdog::~Watchdog()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_stop.notify_all();
    m_thread.join();
}

void Watchdog::setActivity(std::string activity)
{
    std::lock_guard lock(m_mutex);
    m_activity = std::move(activity);
}

void Watchdog::watch(std::chrono::milliseconds limit, int exitCode)
{
    std::unique_lock lock(m_mutex);
    if (m_stop.wait_for(lock, limit, [this] { return m_stopping; }))
        return;
    std::fprintf(stderr, "time limit of %lld s reached during %s\n",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(limit).count()),
                 m_activity.empty() ? "start-up" : m_activity.c_str());
    std::fflush(stdout);
    std::fflush(stderr);
    // The GUI thread may be stuck anywhere: leave without running its destructors.
    std::_Exit(exitCode);
}

} // namespace kavro::demo
