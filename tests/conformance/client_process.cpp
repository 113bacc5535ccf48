/*
 * Starts one substitute client process from the folder of the running test program, joined to it
 * by two anonymous pipes, and talks to it one command line at a time. send writes a joined line
 * and reads back one reply line through readLine, which keeps in m_pending any bytes that follow
 * the first newline so they serve the next reply. The destructor sends "quit", closes the write
 * pipe, waits up to five seconds and terminates the process otherwise. m_error keeps the text of
 * the latest failure for error().
 */
#include "client_process.h"

#include "imclient_win32/command_line.h"

namespace kavro::conformance {

namespace {

std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    // find_last_of gives npos when no separator is found; npos + 1 wraps to 0, so the folder is
    // empty and the program is looked for by bare name. For "C:\t\run.exe" the result is "C:\t\".
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

} // namespace

ClientProcess::ClientProcess()
{
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE childIn = nullptr;
    HANDLE childOut = nullptr;
    // Two pipes: the child reads childIn while this side writes m_toChild, and this side reads
    // m_fromChild while the child writes childOut. On failure m_process stays null, so running()
    // is false and send gives nothing.
    if (!CreatePipe(&childIn, &m_toChild, &inherit, 0) || !CreatePipe(&m_fromChild, &childOut, &inherit, 0)) {
        m_error = "no pipes for the client";
        return;
    }
    // Only the child's ends are inherited.
    SetHandleInformation(m_toChild, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(m_fromChild, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childIn;
    startup.hStdOutput = childOut;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    const std::wstring program = ProgramFolder() + L"AliIM.exe";
    std::wstring commandLine = L"\"" + program + L"\"";
    PROCESS_INFORMATION info{};
    // Handle inheritance must be on, or the pipe ends named in startup would not reach the child.
    if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                       &info)) {
        m_process = info.hProcess;
        CloseHandle(info.hThread);
    } else {
        m_error = "cannot start AliIM.exe beside this program (error " + std::to_string(GetLastError()) + ")";
    }
    // Closing this side's copies of the child's ends means ReadFile on m_fromChild reports end of
    // file once the child exits, instead of blocking.
    CloseHandle(childIn);
    CloseHandle(childOut);
}

ClientProcess::~ClientProcess()
{
    if (m_process) {
        send({"quit"});
        // Closing the write end gives the child end of input even if it ignores "quit"; nulling it
        // keeps the later close from closing it twice.
        CloseHandle(m_toChild);
        m_toChild = nullptr;
        if (WaitForSingleObject(m_process, 5000) != WAIT_OBJECT_0)
            TerminateProcess(m_process, 1);
        CloseHandle(m_process);
    }
    if (m_toChild)
        CloseHandle(m_toChild);
    if (m_fromChild)
        CloseHandle(m_fromChild);
}

std::optional<std::vector<std::string>> ClientProcess::send(const std::vector<std::string> &command)
{
    if (!m_process)
        return std::nullopt;
    const std::string line = simwin::JoinLine(command) + "\n";
    DWORD written = 0;
    if (!WriteFile(m_toChild, line.data(), static_cast<DWORD>(line.size()), &written, nullptr)) {
        m_error = "the client's input is closed";
        return std::nullopt;
    }
    std::vector<std::string> reply = simwin::SplitLine(readLine());
    // A dead channel makes readLine return an "error" line, so it fails here the same way as an
    // error reply.
    if (reply.front() != "ok") {
        m_error = command.front() + ": " + simwin::JoinLine(reply);
        return std::nullopt;
    }
    reply.erase(reply.begin());
    return reply;
}

std::string ClientProcess::readLine()
{
    for (;;) {
        const std::size_t end = m_pending.find('\n');
        if (end != std::string::npos) {
            std::string line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            return line;
        }
        char buffer[4096];
        DWORD got = 0;
        // A read of zero bytes means the child closed its end.
        if (!ReadFile(m_fromChild, buffer, sizeof(buffer), &got, nullptr) || got == 0)
            return "error\tthe client has gone";
        m_pending.append(buffer, got);
    }
}

} // namespace kavro::conformance
