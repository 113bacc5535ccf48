/*
 * Starts the server and other programs as child processes for tests. ServerProcess::start forks
 * and execs the server, filling in a port and address when none are given. It keeps the server's
 * stdout on a pipe and its stderr in a log file, and reads the first line to learn the port. stop
 * ends the child with SIGTERM, then SIGKILL after startTimeout, and clears all state. runProgram
 * runs a program to its end, collecting stdout and stderr separately. readFile returns a file's
 * bytes for use in error messages.
 */
#include "server_process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kavro::server::testing {

namespace {

// The pointers point into args, so args must outlive the returned vector and stay unchanged. The
// list ends with the null pointer that execv needs.
std::vector<char *> argvOf(std::vector<std::string> &args)
{
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

bool has(const std::vector<std::string> &args, std::string_view flag)
{
    return std::any_of(args.begin(), args.end(), [flag](const std::string &a) {
        // Matches the flag alone or with =value: for --port, "--port" and "--port=80" match but
        // "--portal" does not.
        return a == flag || (a.size() > flag.size() && a.starts_with(flag) && a[flag.size()] == '=');
    });
}

int waitExit(pid_t pid)
{
    int status = 0;
    // Retries when a signal interrupts the wait. Returns the exit code, 128 plus the signal
    // number, or -1 on any other wait failure.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
}

} // namespace

std::string readFile(const std::filesystem::path &file)
{
    // A missing or unreadable file gives an empty string.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool ServerProcess::start(const std::vector<std::string> &args, const std::filesystem::path &logFile,
                          std::string *error, const std::string &program)
{
    stop();
    std::vector<std::string> all{program};
    // Defaults go before the caller's arguments and only when the caller gave none, so by default
    // the server takes a free port on loopback.
    if (!has(args, "--port"))
        all.insert(all.end(), {"--port", "0"});
    if (!has(args, "--address"))
        all.insert(all.end(), {"--address", "127.0.0.1"});
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char *> argv = argvOf(all);
    const std::string log = logFile.string();

    int out[2];
    // Close-on-exec keeps both pipe ends out of the server; the dup2 below gives the server a
    // plain copy of the write end as its stdout.
    if (pipe2(out, O_CLOEXEC) != 0) {
        if (error)
            *error = "pipe failed";
        return false;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        const int logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (logFd < 0 || dup2(out[1], STDOUT_FILENO) < 0 || dup2(logFd, STDERR_FILENO) < 0)
            _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // The parent closes its write end so that reading sees end of file once the child exits or
    // closes stdout.
    close(out[1]);
    if (pid < 0) {
        close(out[0]);
        if (error)
            *error = "fork failed";
        return false;
    }
    pid_ = pid;
    stdoutFd_ = out[0];

    // The start-up line: "kavro-server listening on http://HOST:PORT".
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + startTimeout;
    // Reads until a newline arrives, the pipe ends, or startTimeout passes; whatever was read is
    // then checked as it is.
    while (line.find('\n') == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{stdoutFd_, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0)
            break;
        char buffer[256];
        const ssize_t n = read(stdoutFd_, buffer, sizeof buffer);
        if (n <= 0)
            break;
        line.append(buffer, size_t(n));
    }
    const std::string marker = "listening on ";
    const size_t at = line.find(marker);
    const size_t colon = at == std::string::npos ? std::string::npos : line.rfind(':');
    if (colon == std::string::npos || colon < at) {
        if (error)
            *error = "kavro-server did not start: " + readFile(logFile);
        stop();
        return false;
    }
    port_ = std::atoi(line.c_str() + colon + 1);
    const std::string scheme = line.substr(at + marker.size(), line.find("://", at) - at - marker.size());
    url_ = scheme + "://127.0.0.1:" + std::to_string(port_);
    return true;
}

int ServerProcess::stop()
{
    // Returns -1 when no child is running, so stop() can be called at any time, as start() does
    // first.
    if (pid_ <= 0)
        return -1;
    kill(pid_, SIGTERM);
    // A server that does not stop within the start time-out is killed, so a fault in
    // its shutdown fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + startTimeout;
    int code = -1;
    for (;;) {
        int status = 0;
        // Checks without blocking every 5 ms so the deadline can be tested between tries.
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        // Any wait failure other than an interruption ends the loop with code -1.
        if (done < 0 && errno != EINTR)
            break;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid_, SIGKILL);
            code = waitExit(pid_);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
    // The stdout pipe is closed only after the child is gone.
    if (stdoutFd_ >= 0)
        close(stdoutFd_);
    stdoutFd_ = -1;
    port_ = 0;
    url_.clear();
    return code;
}

RunResult runProgram(const std::vector<std::string> &args, const std::string &program)
{
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char *> argv = argvOf(all);
    int out[2], err[2];
    RunResult result;
    // When a pipe cannot be made, the default result is returned without running the program.
    if (pipe2(out, O_CLOEXEC) != 0)
        return result;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return result;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        if (dup2(out[1], STDOUT_FILENO) < 0 || dup2(err[1], STDERR_FILENO) < 0)
            _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    // Both pipes are read together so neither can fill up and stall the program.
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    // fds[i] fills sinks[i]: stdout into out, stderr into err.
    std::string *sinks[2] = {&result.out, &result.err};
    int open = 2;
    // Each poll waits up to startTimeout for new output, so only a silence that long ends the loop
    // early. A failed fork skips the loop entirely.
    while (pid > 0 && open > 0 && poll(fds, 2, int(startTimeout.count())) > 0) {
        for (int i = 0; i < 2; ++i) {
            // POLLHUP is handled too, so a closed pipe is read to its end of file and then counted
            // as closed.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, size_t(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd &p : fds) {
        if (p.fd >= 0)
            close(p.fd);
    }
    // Still open after the time-out: the program did not end (a server that started
    // when it should have refused); stop it rather than wait forever.
    if (pid > 0 && open > 0)
        kill(pid, SIGKILL);
    // Without a successful fork there is no child to wait for, and exitCode keeps the value
    // RunResult starts with.
    if (pid > 0)
        result.exitCode = waitExit(pid);
    return result;
}

} // namespace kavro::server::testing
