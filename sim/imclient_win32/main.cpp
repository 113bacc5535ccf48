// The Win32 substitute IM client. One process per signed-in account, driven through its
// standard input: one command per line (fields separated by tabs, see command_line.h),
// one reply line each on its standard output ("ok" and values, or "error" and why).
// The commands run on the window thread, so what a command did to the windows is done
// when its reply arrives. The process ends on "quit" or when its input closes.
#include "im_client.h"

#include "command_line.h"

#include <windows.h>
#include <ole2.h>

#include <thread>

namespace {

using namespace kavro::simwin;

constexpr UINT kRunCommand = WM_APP;
constexpr UINT kQuit = WM_APP + 1;

struct Job {
    std::vector<std::string> fields;
    std::string reply;
};

ImClient *g_client = nullptr;

LRESULT CALLBACK CommandProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kRunCommand) {
        Job *job = reinterpret_cast<Job *>(lParam);
        job->reply = g_client->execute(job->fields);
        return 0;
    }
    if (message == kQuit) {
        DestroyWindow(window);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void WriteLine(const std::string &line)
{
    const std::string out = line + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), out.data(), static_cast<DWORD>(out.size()), &written, nullptr);
}

// Reads command lines until "quit" or the end of the input.
void ReadCommands(HWND commands)
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    std::string pending;
    char buffer[4096];
    DWORD got = 0;
    bool quit = false;
    while (!quit && ReadFile(input, buffer, sizeof(buffer), &got, nullptr) && got > 0) {
        pending.append(buffer, got);
        for (std::size_t end; !quit && (end = pending.find('\n')) != std::string::npos;) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty())
                continue;
            Job job{SplitLine(line), {}};
            if (job.fields.front() == "quit") {
                quit = true;
                job.reply = "ok";
            } else if (job.fields.front() == "pageanswer") {
                // Answered here: the window thread may be the one waiting for it.
                job.reply = g_client->setPageAnswer(job.fields);
            } else {
                SendMessageW(commands, kRunCommand, 0, reinterpret_cast<LPARAM>(&job));
            }
            WriteLine(job.reply);
        }
    }
    ReleaseWaitingPages();
    PostMessageW(commands, kQuit, 0, 0);
}

} // namespace

int main()
{
    // The page documents are called on the window thread.
    CoInitialize(nullptr);
    // The page engine's type library stays loaded, as it is in the real client; without
    // it every document handed out would load and parse it again.
    ITypeLib *engineLibrary = nullptr;
    const GUID library = {0x3050F1C5, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
    if (FAILED(LoadRegTypeLib(library, 4, 0, 0, &engineLibrary)))
        engineLibrary = nullptr;
    int exitCode = 0;
    {
        ImClient client;
        g_client = &client;
        WNDCLASSEXW cls{};
        cls.cbSize = sizeof(cls);
        cls.lpfnWndProc = CommandProc;
        cls.hInstance = GetModuleHandleW(nullptr);
        cls.lpszClassName = L"KavroImClientCommands";
        RegisterClassExW(&cls);
        // A message-only window: no top-level enumeration sees it.
        const HWND commands =
            CreateWindowExW(0, cls.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, cls.hInstance, nullptr);
        std::thread reader(ReadCommands, commands);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        exitCode = static_cast<int>(msg.wParam);
        reader.join();
        g_client = nullptr;
    }
    if (engineLibrary)
        engineLibrary->Release();
    CoUninitialize();
    return exitCode;
}
