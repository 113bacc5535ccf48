#pragma once
// A kavro-server process for tests, benchmarks and the demo: started on a free loopback
// port, its log written to a file, stopped with SIGTERM.
#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kavro::server::testing {

// How long a starting server may take to print its address.
inline std::chrono::milliseconds startTimeout{30000};

class ServerProcess {
public:
    ServerProcess() = default;
    ~ServerProcess() { stop(); }
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;

    // Starts program with args ("--port 0" and "--address 127.0.0.1" are added unless
    // given) and waits for its start-up line. Its standard error goes to logFile.
    bool start(const std::vector<std::string> &args, const std::filesystem::path &logFile,
               std::string *error = nullptr, const std::string &program = KAVRO_SERVER_PROGRAM);
    // SIGTERM and wait; the exit status (-1 when it was not running).
    int stop();
    bool running() const { return pid_ > 0; }

    int port() const { return port_; }
    // "http://127.0.0.1:PORT" (https when started with a certificate).
    const std::string &url() const { return url_; }

private:
    pid_t pid_ = -1;
    int stdoutFd_ = -1;
    int port_ = 0;
    std::string url_;
};

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs a program to its end (for --help, --version and bad command lines).
RunResult runProgram(const std::vector<std::string> &args, const std::string &program = KAVRO_SERVER_PROGRAM);

std::string readFile(const std::filesystem::path &file);

} // namespace kavro::server::testing
