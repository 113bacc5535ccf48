// The conformance suite on the Windows back end: the window manager of Windows (under
// Wine here) with the Win32 substitute client, one "AliIM.exe" per account beside this
// program, driven through its command channel.
#include "backend.h"

#include "client_process.h"
#include "conformance_test.h"
#include "imclient_win32/command_line.h"
#include "platform/win32/code_page_936.h"
#include "platform/win32/win32_desktop.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <map>

namespace kavro::conformance {
namespace {

using simwin::FromUtf8;
using simwin::JoinLine;
using simwin::SplitLine;
using simwin::ToUtf8;

// Commands to the client travel as UTF-8. The reinterpret relies on wchar_t being 16 bits wide, as
// it is on Windows.
std::string Utf8Of(const std::u16string &text)
{
    return ToUtf8(std::wstring_view(reinterpret_cast<const wchar_t *>(text.data()), text.size()));
}

// Reads a decimal handle from a reply word; text with no leading digits gives 0.
platform::Hwnd Number(const std::string &text)
{
    return static_cast<platform::Hwnd>(std::strtoul(text.c_str(), nullptr, 10));
}

// Keeps one ClientProcess per account and sends each call as a list of words, reading back a list
// of strings. Any failure records a test failure and yields an empty reply, so handles fall back
// to 0 and structures to their defaults.
class Win32ClientDriver final : public ImClientDriver {
public:
    // Signing in again reuses the account's process, and the first sign-in starts one. The reply's
    // first word is the process id, or 0 when the reply is empty.
    platform::Pid signIn(const std::u16string &account) override
    {
        auto &process = m_accounts[account];
        if (!process)
            process = std::make_unique<ClientProcess>();
        const std::vector<std::string> reply = checked(*process, {"signin", Utf8Of(account)});
        return reply.empty() ? 0 : Number(reply[0]);
    }
    // Erasing the entry destroys the account's ClientProcess; later commands for the account fail
    // as not signed in.
    void signOut(const std::u16string &account) override { m_accounts.erase(account); }
    platform::Hwnd mainWindow(const std::u16string &account) override
    {
        // The "handles" reply gives the main window first, then the workbench, input box, tab host
        // and tab control in the Workbench field order used below.
        const std::vector<std::string> reply = send(account, {"handles"});
        return reply.size() > 0 ? Number(reply[0]) : 0;
    }
    platform::Hwnd openWorkbench(const std::u16string &account) override { return first(send(account, {"open"})); }
    void closeWorkbench(const std::u16string &account) override { send(account, {"close"}); }
    Workbench workbench(const std::u16string &account) override
    {
        const std::vector<std::string> reply = send(account, {"handles"});
        // With fewer than five words in the reply, the workbench and all its parts are 0.
        if (reply.size() < 5)
            return {};
        return {Number(reply[1]), Number(reply[2]), Number(reply[3]), Number(reply[4])};
    }
    platform::Hwnd addChat(const std::u16string &account, const std::u16string &buyer) override
    {
        return first(send(account, {"chat", Utf8Of(buyer)}));
    }
    platform::Hwnd pageWindow(const std::u16string &account, const std::u16string &buyer) override
    {
        return first(send(account, {"page", Utf8Of(buyer)}));
    }
    void showChat(const std::u16string &account, const std::u16string &buyer) override
    {
        send(account, {"show", Utf8Of(buyer)});
    }
    void closeChat(const std::u16string &account, const std::u16string &buyer) override
    {
        send(account, {"closechat", Utf8Of(buyer)});
    }
    void post(const std::u16string &account, const std::u16string &buyer, bool fromSeller,
              const std::u16string &time, const std::u16string &text) override
    {
        send(account, {"post", Utf8Of(buyer), fromSeller ? "1" : "0", Utf8Of(time), Utf8Of(text)});
    }
    void setPageAnswer(const std::u16string &account, const std::u16string &buyer, Answer answer, int delayMs,
                       Stage stage) override
    {
        // delayMs is sent with every mode, and the stage is sent as "document" or "message".
        const char *mode = answer == Answer::Never ? "never" : answer == Answer::Delayed ? "after" : "immediate";
        send(account, {"pageanswer", Utf8Of(buyer), mode, std::to_string(delayMs),
                       stage == Stage::Document ? "document" : "message"});
    }
    void type(const std::u16string &account, const std::u16string &text) override
    {
        send(account, {"type", Utf8Of(text)});
    }
    Input input(const std::u16string &account) override
    {
        // The reply holds the UTF-8 text, then the selection start and end as decimals, used as
        // the client gives them; atoi turns a malformed number into 0.
        const std::vector<std::string> reply = send(account, {"input"});
        if (reply.size() < 3)
            return {};
        const std::wstring text = FromUtf8(reply[0]);
        return {std::u16string(reinterpret_cast<const char16_t *>(text.data()), text.size()),
                std::atoi(reply[1].c_str()), std::atoi(reply[2].c_str())};
    }
    void setGeometry(const std::u16string &account, const platform::Rect &r) override
    {
        // The edges are sent as left, top, right and bottom, not as a size.
        send(account, {"geometry", std::to_string(r.left), std::to_string(r.top), std::to_string(r.right),
                       std::to_string(r.bottom)});
    }
    void setMaximized(const std::u16string &account, bool maximized) override
    {
        send(account, {"maximize", maximized ? "1" : "0"});
    }
    void setEnabled(const std::u16string &account, bool enabled) override
    {
        send(account, {"enable", enabled ? "1" : "0"});
    }
    void activateWorkbench(const std::u16string &account) override { send(account, {"activate"}); }
    void activateMainWindow(const std::u16string &account) override { send(account, {"foreground"}); }
    void setCursorPos(platform::Point point) override
    {
        // The cursor is shared by the whole system, so any client process can move it.
        checked(anyProcess(), {"cursor", std::to_string(point.x), std::to_string(point.y)});
    }
    void setKeyDown(int virtualKey, bool down) override
    {
        // A key is the system's input, whichever program has the focus: it goes into the
        // input stream from here. (Under Wine 8, input sent from inside the client's
        // command handler never reaches the key state.)
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = static_cast<WORD>(virtualKey);
        input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
        // SendInput returns the number of events it queued; anything other than 1 is recorded as a
        // failure without stopping the test.
        EXPECT_EQ(SendInput(1, &input, sizeof(input)), 1u);
    }

private:
    static platform::Hwnd first(const std::vector<std::string> &reply)
    {
        return reply.empty() ? 0 : Number(reply[0]);
    }
    // Requires a prior signIn for the account; without one, the call fails the test and returns an
    // empty reply.
    std::vector<std::string> send(const std::u16string &account, const std::vector<std::string> &command)
    {
        const auto it = m_accounts.find(account);
        if (it == m_accounts.end()) {
            ADD_FAILURE() << "not signed in: " << Utf8(account);
            return {};
        }
        return checked(*it->second, command);
    }
    // Fails the test on a process that is not running or a command that gets no reply; both cases
    // return an empty reply.
    static std::vector<std::string> checked(ClientProcess &process, const std::vector<std::string> &command)
    {
        if (!process.running()) {
            ADD_FAILURE() << process.error();
            return {};
        }
        std::optional<std::vector<std::string>> reply = process.send(command);
        if (!reply) {
            ADD_FAILURE() << "client command " << process.error();
            return {};
        }
        return *reply;
    }
    ClientProcess &anyProcess()
    {
        // With no accounts, this starts a process under the name "mouse", which then stays in the
        // map like a signed-in account. Otherwise the first account in key order is used.
        if (m_accounts.empty())
            m_accounts[u"mouse"] = std::make_unique<ClientProcess>();
        return *m_accounts.begin()->second;
    }

