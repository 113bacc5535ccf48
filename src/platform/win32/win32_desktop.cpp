#include "win32_desktop.h"

#include "platform/ansi_text.h"
#include "platform/win32/code_page_936.h"
#include "platform/win32/document_reader.h"
#include "platform/win32/handles.h"

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>

namespace kavro::platform {

using win32::FromCodePage936;
using win32::FromHwnd;
using win32::ToCodePage936;
using win32::ToHwnd;

namespace {

constexpr UINT kMessageFlags = SMTO_ABORTIFHUNG | SMTO_NORMAL;

std::u16string FromWide(const wchar_t *text, std::size_t length)
{
    return std::u16string(reinterpret_cast<const char16_t *>(text), length);
}

const wchar_t *Wide(const std::u16string &text)
{
    return reinterpret_cast<const wchar_t *>(text.c_str());
}

// A handle that names no window (any more) is treated as 0.
HWND Live(Hwnd window)
{
    const HWND h = ToHwnd(window);
    return window != 0 && IsWindow(h) ? h : nullptr;
}

bool OwnedByThisProcess(HWND window)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    return pid == GetCurrentProcessId();
}

bool OwnedByThisThread(HWND window)
{
    return GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
}

// The text of an edit window or, through the same messages, a window's title. Nothing
// when the window is gone or its thread does not answer in time.
std::optional<std::u16string> SendGetTextW(HWND window)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, kMessageFlags, Win32Desktop::kMessageTimeoutMs,
                             &length))
        return std::nullopt;
    // The length may be larger than the text (it is an upper bound); the copy tells.
    std::wstring buffer(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()), kMessageFlags,
                             Win32Desktop::kMessageTimeoutMs, &copied))
        return std::nullopt;
    return FromWide(buffer.data(), std::min<std::size_t>(copied, length));
}

// A title as the window manager keeps it. Another program's window is read without a
// message (so a hung program cannot block us); one of ours is asked by message, with a
// time-out, as another of our threads may be busy.
std::u16string TitleW(HWND window)
{
    if (!window)
        return {};
    if (OwnedByThisProcess(window))
        return SendGetTextW(window).value_or(std::u16string());
    const int length = GetWindowTextLengthW(window);
    if (length <= 0)
        return {};
    std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, buffer.data(), length + 1);
    return FromWide(buffer.data(), static_cast<std::size_t>(std::max(copied, 0)));
}

Hwnd Related(Hwnd window, UINT relation)
{
    const HWND h = Live(window);
    return h ? FromHwnd(GetWindow(h, relation)) : 0;
}

} // namespace

Win32Desktop::Win32Desktop()
    : m_documents(std::make_unique<win32::DocumentReader>())
{
}

Win32Desktop::~Win32Desktop()
{
    // A desktop that is going away must not stay installed.
    if (platform::desktop() == this)
        setDesktop(nullptr);
}

// ---------------------------------------------------------------- processes, top-level windows

std::vector<ProcessEntry> Win32Desktop::processes() const
{
    std::vector<ProcessEntry> list;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return list;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        const std::size_t length = wcsnlen(entry.szExeFile, MAX_PATH);
        list.push_back({entry.th32ProcessID, ToCodePage936(FromWide(entry.szExeFile, length))});
    }
    CloseHandle(snapshot);
    return list;
}

