#pragma once
// Ends the process when a time limit passes, whatever the GUI thread is doing (waiting in
// the event loop or blocked in a call that never returns).
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace kavro::demo {

class Watchdog {
public:
    // On expiry it prints what was going on to standard error and exits with exitCode.
    Watchdog(std::chrono::milliseconds limit, int exitCode);
    ~Watchdog();
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

    // What the process is doing now, for the message.
    void setActivity(std::string activity);

private:
    void watch(std::chrono::milliseconds limit, int exitCode);

    std::mutex m_mutex;
    std::condition_variable m_stop;
    bool m_stopping = false;
    std::string m_activity;
    std::thread m_thread;
};

} // namespace kavro::demo
