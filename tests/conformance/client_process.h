#pragma once
// One Win32 substitute client process ("AliIM.exe" beside this program) and its command
// channel: a command line in, a reply line out (see imclient_win32/command_line.h).
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace kavro::conformance {

class ClientProcess {
public:
    ClientProcess();
    // Asks the client to quit and waits for it; ends it when it does not.
    ~ClientProcess();
    ClientProcess(const ClientProcess &) = delete;
    ClientProcess &operator=(const ClientProcess &) = delete;

    bool running() const { return m_process != nullptr; }
    // The reply's values after "ok"; nothing on "error" or a broken channel (see error()).
    std::optional<std::vector<std::string>> send(const std::vector<std::string> &command);
    const std::string &error() const { return m_error; }

private:
    std::string readLine();

    HANDLE m_process = nullptr;
    HANDLE m_toChild = nullptr;
    HANDLE m_fromChild = nullptr;
    std::string m_pending;
    std::string m_error;
};

} // namespace kavro::conformance
