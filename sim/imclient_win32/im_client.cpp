/*
 * Builds and drives the substitute's windows from command lines run by execute on the window
 * thread. Signin creates the main window, the workbench opens on demand, and each buyer gets a
 * hidden or shown panel holding the page-engine chain. updatePage renders a chat's messages into a
 * PageContent that is shared by the Chat, a heap copy in the page window's user data and m_pages.
 * The command thread finds contents through m_pages under m_pagesMutex, so it can change how a
 * page answers while the window thread is blocked answering it. The static window procedures reach
 * the instance through g_client.
 */
#include "im_client.h"

#include "command_line.h"

#include <algorithm>

namespace kavro::simwin {

namespace {

// The workbench is a tab row at the top and a 130-pixel input area at the bottom, with chat panels
// filling the space between them.
constexpr int kTabHeight = 30;
constexpr int kInputAreaHeight = 130;
// Left, top, right, bottom: a 620 × 540 frame.
constexpr RECT kDefaultWorkbenchRect{200, 100, 820, 640};
constexpr UINT kChildStyle = WS_CHILD | WS_CLIPSIBLINGS;

// Set by the constructor and cleared by the destructor; FrameProc uses it to reach the instance
// when a workbench is resized.
ImClient *g_client = nullptr;
WNDPROC g_editProc = nullptr;
// Zero until the constructor registers the message; PageProc ignores it while it is zero.
UINT g_documentRequest = 0;

std::string Number(std::uintptr_t value)
{
    return std::to_string(value);
}

// The reply carries the handle's low 32 bits in decimal, and "0" for no window.
std::string Handle(HWND window)
{
    return Number(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window)));
}

// Takes the rectangle as corners and passes width and height; the window stays hidden when visible
// is false.
HWND Child(HWND parent, const wchar_t *className, const RECT &r, bool visible = true, const wchar_t *title = L"")
{
    return CreateWindowExW(0, className, title, kChildStyle | (visible ? WS_VISIBLE : 0), r.left, r.top,
                           r.right - r.left, r.bottom - r.top, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
}

void Place(HWND window, const RECT &r)
{
    MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

// Where a chat panel sits inside a workbench whose inside is w × h.
RECT PanelRect(int w, int h)
{
    // Example: inside 604 × 502 gives {0, 30, 604, 372}. The bottom never goes above the tab row,
    // so with h = 100 the panel is {0, 30, w, 30}, zero high instead of negative.
    return {0, kTabHeight, w, std::max(kTabHeight, h - kInputAreaHeight)};
}

// Each field is escaped by JoinLine, so a value holding a tab or newline cannot break the reply
// line.
std::string Ok(std::vector<std::string> fields = {})
{
    fields.insert(fields.begin(), "ok");
    return JoinLine(fields);
}

std::string Error(const std::string &why)
{
    return JoinLine({"error", why});
}

} // namespace

ImClient::ImClient()
{
    // A later instance takes g_client over.
    g_client = this;
    g_documentRequest = RegisterWindowMessageW(L"WM_HTML_GETOBJECT");
    registerClasses();
}

ImClient::~ImClient()
{
    // The workbench goes first, which also drops every m_pages entry before the main window is
    // destroyed.
    closeWorkbench();
    if (m_mainWindow)
        DestroyWindow(m_mainWindow);
    g_client = nullptr;
}

void ImClient::registerClasses()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW plain{};
    plain.cbSize = sizeof(plain);
    plain.lpfnWndProc = DefWindowProcW;
    plain.hInstance = instance;
    plain.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    plain.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    // These classes only have to exist under these names; their windows use the default procedure.
    for (const wchar_t *name : {L"StandardWindow", L"SuperTabCtrl", L"FlashButton", L"SimpleBrowser",
                                L"Shell Embedding", L"Shell DocObject View", L"StandardButton"}) {
        plain.lpszClassName = name;
        RegisterClassExW(&plain);
    }
    WNDCLASSEXW frame = plain;
    frame.lpfnWndProc = FrameProc;
    frame.lpszClassName = L"StandardFrame";
    RegisterClassExW(&frame);
    WNDCLASSEXW page = plain;
    page.lpfnWndProc = PageProc;
    page.lpszClassName = L"Internet Explorer_Server";
    RegisterClassExW(&page);
    // The input box is an edit control under the client's own class name.
    WNDCLASSEXW edit{};
    edit.cbSize = sizeof(edit);
    // cbSize has to be set before the query. The system edit class's procedure is saved for
    // InputProc, and its other settings are copied, so the renamed class behaves as an edit
    // control.
    GetClassInfoExW(nullptr, L"EDIT", &edit);
    g_editProc = edit.lpfnWndProc;
    edit.lpfnWndProc = InputProc;
    edit.hInstance = instance;
    edit.lpszClassName = L"RichEditComponent";
    RegisterClassExW(&edit);
}

