/*
 * Implements the substitute client on the sim desktop: each signed-in account owns a process, a
 * main window and at most one workbench window, whose child window tree is built, laid out and
 * torn down here. Chats live in the workbench as one panel per buyer with the page-engine chain
 * below it. Every posted message regenerates that chat's URL and HTML through ChatPageUrl and
 * ChatPageHtml and hands them to the desktop. Window handles are held in Account and Workbench
 * records while the desktop owns the windows. onDesktopChanged reconciles the two after outside
 * changes, dropping records whose process or window is gone and laying out resized workbenches
 * again.
 */
#include "im_client.h"

#include "imclient/page_markup.h"
#include "web/codepage.h"

#include <algorithm>

namespace kavro::sim {

using namespace Qt::StringLiterals;
using platform::Hwnd;
using platform::Rect;
using platform::SimDesktop;

namespace {

// Heights of the tab strip at the top and the input area at the bottom; chat panels fill the space
// between them.
constexpr int kTabHeight = 30;
constexpr int kInputAreaHeight = 130;

// Keeps the exact byte count of the code-page conversion when copying into a std::string.
std::string Ansi(const QString &text)
{
    const QByteArray bytes = web::ToAnsi(text);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

SimDesktop::WindowSpec Spec(const char *className, Rect rect, const QString &title = {})
{
    SimDesktop::WindowSpec spec;
    spec.className = className;
    spec.title = Ansi(title);
    spec.rect = rect;
    return spec;
}

// Where a chat panel and its page engine chain sit inside a workbench of the given size.
Rect PanelRect(int width, int height)
{
    // Rect values here are left, top, right, bottom. The bottom never goes above kTabHeight, so a
    // workbench shorter than both bars gets an empty panel rather than an inverted one. Example:
    // 620x540 gives {0, 30, 620, 410}.
    return {0, kTabHeight, width, std::max(kTabHeight, height - kInputAreaHeight)};
}

} // namespace

ImClient::ImClient(SimDesktop &desktop, QObject *parent)
    : QObject(parent)
    , m_desktop(desktop)
{
    // The returned id is kept so the destructor can unregister.
    m_observer = m_desktop.addObserver([this] { onDesktopChanged(); });
}

ImClient::~ImClient()
{
    // The observer is removed first, so ending the processes below does not call back into this
    // object while it is being destroyed.
    m_desktop.removeObserver(m_observer);
    for (const Account &account : std::as_const(m_accounts))
        m_desktop.endProcess(account.process);
}

// ---------------------------------------------------------------- accounts

platform::Pid ImClient::signIn(const QString &account)
{
    // Signing in twice returns the existing process and creates no new window.
    if (const Account *existing = findAccount(account))
        return existing->process;
    Account a;
    a.name = account;
    a.process = m_desktop.addProcess(kImageName);
    // Each new main window cascades 24 pixels right and down. Example: with two accounts already
    // signed in, the third gets (68, 88), 260x560.
    const int offset = 24 * static_cast<int>(m_accounts.size());
    a.mainWindow = m_desktop.addWindow(a.process, 0,
                                       Spec("StandardFrame", Rect::fromGeometry(20 + offset, 40 + offset, 260, 560),
                                            account + u"-阿里旺旺2012卖家版"));
    m_accounts.append(a);
    return a.process;
}

void ImClient::signOut(const QString &account)
{
    const Account *a = findAccount(account);
    if (!a)
        return;
    const platform::Pid process = a->process;
    // The pid is copied first because removeIf invalidates a; dropping the record before
    // endProcess leaves any change notification nothing to reconcile for it.
    m_accounts.removeIf([&](const Account &x) { return x.name == account; });
    m_desktop.endProcess(process);
}

QStringList ImClient::accounts() const
{
    QStringList names;
    for (const Account &a : m_accounts)
        names.append(a.name);
    return names;
}

platform::Pid ImClient::processId(const QString &account) const
{
    const Account *a = findAccount(account);
    // 0 means none here, as it does for every handle getter below.
    return a ? a->process : 0;
}

Hwnd ImClient::mainWindow(const QString &account) const
{
    const Account *a = findAccount(account);
    return a ? a->mainWindow : 0;
}

// ---------------------------------------------------------------- chat workbench window

Hwnd ImClient::openWorkbench(const QString &account)
{
    Account *a = findAccount(account);
    if (!a)
        return 0;
    // An open workbench is returned as is; its geometry and chats are left untouched.
    if (a->workbench.window)
        return a->workbench.window;
    const platform::Pid pid = a->process;
    const Rect r = kDefaultWorkbenchRect;
    const int w = r.width();
    const int h = r.height();
    // Build it whole before the client knows it, so change handling never sees half a
    // window tree.
    Workbench wb;
    wb.window = m_desktop.addWindow(pid, 0, Spec("StandardFrame", r, account + u"--客服工作台"));
    wb.tabHost = m_desktop.addWindow(pid, wb.window, Spec("StandardWindow", {0, 0, w, kTabHeight}));
    wb.tabControl = m_desktop.addWindow(pid, wb.tabHost, Spec("SuperTabCtrl", {0, 0, w, kTabHeight}));
    // The input area covers the bottom kInputAreaHeight pixels. The box and button are placed from
    // the width and height alone, so layoutWorkbench can recompute them.
    wb.inputArea = m_desktop.addWindow(pid, wb.window, Spec("StandardWindow", {0, h - kInputAreaHeight, w, h}));
    auto box = Spec("RichEditComponent", {4, 4, w - 4, 96});
    box.edit = true;
    wb.inputBox = m_desktop.addWindow(pid, wb.inputArea, box);
    // The send button is 76x24, 8 pixels from the right edge; at the default width of 620 it spans
    // x 536..612.
    wb.sendButton = m_desktop.addWindow(pid, wb.inputArea, Spec("StandardButton", {w - 84, 100, w - 8, 124}, u"发送"_s));
    // The size the children were last fitted to; onDesktopChanged compares the real size against
    // it to detect a resize.
    wb.laidOut = {w, h};
    a->workbench = wb;
    Q_EMIT changed();
    return wb.window;
}

void ImClient::closeWorkbench(const QString &account)
{
    Account *a = findAccount(account);
    if (!a || !a->workbench.window)
        return;
    const Hwnd window = a->workbench.window;
    // The record is cleared before destruction, so any notification it raises finds no workbench.
    // Chats and their messages are discarded along with the record.
    a->workbench = {};
    m_desktop.destroyWindow(window);
}

Hwnd ImClient::workbench(const QString &account) const
{
    const Account *a = findAccount(account);
    return a ? a->workbench.window : 0;
}

void ImClient::setWorkbenchGeometry(const QString &account, Rect rect)
{
    // These setters do nothing when the account is unknown or has no open workbench.
    if (const Hwnd w = workbench(account))
        m_desktop.setRect(w, rect);
}

void ImClient::setWorkbenchMaximized(const QString &account, bool maximized)
{
    if (const Hwnd w = workbench(account))
        m_desktop.setMaximized(w, maximized);
}

void ImClient::setWorkbenchEnabled(const QString &account, bool enabled)
{
    if (const Hwnd w = workbench(account))
        m_desktop.setEnabled(w, enabled);
}

void ImClient::activateWorkbench(const QString &account)
{
    if (const Hwnd w = workbench(account)) {
        m_desktop.raiseWindow(w);
        m_desktop.setForeground(w);
    }
}

Hwnd ImClient::inputBox(const QString &account) const
{
    const Account *a = findAccount(account);
    return a ? a->workbench.inputBox : 0;
}

Hwnd ImClient::tabHost(const QString &account) const
{
    const Account *a = findAccount(account);
    return a ? a->workbench.tabHost : 0;
}

Hwnd ImClient::tabControl(const QString &account) const
{
    const Account *a = findAccount(account);
    return a ? a->workbench.tabControl : 0;
}

Hwnd ImClient::pageWindow(const QString &account, const QString &buyer) const
{
    const Chat *c = findChat(account, buyer);
    return c ? c->page : 0;
}

void ImClient::layoutWorkbench(Workbench &wb)
{
    // A window the desktop no longer knows leaves the layout untouched.
    const std::optional<Rect> r = m_desktop.windowRect(wb.window);
    if (!r)
        return;
    const int w = r->width();
    const int h = r->height();
    wb.laidOut = {w, h};
    m_desktop.setRect(wb.tabHost, {0, 0, w, kTabHeight});
    m_desktop.setRect(wb.tabControl, {0, 0, w, kTabHeight});
    m_desktop.setRect(wb.inputArea, {0, h - kInputAreaHeight, w, h});
    m_desktop.setRect(wb.inputBox, {4, 4, w - 4, 96});
    m_desktop.setRect(wb.sendButton, {w - 84, 100, w - 8, 124});
    const Rect panel = PanelRect(w, h);
    // Hidden panels are resized too, so switching chats never shows a stale size.
    for (const Chat &chat : std::as_const(wb.chats)) {
        m_desktop.setRect(chat.panel, panel);
        // The page engine chain fills the panel below the button row.
        Hwnd link = m_desktop.findChild(chat.panel, "SimpleBrowser");
        m_desktop.setRect(link, {0, 30, panel.width(), panel.height()});
        // Each lower window of the chain gets the same inner rect relative to its parent, 30
        // pixels shorter than the panel, until a window has no child. Example: at 620x540 the
        // panel is 620x380, the browser spans y 30..380 and each inner window is 620x350.
        while ((link = m_desktop.firstChild(link)) != 0)
            m_desktop.setRect(link, {0, 0, panel.width(), panel.height() - 30});
    }
}

// ---------------------------------------------------------------- chats

bool ImClient::addChat(const QString &account, const QString &buyer)
{
    // An existing chat counts as success without changes; the workbench is opened on demand, which
    // fails only for an account that is not signed in.
    if (findChat(account, buyer))
        return true;
    if (!openWorkbench(account))
        return false;
    Account *a = findAccount(account);
    Workbench &wb = a->workbench;
    const platform::Pid pid = a->process;
    // Uses the size of the last layout, not a fresh query of the window.
    const Rect panel = PanelRect(wb.laidOut.width, wb.laidOut.height);
    const bool first = wb.chats.isEmpty();
    Chat chat;
    chat.buyer = buyer;
    auto panelSpec = Spec("StandardWindow", panel);
    // Only the first chat's panel starts visible; later ones stay hidden until showChat.
    panelSpec.visible = first;
    chat.panel = m_desktop.addWindow(pid, wb.window, panelSpec);
    chat.flashButton = m_desktop.addWindow(pid, chat.panel, Spec("FlashButton", {4, 4, 28, 26}));
    Hwnd link = m_desktop.addWindow(pid, chat.panel,
                                    Spec("SimpleBrowser", {0, 30, panel.width(), panel.height()}));
    const Rect inner{0, 0, panel.width(), panel.height() - 30};
    link = m_desktop.addWindow(pid, link, Spec("Shell Embedding", inner));
    link = m_desktop.addWindow(pid, link, Spec("Shell DocObject View", inner));
    chat.page = m_desktop.addWindow(pid, link, Spec("Internet Explorer_Server", inner));
    wb.chats.append(chat);
    // visible indexes wb.chats; a later chat leaves the shown one as it was.
    if (first)
        wb.visible = 0;
    // Gives the new page its URL and an empty transcript right away.
    updatePage(*a, wb.chats.last());
    return true;
}

void ImClient::closeChat(const QString &account, const QString &buyer)
{
    Account *a = findAccount(account);
    if (!a)
        return;
    Workbench &wb = a->workbench;
    for (qsizetype i = 0; i < wb.chats.size(); ++i) {
        if (wb.chats.at(i).buyer != buyer)
            continue;
        const Hwnd panel = wb.chats.at(i).panel;
        // Read before removal, because removing shifts indexes and visible is reset just after.
        const QString shown = visibleChat(account);
        wb.chats.removeAt(i);
        wb.visible = -1;
        m_desktop.destroyWindow(panel);
        // A different shown chat stays shown and showChat recomputes its new index. If the closed
        // chat was shown, the first remaining chat takes over. With none left, only changed() is
        // emitted.
        if (shown != buyer)
            showChat(account, shown);
        else if (!wb.chats.isEmpty())
            showChat(account, wb.chats.first().buyer);
        else
            Q_EMIT changed();
        return;
    }
}

void ImClient::showChat(const QString &account, const QString &buyer)
{
    Account *a = findAccount(account);
    if (!a || !findChat(account, buyer))
        return;
    Workbench &wb = a->workbench;
    for (qsizetype i = 0; i < wb.chats.size(); ++i) {
        // Every panel's visibility is set, so only the matching panel remains visible.
        const bool show = wb.chats.at(i).buyer == buyer;
        if (show)
            wb.visible = static_cast<int>(i);
        m_desktop.setVisible(wb.chats.at(i).panel, show);
    }
}

QStringList ImClient::chats(const QString &account) const
{
    QStringList buyers;
    if (const Account *a = findAccount(account)) {
        for (const Chat &c : a->workbench.chats)
            buyers.append(c.buyer);
    }
    return buyers;
}

QString ImClient::visibleChat(const QString &account) const
{
    const Account *a = findAccount(account);
    // A negative or out-of-range index means no chat is shown, and an empty string is returned.
    if (!a || a->workbench.visible < 0 || a->workbench.visible >= a->workbench.chats.size())
        return {};
    return a->workbench.chats.at(a->workbench.visible).buyer;
}

void ImClient::postBuyerMessage(const QString &account, const QString &buyer, const QString &text,
                                const QDateTime &time)
{
    postMessage(account, buyer, text, time, false);
}

void ImClient::postSellerMessage(const QString &account, const QString &buyer, const QString &text,
                                 const QDateTime &time)
{
    postMessage(account, buyer, text, time, true);
}

void ImClient::postMessage(const QString &account, const QString &buyer, const QString &text, const QDateTime &time,
                           bool fromSeller)
{
    // Posting to a new buyer opens the workbench and the chat first; for an account that is not
    // signed in, the message is dropped.
    if (!addChat(account, buyer))
        return;
    // Looked up after addChat, since appending a chat may have moved the list's elements.
    Chat *chat = findChat(account, buyer);
    // What reaches the page went through the client's code page, as the typed text did.
    chat->messages.append({fromSeller ? account : buyer, web::FromAnsi(web::ToAnsi(text)),
                           time.isValid() ? time : QDateTime::currentDateTime(), fromSeller});
    // The whole page is regenerated from all messages on each post.
    updatePage(*findAccount(account), *chat);
}

QList<ChatMessage> ImClient::messages(const QString &account, const QString &buyer) const
{
    const Chat *c = findChat(account, buyer);
    return c ? c->messages : QList<ChatMessage>{};
}

void ImClient::setPageAnswer(const QString &account, const QString &buyer, platform::PageAnswer answer)
{
    if (const Chat *c = findChat(account, buyer))
        m_desktop.setPageAnswer(c->page, answer);
}

void ImClient::updatePage(const Account &account, const Chat &chat)
{
    // Both strings are rebuilt from the account name, the buyer and the full message list.
    m_desktop.setPage(chat.page, {ChatPageUrl(account.name, chat.buyer).toStdU16String(),
                                  ChatPageHtml(chat.buyer, chat.messages).toStdU16String()});
}

// ---------------------------------------------------------------- input box

QString ImClient::inputText(const QString &account) const
{
    const platform::SimWindow *box = m_desktop.window(inputBox(account));
    if (!box)
        return {};
    // Converts the box's raw code-page bytes back to Unicode; with no box the result is empty.
    return web::FromAnsi(QByteArray(box->editText.data(), static_cast<qsizetype>(box->editText.size())));
}

void ImClient::typeText(const QString &account, const QString &text)
{
    if (const Hwnd box = inputBox(account))
        m_desktop.setEditText(box, Ansi(text));
}

bool ImClient::sendInput(const QString &account)
{
    const QString text = inputText(account);
    const QString buyer = visibleChat(account);
    // With an empty box or no visible chat nothing is sent and the box keeps its text.
    if (text.isEmpty() || buyer.isEmpty())
        return false;
    // The default time stamps the message with the current time; the box is emptied only after
    // posting.
    postSellerMessage(account, buyer, text);
    m_desktop.setEditText(inputBox(account), {});
    return true;
}

// ---------------------------------------------------------------- keyboard, mouse, foreground

void ImClient::pressKey(int virtualKey)
{
    // Keys and the cursor go straight to the desktop and are not tied to any account.
    m_desktop.setKeyDown(virtualKey, true);
}

void ImClient::releaseKey(int virtualKey)
{
    m_desktop.setKeyDown(virtualKey, false);
}

void ImClient::setForeground(Hwnd window)
{
    m_desktop.setForeground(window);
}

void ImClient::setCursorPos(int x, int y)
{
    m_desktop.setCursorPos({x, y});
}

// ---------------------------------------------------------------- helpers

ImClient::Account *ImClient::findAccount(const QString &name)
{
    for (Account &a : m_accounts) {
        if (a.name == name)
            return &a;
    }
    return nullptr;
}

const ImClient::Account *ImClient::findAccount(const QString &name) const
{
    // Shares the search with the non-const overload, which only reads and writes nothing.
    return const_cast<ImClient *>(this)->findAccount(name);
}

ImClient::Chat *ImClient::findChat(const QString &account, const QString &buyer)
{
    Account *a = findAccount(account);
    if (!a)
        return nullptr;
    for (Chat &c : a->workbench.chats) {
        if (c.buyer == buyer)
            return &c;
    }
    return nullptr;
}

const ImClient::Chat *ImClient::findChat(const QString &account, const QString &buyer) const
{
    return const_cast<ImClient *>(this)->findChat(account, buyer);
}

void ImClient::onDesktopChanged()
{
    // Desktop changes made during this pass, such as layoutWorkbench's setRect calls, would
    // otherwise re-enter it; a nested call returns at once.
    if (m_inObserver)
        return;
    m_inObserver = true;
    // Processes ended and windows destroyed from outside (a test, the program) take
    // their accounts and workbenches with them.
    m_accounts.removeIf([this](const Account &a) { return !m_desktop.hasProcess(a.process); });
    for (Account &a : m_accounts) {
        Workbench &wb = a.workbench;
        // A workbench whose window is gone is forgotten together with its chats.
        if (wb.window && !m_desktop.isWindow(wb.window))
            wb = {};
        // A workbench resized by anyone gets its inner windows laid out again.
        if (wb.window) {
            const std::optional<Rect> r = m_desktop.windowRect(wb.window);
            // Comparing with laidOut means a move without a size change leaves the children alone.
            if (r && (r->width() != wb.laidOut.width || r->height() != wb.laidOut.height))
                layoutWorkbench(wb);
        }
    }
    m_inObserver = false;
    // Emitted for every outside notification, even when nothing here changed.
    Q_EMIT changed();
}

} // namespace kavro::sim