    // An ordered map, so the process that anyProcess picks is the same on every run.
    std::map<std::u16string, std::unique_ptr<ClientProcess>> m_accounts;
};

// Decodes with the same code page 936 converter that toAnsi encodes with, so text crosses both
// ways in one code page whatever the system code page is.
class Win936Decoder final : public bridge::core::AnsiDecoder {
public:
    std::u16string fromAnsi(std::string_view bytes) const override { return platform::win32::FromCodePage936(bytes); }
};

// Registers the Win32 desktop as the platform's global desktop for its lifetime. Each driver it
// hands out starts with no processes; they start at sign-in.
class Win32Backend final : public Backend {
public:
    Win32Backend() { platform::setDesktop(&m_desktop); }
    ~Win32Backend() override { platform::setDesktop(nullptr); }

    const char *name() const override { return "win32"; }
    platform::Desktop &desktop() override { return m_desktop; }
    std::unique_ptr<ImClientDriver> startClient() override { return std::make_unique<Win32ClientDriver>(); }
    std::string toAnsi(std::u16string_view text) const override { return platform::win32::ToCodePage936(text); }
    const bridge::core::AnsiDecoder &decoder() const override { return m_decoder; }
    // This program is not DPI-aware: the window manager's pixels are ours.
    platform::ScreenMap screens() const override { return {}; }

private:
    platform::Win32Desktop m_desktop;
    Win936Decoder m_decoder;
};

// Set by main before the warm-up environment runs, which reads the desktop through it.
Win32Backend *g_backend = nullptr;

// The first document a process reads under Wine takes about 1.5 s (the marshalling
// machinery is loaded on both sides), beyond the 1000 ms every later request is held to.
// One request with a long wait comes before anything is measured.
class WarmUp final : public ::testing::Environment {
public:
    // Uses its own driver and account, whose processes go away when this function returns. The
    // request waits up to 20000 ms, well beyond the usual per-request limit.
    void SetUp() override
    {
        // GetACP gives the system code page, printed to show how it compares with the 936 used for
        // crossing text.
        std::printf("[conformance] win32 back end; system code page %u, text crosses as code page 936\n", GetACP());
        Win32ClientDriver client;
        client.signIn(u"warm-up");
        client.openWorkbench(u"warm-up");
        const platform::Hwnd page = client.addChat(u"warm-up", u"warm-up");
        const auto start = std::chrono::steady_clock::now();
        const std::optional<platform::HtmlDocument> document =
            g_backend->desktop().htmlDocument(page, 20000, platform::DocumentParts::UrlAndHtml);
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        std::printf("[conformance] warm-up: the first document request took %lld ms (not measured)\n",
                    static_cast<long long>(ms));
        // Flushed so the timing line is written before any output that follows.
        std::fflush(stdout);
        ASSERT_TRUE(document) << "no page document across processes: is the Wine prefix prepared?";
    }
};

} // namespace

Backend &CurrentBackend()
{
    return *g_backend;
}

} // namespace kavro::conformance

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The backend must exist before the environment is added, since WarmUp reads the desktop
    // through g_backend.
    kavro::conformance::Win32Backend backend;
    kavro::conformance::g_backend = &backend;
    ::testing::AddGlobalTestEnvironment(new kavro::conformance::WarmUp);
    const int result = RUN_ALL_TESTS();
    // Cleared before the backend on the stack is destroyed, so the pointer never outlives it.
    kavro::conformance::g_backend = nullptr;
    return result;
}