LRESULT CALLBACK ImClient::FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The main window shares this class, so only the workbench relays out. During creation in
    // openWorkbench, wb.window is still null, and the early WM_SIZE is ignored.
    if (message == WM_SIZE && g_client && window == g_client->m_workbench.window)
        g_client->layoutWorkbench();
    // The seller closes windows through the client's commands only.
    if (message == WM_CLOSE)
        return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK ImClient::PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == g_documentRequest && g_documentRequest != 0) {
        // The user data is the heap shared_ptr that addChat stores; a window without one answers
        // 0.
        auto *content = reinterpret_cast<std::shared_ptr<PageContent> *>(GetWindowLongPtrW(window, GWLP_USERDATA));
        return content ? AnswerDocumentRequest(*content, wParam) : 0;
    }
    // WM_NCDESTROY is the window's last message, so the heap copy is freed exactly once here. A
    // document already handed out keeps the content alive through its own reference.
    if (message == WM_NCDESTROY) {
        delete reinterpret_cast<std::shared_ptr<PageContent> *>(GetWindowLongPtrW(window, GWLP_USERDATA));
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK ImClient::InputProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcW(g_editProc, window, message, wParam, lParam);
}

// ---------------------------------------------------------------- chat workbench window

HWND ImClient::openWorkbench()
{
    Workbench &wb = m_workbench;
    // A second call returns the open window, and before signin it returns null without building
    // anything.
    if (wb.window || !m_mainWindow)
        return wb.window;
    const RECT r = kDefaultWorkbenchRect;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // Built whole before it is shown, as the client does.
    const HWND window = CreateWindowExW(0, L"StandardFrame", (m_account + L"--客服工作台").c_str(),
                                        WS_OVERLAPPEDWINDOW, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                        nullptr, nullptr, instance, nullptr);
    RECT inside{};
    GetClientRect(window, &inside);
    const int w = inside.right;
    const int h = inside.bottom;
    // Children are sized from the frame's client area, minus the caption and borders.
    wb.tabHost = Child(window, L"StandardWindow", {0, 0, w, kTabHeight});
    wb.tabControl = Child(wb.tabHost, L"SuperTabCtrl", {0, 0, w, kTabHeight});
    wb.inputArea = Child(window, L"StandardWindow", {0, h - kInputAreaHeight, w, h});
    wb.inputBox = CreateWindowExW(0, L"RichEditComponent", L"",
                                  kChildStyle | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, 4, 4, w - 8,
                                  92, wb.inputArea, nullptr, instance, nullptr);
    wb.sendButton = Child(wb.inputArea, L"StandardButton", {w - 84, 100, w - 8, 124}, true, L"发送");
    // Stored only once every child exists; the WM_SIZE that ShowWindow sends then lays out the
    // complete workbench.
    wb.window = window;
    ShowWindow(window, SW_SHOWNORMAL);
    return window;
}

void ImClient::closeWorkbench()
{
    if (!m_workbench.window)
        return;
    const HWND window = m_workbench.window;
    {
        // Cleared under the lock so the command thread can no longer reach contents of chats being
        // destroyed.
        std::lock_guard lock(m_pagesMutex);
        m_pages.clear();
    }
    // Reset before destroying, so messages sent during destruction find no workbench. Destroying
    // the frame destroys every panel, and with it each page's user data.
    m_workbench = {};
    DestroyWindow(window);
}