std::vector<Hwnd> Win32Desktop::topLevelWindows() const
{
    std::vector<Hwnd> windows;
    EnumWindows(
        [](HWND window, LPARAM list) -> BOOL {
            reinterpret_cast<std::vector<Hwnd> *>(list)->push_back(FromHwnd(window));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

bool Win32Desktop::isWindow(Hwnd window) const
{
    return Live(window) != nullptr;
}

Pid Win32Desktop::windowProcessId(Hwnd window) const
{
    const HWND h = Live(window);
    DWORD pid = 0;
    if (!h || GetWindowThreadProcessId(h, &pid) == 0)
        return 0;
    return pid;
}

std::string Win32Desktop::windowText(Hwnd window, std::size_t maxBytes) const
{
    return TruncateAnsi(ToCodePage936(TitleW(Live(window))), maxBytes);
}

std::size_t Win32Desktop::windowTextLength(Hwnd window) const
{
    return ToCodePage936(TitleW(Live(window))).size();
}

std::string Win32Desktop::className(Hwnd window, std::size_t maxBytes) const
{
    const HWND h = Live(window);
    if (!h)
        return {};
    // Class names are at most 256 characters.
    wchar_t buffer[257] = {};
    const int length = GetClassNameW(h, buffer, 257);
    return TruncateAnsi(ToCodePage936(FromWide(buffer, static_cast<std::size_t>(std::max(length, 0)))), maxBytes);
}

Hwnd Win32Desktop::findTopLevel(std::string_view title) const
{
    // Compared here, byte for byte: the window manager's own search ignores case.
    for (const Hwnd window : topLevelWindows()) {
        if (ToCodePage936(TitleW(Live(window))) == title)
            return window;
    }
    return 0;
}

// ---------------------------------------------------------------- window tree

Hwnd Win32Desktop::firstChild(Hwnd window) const
{
    return Related(window, GW_CHILD);
}

Hwnd Win32Desktop::firstSibling(Hwnd window) const
{
    return Related(window, GW_HWNDFIRST);
}

Hwnd Win32Desktop::nextSibling(Hwnd window) const
{
    return Related(window, GW_HWNDNEXT);
}

Hwnd Win32Desktop::parent(Hwnd window) const
{
    // The window the child sits in. A top-level window has none: its owner (what
    // GetParent would give for a pop-up) is no parent, nor is the desktop.
    const HWND h = Live(window);
    if (!h || !(GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD))
        return 0;
    const HWND p = GetAncestor(h, GA_PARENT);
    return p == GetDesktopWindow() ? 0 : FromHwnd(p);
}

Hwnd Win32Desktop::findChild(Hwnd parent, std::string_view className) const
{
    const HWND h = Live(parent);
    if (!h)
        return 0;
    const std::u16string name = FromCodePage936(className);
    return FromHwnd(FindWindowExW(h, nullptr, Wide(name), nullptr));
}

// ---------------------------------------------------------------- state

bool Win32Desktop::isVisible(Hwnd window) const
{
    const HWND h = Live(window);
    return h && IsWindowVisible(h);
}

bool Win32Desktop::isEnabled(Hwnd window) const
{
    const HWND h = Live(window);
    return h && IsWindowEnabled(h);
}

bool Win32Desktop::isMaximized(Hwnd window) const
{
    const HWND h = Live(window);
    return h && IsZoomed(h);
}

std::optional<Rect> Win32Desktop::windowRect(Hwnd window) const
{
    const HWND h = Live(window);
    RECT r{};
    if (!h || !GetWindowRect(h, &r))
        return std::nullopt;
    return Rect{r.left, r.top, r.right, r.bottom};
}

Hwnd Win32Desktop::foregroundWindow() const
{
    return FromHwnd(GetForegroundWindow());
}

// ---------------------------------------------------------------- acting on a foreign window

bool Win32Desktop::restoreWindow(Hwnd window)
{
    const HWND h = Live(window);
    DWORD_PTR result = 0;
    return h
        && SendMessageTimeoutW(h, WM_SYSCOMMAND, SC_RESTORE, 0, kMessageFlags, kMessageTimeoutMs, &result) != 0;
}

bool Win32Desktop::moveWindow(Hwnd window, int x, int y, int width, int height, bool repaint)
{
    const HWND h = Live(window);
    if (!h)
        return false;
    if (OwnedByThisThread(h))
        return MoveWindow(h, x, y, width, height, repaint);
    // Moving another thread's window waits for that thread; posted instead, a hung
    // program cannot hang us. The move lands when its thread next runs.
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS;
    if (!repaint)
        flags |= SWP_NOREDRAW;
    return SetWindowPos(h, nullptr, x, y, width, height, flags);
}

// ---------------------------------------------------------------- screen

Size Win32Desktop::screenSize() const
{
    return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

Rect Win32Desktop::workArea() const
{
    RECT r{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0))
        return Rect::fromGeometry(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    return {r.left, r.top, r.right, r.bottom};
}

// ---------------------------------------------------------------- text messages to an edit window

bool Win32Desktop::sendSetText(Hwnd window, std::string_view text)
{
    const HWND h = Live(window);
    if (!h)
        return false;
    const std::u16string wide = FromCodePage936(text);
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(wide)), kMessageFlags,
                               kMessageTimeoutMs, &result)
        && result != 0;
}

void Win32Desktop::sendSetSelection(Hwnd window, long start, long end)
{
    // Positions go as they are: -1 keeps its meaning, a position past the end means the
    // end, whatever unit the control counts in.
    if (const HWND h = Live(window)) {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(h, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end), kMessageFlags,
                            kMessageTimeoutMs, &result);
    }
}

long Win32Desktop::sendGetTextLength(Hwnd window)
{
    // The control counts UTF-16 units; we count the bytes of the code page.
    const HWND h = Live(window);
    if (!h)
        return 0;
    const std::optional<std::u16string> text = SendGetTextW(h);
    return text ? static_cast<long>(ToCodePage936(*text).size()) : 0;
}

std::string Win32Desktop::sendGetText(Hwnd window, std::size_t bufferBytes)
{
    const HWND h = Live(window);
    if (!h || bufferBytes == 0)
        return {};
    const std::optional<std::u16string> text = SendGetTextW(h);
    return text ? TruncateAnsi(ToCodePage936(*text), bufferBytes - 1) : std::string();
}

// ---------------------------------------------------------------- page engine

std::optional<HtmlDocument> Win32Desktop::htmlDocument(Hwnd window, int timeoutMs, DocumentParts parts)
{
    const HWND h = Live(window);
    if (!h)
        return std::nullopt;
    return m_documents->read(h, timeoutMs, parts);
}

// ---------------------------------------------------------------- input

bool Win32Desktop::isKeyDown(int virtualKey) const
{
    return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

Point Win32Desktop::cursorPos() const
{
    POINT p{};
    if (!GetCursorPos(&p))
        return {};
    return {p.x, p.y};
}

Hwnd Win32Desktop::windowFromPoint(Point point) const
{
    return FromHwnd(WindowFromPoint(POINT{point.x, point.y}));
}

} // namespace kavro::platform
