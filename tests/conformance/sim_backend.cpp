// The conformance suite on the sim back end: the in-memory desktop with the Linux
// substitute client in this process, and the program's own code-page converter.
#include "backend.h"

#include "imclient/im_client.h"
#include "platform/sim/sim_desktop.h"
#include "web/codepage.h"

#include <QCoreApplication>
#include <QDateTime>

#include <gtest/gtest.h>

namespace kavro::conformance {
namespace {

// Converts UTF-16 names and texts for the sim client, whose calls take QString.
QString Q(const std::u16string &text)
{
    return QString::fromStdU16String(text);
}

// Decodes code-page bytes with the program's own converter, copying the view into a QByteArray
// first, so tests see exactly what the program would decode.
std::u16string FromAnsiBytes(std::string_view bytes)
{
    return web::FromAnsi(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))).toStdU16String();
}

// Handed to code under test as its decoder, so bytes read from the sim windows are turned into
// text by the same converter the program uses.
class ProgramDecoder final : public bridge::core::AnsiDecoder {
public:
    std::u16string fromAnsi(std::string_view bytes) const override { return FromAnsiBytes(bytes); }
};

// Turns each driver call into a call on an in-process sim::ImClient built on the shared
// SimDesktop, converting account and buyer names to QString on the way. The desktop is held by
// reference and must outlive the driver.
class SimClientDriver final : public ImClientDriver {
public:
    explicit SimClientDriver(platform::SimDesktop &desktop)
        : m_desktop(desktop)
        , m_client(desktop)
    {
    }