void ImClient::layoutWorkbench()
{
    Workbench &wb = m_workbench;
    RECT inside{};
    // Does nothing until the workbench is built and stored.
    if (!wb.inputArea || !GetClientRect(wb.window, &inside))
        return;
    const int w = inside.right;
    const int h = inside.bottom;
    Place(wb.tabHost, {0, 0, w, kTabHeight});
    Place(wb.tabControl, {0, 0, w, kTabHeight});
    Place(wb.inputArea, {0, h - kInputAreaHeight, w, h});
    Place(wb.inputBox, {4, 4, w - 4, 96});
    Place(wb.sendButton, {w - 84, 100, w - 8, 124});
    const RECT panel = PanelRect(w, h);
    const int pw = panel.right - panel.left;
    const int ph = panel.bottom - panel.top;
    // Hidden panels are resized too, so showChat never needs a layout pass.
    for (const Chat &chat : wb.chats) {
        Place(chat.panel, panel);
        // The page engine chain fills the panel below the button row.
        HWND link = FindWindowExW(chat.panel, nullptr, L"SimpleBrowser", nullptr);
        Place(link, {0, 30, pw, ph});
        // Follows first children down the chain until the page window, which has none.
        while ((link = GetWindow(link, GW_CHILD)) != nullptr)
            Place(link, {0, 0, pw, ph - 30});
    }
}

// ---------------------------------------------------------------- chats

ImClient::Chat *ImClient::findChat(const std::wstring &buyer)
{
    // The pointer stays valid only until wb.chats gains or loses an element.
    for (Chat &chat : m_workbench.chats) {
        if (chat.buyer == buyer)
            return &chat;
    }
    return nullptr;
}