    platform::Pid signIn(const std::u16string &account) override { return m_client.signIn(Q(account)); }
    void signOut(const std::u16string &account) override { m_client.signOut(Q(account)); }
    platform::Hwnd mainWindow(const std::u16string &account) override { return m_client.mainWindow(Q(account)); }
    platform::Hwnd openWorkbench(const std::u16string &account) override
    {
        return m_client.openWorkbench(Q(account));
    }
    void closeWorkbench(const std::u16string &account) override { m_client.closeWorkbench(Q(account)); }
    Workbench workbench(const std::u16string &account) override
    {
        const QString a = Q(account);
        return {m_client.workbench(a), m_client.inputBox(a), m_client.tabHost(a), m_client.tabControl(a)};
    }
    // The sim client's add call returns nothing, so the new chat's page window is looked up
    // afterwards.
    platform::Hwnd addChat(const std::u16string &account, const std::u16string &buyer) override
    {
        m_client.addChat(Q(account), Q(buyer));
        return pageWindow(account, buyer);
    }
    platform::Hwnd pageWindow(const std::u16string &account, const std::u16string &buyer) override
    {
        return m_client.pageWindow(Q(account), Q(buyer));
    }
    void showChat(const std::u16string &account, const std::u16string &buyer) override
    {
        m_client.showChat(Q(account), Q(buyer));
    }
    void closeChat(const std::u16string &account, const std::u16string &buyer) override
    {
        m_client.closeChat(Q(account), Q(buyer));
    }
    void post(const std::u16string &account, const std::u16string &buyer, bool fromSeller,
              const std::u16string &time, const std::u16string &text) override
    {
        // The time must be in the tests' "yyyy-MM-dd HH:mm:ss" form, for example "2026-12-13
        // 09:30:00"; any other form gives an invalid QDateTime, which is passed on unchecked.
        const QDateTime at = QDateTime::fromString(Q(time), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (fromSeller)
            m_client.postSellerMessage(Q(account), Q(buyer), Q(text), at);
        else
            m_client.postBuyerMessage(Q(account), Q(buyer), Q(text), at);
    }
    void setPageAnswer(const std::u16string &account, const std::u16string &buyer, Answer answer, int delayMs,
                       Stage) override
    {
        // The in-memory page has no inside to hang in: both stages wait the same way.
        const platform::PageAnswer a = answer == Answer::Never     ? platform::PageAnswer::never()
                                       : answer == Answer::Delayed ? platform::PageAnswer::after(delayMs)
                                                                   : platform::PageAnswer::immediate();
        // delayMs matters only for Delayed; Immediate gives an immediate answer.
        m_client.setPageAnswer(Q(account), Q(buyer), a);
    }
    void type(const std::u16string &account, const std::u16string &text) override
    {
        m_client.typeText(Q(account), Q(text));
    }
    Input input(const std::u16string &account) override
    {
        // The sim's edit window counts bytes; the seller sees characters.
        const platform::SimWindow *box = m_desktop.window(m_client.inputBox(Q(account)));
        // An unknown account or a box that has gone gives a default Input.
        if (!box)
            return {};
        // Converts a byte offset to a character count by decoding the text before it. With "你好"
        // and an offset of 4, four bytes decode to 2 characters; a negative offset counts as 0.
        const auto chars = [&](long bytes) {
            const std::string head = box->editText.substr(0, static_cast<std::size_t>(std::max(bytes, 0L)));
            return static_cast<int>(FromAnsiBytes(head).size());
        };
        // The text comes from the client, while only the caret offsets come from the edit window's
        // bytes.
        return {m_client.inputText(Q(account)).toStdU16String(), chars(box->selectionStart), chars(box->selectionEnd)};
    }
    void setGeometry(const std::u16string &account, const platform::Rect &rect) override
    {
        m_client.setWorkbenchGeometry(Q(account), rect);
    }
    void setMaximized(const std::u16string &account, bool maximized) override
    {
        m_client.setWorkbenchMaximized(Q(account), maximized);
    }
    void setEnabled(const std::u16string &account, bool enabled) override
    {
        m_client.setWorkbenchEnabled(Q(account), enabled);
    }
    void activateWorkbench(const std::u16string &account) override { m_client.activateWorkbench(Q(account)); }
    void activateMainWindow(const std::u16string &account) override
    {
        // The main window is raised in the desktop's order first, then made foreground in the
        // client, so both views agree on which window is in front.
        const platform::Hwnd main = m_client.mainWindow(Q(account));
        m_desktop.raiseWindow(main);
        m_client.setForeground(main);
    }
    void setCursorPos(platform::Point point) override { m_client.setCursorPos(point.x, point.y); }
    void setKeyDown(int virtualKey, bool down) override
    {
        if (down)
            m_client.pressKey(virtualKey);
        else
            m_client.releaseKey(virtualKey);
    }

private:
    platform::SimDesktop &m_desktop;
    sim::ImClient m_client;
};

// Owns the in-memory desktop and, for its own lifetime, registers it as the platform's global
// desktop; the destructor unregisters it before the desktop is destroyed.
class SimBackend final : public Backend {
public:
    SimBackend()
    {
        // A task bar 40 pixels high below the work area, as on a seller's screen.
        m_desktop.setScreen({1280, 1024}, {0, 0, 1280, 984});
        // Code that reaches the desktop through the platform global rather than through desktop()
        // sees this same instance.
        platform::setDesktop(&m_desktop);
    }
    ~SimBackend() override { platform::setDesktop(nullptr); }

    const char *name() const override { return "sim"; }
    platform::Desktop &desktop() override { return m_desktop; }
    std::unique_ptr<ImClientDriver> startClient() override
    {
        // Clears the foreground so a new client starts with no window in front; each driver builds
        // its own sim client on the one shared desktop.
        m_desktop.setForeground(0);
        return std::make_unique<SimClientDriver>(m_desktop);
    }
    std::string toAnsi(std::u16string_view text) const override
    {
        // The explicit size keeps any zero bytes in the encoded text.
        const QByteArray bytes = web::ToAnsi(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
        return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    const bridge::core::AnsiDecoder &decoder() const override { return m_decoder; }
    platform::ScreenMap screens() const override { return m_desktop.screenMap(); }

private:
    platform::SimDesktop m_desktop;
    ProgramDecoder m_decoder;
};

// Set by main only while the tests run; CurrentBackend dereferences it without a check.
SimBackend *g_backend = nullptr;

} // namespace

Backend &CurrentBackend()
{
    return *g_backend;
}

} // namespace kavro::conformance

// The Qt application object exists before the backend and lives until after the tests finish.
// InitGoogleTest strips its own flags from argv.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    kavro::conformance::SimBackend backend;
    kavro::conformance::g_backend = &backend;
    const int result = RUN_ALL_TESTS();
    // Cleared before the backend on the stack is destroyed, so the pointer never outlives it.
    kavro::conformance::g_backend = nullptr;
    return result;
}