HWND ImClient::addChat(const std::wstring &buyer)
{
    // A known buyer gets its existing page back, without re-rendering.
    if (const Chat *existing = findChat(buyer))
        return existing->page;
    if (!openWorkbench())
        return nullptr;
    Workbench &wb = m_workbench;
    RECT inside{};
    GetClientRect(wb.window, &inside);
    const RECT panel = PanelRect(inside.right, inside.bottom);
    const int pw = panel.right - panel.left;
    const int ph = panel.bottom - panel.top;
    // The first chat's panel is created visible and becomes the shown chat; later panels stay
    // hidden until showChat.
    const bool first = wb.chats.empty();
    Chat chat;
    chat.buyer = buyer;
    chat.content = std::make_shared<PageContent>();
    chat.panel = Child(wb.window, L"StandardWindow", panel, first);
    // Below its siblings: the panels follow in the order the chats were opened.
    SetWindowPos(chat.panel, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Child(chat.panel, L"FlashButton", {4, 4, 28, 26});
    HWND link = Child(chat.panel, L"SimpleBrowser", {0, 30, pw, ph});
    const RECT inner{0, 0, pw, ph - 30};
    link = Child(link, L"Shell Embedding", inner);
    link = Child(link, L"Shell DocObject View", inner);
    chat.page = Child(link, L"Internet Explorer_Server", inner);
    // The page window owns this heap copy of the shared_ptr; PageProc deletes it at WM_NCDESTROY.
    SetWindowLongPtrW(chat.page, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(new std::shared_ptr<PageContent>(chat.content)));
    {
        std::lock_guard lock(m_pagesMutex);
        m_pages[buyer] = chat.content;
    }
    // Any Chat pointer taken before this line may now be stale.
    wb.chats.push_back(std::move(chat));
    if (first)
        wb.visible = 0;
    // Renders the empty chat, so the address and markup exist before any post.
    updatePage(wb.chats.back());
    return wb.chats.back().page;
}

void ImClient::closeChat(const std::wstring &buyer)
{
    Workbench &wb = m_workbench;
    for (std::size_t i = 0; i < wb.chats.size(); ++i) {
        if (wb.chats[i].buyer != buyer)
            continue;
        const HWND panel = wb.chats[i].panel;
        // Remembers the shown buyer before erase shifts the indices. Example: chats A, B and C
        // with C shown; closing A leaves C at index 1, and showChat(C) sets visible to 1. Closing
        // the shown chat shows the first one left.
        const std::wstring shown = wb.visible >= 0 ? wb.chats[static_cast<std::size_t>(wb.visible)].buyer : L"";
        wb.chats.erase(wb.chats.begin() + static_cast<std::ptrdiff_t>(i));
        wb.visible = -1;
        {
            std::lock_guard lock(m_pagesMutex);
            m_pages.erase(buyer);
        }
        // Destroying the panel takes the whole page-engine chain with it.
        DestroyWindow(panel);
        if (shown != buyer)
            showChat(shown);
        else if (!wb.chats.empty())
            showChat(wb.chats.front().buyer);
        return;
    }
}

// An unknown buyer changes nothing, not even visible.
void ImClient::showChat(const std::wstring &buyer)
{
    Workbench &wb = m_workbench;
    if (!findChat(buyer))
        return;
    for (std::size_t i = 0; i < wb.chats.size(); ++i) {
        const bool show = wb.chats[i].buyer == buyer;
        if (show)
            wb.visible = static_cast<int>(i);
        // SW_SHOWNA shows the panel without activating it.
        ShowWindow(wb.chats[i].panel, show ? SW_SHOWNA : SW_HIDE);
    }
}

void ImClient::updatePage(const Chat &chat)
{
    // Both fields change under the content's mutex, so a reader holding it never sees an address
    // from one render and markup from another.
    std::lock_guard lock(chat.content->mutex);
    chat.content->url = ChatPageUrl(m_account, chat.buyer);
    chat.content->html = ChatPageHtml(chat.buyer, chat.messages);
}

// ---------------------------------------------------------------- commands

std::string ImClient::setPageAnswer(const std::vector<std::string> &c)
{
    // pageanswer, buyer, immediate|after|never, delay in ms, message|document
    if (c.size() < 5)
        return Error("usage: pageanswer buyer mode ms stage");
    // A copy is taken under the lock and then used without it. The content outlives a chat closed
    // meanwhile.
    std::shared_ptr<PageContent> content;
    {
        std::lock_guard lock(m_pagesMutex);
        const auto it = m_pages.find(FromUtf8(c[1]));
        if (it == m_pages.end())
            return Error("no such chat");
        content = it->second;
    }
    // Any mode word other than never or after means Immediate, and any stage other than document
    // means Message. A non-numeric delay reads as 0. Example: "pageanswer, bob, after, 500,
    // document" holds each URL or innerHTML read for 500 ms.
    const int mode = c[2] == "never" ? PageAnswer::Never : c[2] == "after" ? PageAnswer::Delayed : PageAnswer::Immediate;
    content->answer.delayMs = std::atoi(c[3].c_str());
    content->answer.stage = c[4] == "document" ? PageAnswer::Document : PageAnswer::Message;
    content->answer.mode = mode;
    // Bumped after the other fields, so a WaitAsTold blocked now ends and the next request uses
    // the new settings.
    ++content->answer.generation;
    return Ok();
}

std::string ImClient::execute(const std::vector<std::string> &c)
{
    // SplitLine always yields at least one field, so front() exists. Missing fields read as empty
    // strings, and number() then gives 0.
    const std::string &name = c.front();
    const auto arg = [&](std::size_t i) { return i < c.size() ? c[i] : std::string(); };
    const auto number = [&](std::size_t i) { return std::atoi(arg(i).c_str()); };
    Workbench &wb = m_workbench;

    if (name == "signin") {
        // Only the first signin creates the window and sets the account; later ones repeat the
        // same process id and handle.
        if (!m_mainWindow) {
            m_account = FromUtf8(arg(1));
            m_mainWindow = CreateWindowExW(0, L"StandardFrame", (m_account + L"-阿里旺旺2012卖家版").c_str(),
                                           WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 40, 260, 560, nullptr, nullptr,
                                           GetModuleHandleW(nullptr), nullptr);
        }
        return Ok({Number(GetCurrentProcessId()), Handle(m_mainWindow)});
    }
    if (!m_mainWindow)
        return Error("not signed in");
    if (name == "open")
        return Ok({Handle(openWorkbench())});
    if (name == "close") {
        closeWorkbench();
        return Ok();
    }
    if (name == "handles") {
        // Handles of a closed workbench come back as "0".
        return Ok({Handle(m_mainWindow), Handle(wb.window), Handle(wb.inputBox), Handle(wb.tabHost),
                   Handle(wb.tabControl)});
    }
    if (name == "chat")
        return Ok({Handle(addChat(FromUtf8(arg(1))))});
    if (name == "page") {
        const Chat *chat = findChat(FromUtf8(arg(1)));
        return Ok({Handle(chat ? chat->page : nullptr)});
    }
    if (name == "show") {
        showChat(FromUtf8(arg(1)));
        return Ok();
    }
    if (name == "closechat") {
        closeChat(FromUtf8(arg(1)));
        return Ok();
    }
    if (name == "post") {
        // post, buyer, 1 when the seller wrote it, time, text
        const std::wstring buyer = FromUtf8(arg(1));
        // addChat opens the workbench and the chat as needed, so findChat cannot come back null
        // here.
        if (!addChat(buyer))
            return Error("no workbench");
        Chat *chat = findChat(buyer);
        const bool fromSeller = arg(2) == "1";
        // What reaches the page went through the client's code page.
        chat->messages.push_back(
            {fromSeller ? m_account : buyer, FromGbk(ToGbk(FromUtf8(arg(4)))), FromUtf8(arg(3)), fromSeller});
        // The whole page is re-rendered after each post.
        updatePage(*chat);
        return Ok();
    }
    if (name == "type") {
        // The seller's typing: the content replaced, the caret at its end.
        if (!wb.inputBox)
            return Error("no workbench");
        // Example: typing "hi" leaves a selection of 2 to 2, a caret after the text.
        SetWindowTextW(wb.inputBox, FromUtf8(arg(1)).c_str());
        const LRESULT length = SendMessageW(wb.inputBox, WM_GETTEXTLENGTH, 0, 0);
        SendMessageW(wb.inputBox, EM_SETSEL, static_cast<WPARAM>(length), length);
        return Ok();
    }
    if (name == "input") {
        if (!wb.inputBox)
            return Error("no workbench");
        const int length = GetWindowTextLengthW(wb.inputBox);
        // One extra slot for the terminating null. The string is then cut to the count actually
        // copied.
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        text.resize(static_cast<std::size_t>(GetWindowTextW(wb.inputBox, text.data(), length + 1)));
        DWORD start = 0;
        DWORD end = 0;
        SendMessageW(wb.inputBox, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        // Text, selection start, selection end and length, all in UTF-16 units.
        return Ok({ToUtf8(text), Number(start), Number(end), Number(text.size())});
    }
    if (name == "geometry") {
        if (!wb.window)
            return Error("no workbench");
        // The arguments are left, top, right and bottom screen corners, turned into a width and a
        // height.
        MoveWindow(wb.window, number(1), number(2), number(3) - number(1), number(4) - number(2), TRUE);
        return Ok();
    }
    if (name == "maximize") {
        if (!wb.window)
            return Error("no workbench");
        // Any argument other than "1" restores the window.
        ShowWindow(wb.window, arg(1) == "1" ? SW_MAXIMIZE : SW_RESTORE);
        return Ok();
    }
    if (name == "enable") {
        if (!wb.window)
            return Error("no workbench");
        EnableWindow(wb.window, arg(1) == "1");
        return Ok();
    }
    if (name == "activate") {
        if (!wb.window)
            return Error("no workbench");
        BringWindowToTop(wb.window);
        SetForegroundWindow(wb.window);
        return Ok();
    }
    if (name == "foreground") {
        // Another window of the client becomes the foreground window.
        BringWindowToTop(m_mainWindow);
        SetForegroundWindow(m_mainWindow);
        return Ok();
    }
    if (name == "cursor") {
        // The arguments are screen coordinates.
        SetCursorPos(number(1), number(2));
        return Ok();
    }
    return Error("unknown command " + name);
}

} // namespace kavro::simwin
