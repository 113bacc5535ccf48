#pragma once
// The window manager seen from outside: other programs' processes and windows, the
// messages we send them, key and cursor state. One desktop per process, as there is one
// window manager; without one installed every caller gets its empty result.
//
// Pixels. Every rectangle, point and screen size here is in the window manager's device
// pixels (a per-monitor DPI-aware process on Windows sees physical pixels). Our own
// windows are Qt's and are measured in Qt's logical pixels; the sizes our layouts are
// drawn in (twips divided by 15) are logical pixels too. On a display scaled to 125 % or
// 150 % the two differ, and with monitors of different scales there is no single ratio:
// a desktop value is converted once, where it meets Qt, with the ratio and origin of the
// screen it lies on (platform/screen_map.h; controls/screen_mapping.h does it for Qt).
//
// Texts. "ANSI bytes" below means code page 936 (GBK) bytes, even on a Windows whose
// system code page is another one: the IM client is Chinese, and our files and encoders
// all speak 936. So a back end never uses the window manager's "A" calls, which convert
// with the system code page; it asks in UTF-16 and converts to and from 936 in one place
// (the Windows back end: platform/win32/code_page_936.h), giving "?" for what 936 cannot
// hold and no best-fit look-alikes, the same bytes as web/codepage gives above the
// platform.
#include "platform/types.h"
#include "platform_export.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::platform {

class KAVRO_PLATFORM_EXPORT Desktop {
public:
    virtual ~Desktop();

    // --- processes and top-level windows
    // Snapshot of all running processes (empty when the snapshot fails).
    virtual std::vector<ProcessEntry> processes() const = 0;
    // Top-level windows in the window manager's enumeration order (topmost first).
    virtual std::vector<Hwnd> topLevelWindows() const = 0;
    virtual bool isWindow(Hwnd window) const = 0;
    // Process owning the window; 0 for no window.
    virtual Pid windowProcessId(Hwnd window) const = 0;
    // Title in ANSI bytes, at most maxBytes of them; a double-byte character that does
    // not fit whole is dropped (GetWindowTextA with a buffer of maxBytes + 1).
    virtual std::string windowText(Hwnd window, std::size_t maxBytes) const = 0;
    // Title length in ANSI bytes.
    virtual std::size_t windowTextLength(Hwnd window) const = 0;
    // Window class name, at most maxBytes bytes.
    virtual std::string className(Hwnd window, std::size_t maxBytes) const = 0;
    // Top-level window whose title is exactly the given bytes; 0 if none.
    virtual Hwnd findTopLevel(std::string_view title) const = 0;

    // --- window tree (0 in, 0 out)
    virtual Hwnd firstChild(Hwnd window) const = 0;
    virtual Hwnd firstSibling(Hwnd window) const = 0;
    virtual Hwnd nextSibling(Hwnd window) const = 0;
    virtual Hwnd parent(Hwnd window) const = 0;
    // First direct child of the given class. A zero parent finds nothing (it never
    // falls back to searching the top-level windows).
    virtual Hwnd findChild(Hwnd parent, std::string_view className) const = 0;

    // --- state
    // Visible means the window and all its ancestors are shown.
    virtual bool isVisible(Hwnd window) const = 0;
    virtual bool isEnabled(Hwnd window) const = 0;
    virtual bool isMaximized(Hwnd window) const = 0;
    // Screen coordinates in device pixels.
    virtual std::optional<Rect> windowRect(Hwnd window) const = 0;
    virtual Hwnd foregroundWindow() const = 0;

    // --- acting on a foreign window
    // The system "restore" command (WM_SYSCOMMAND, SC_RESTORE).
    virtual bool restoreWindow(Hwnd window) = 0;
    // Position and size in device pixels for a top-level window.
    virtual bool moveWindow(Hwnd window, int x, int y, int width, int height, bool repaint) = 0;

    // --- screen: the primary screen (its top-left corner is 0,0), device pixels
    virtual Size screenSize() const = 0;
    // The part of the primary screen not taken by the task bar and the like.
    virtual Rect workArea() const = 0;

    // --- text messages to an edit window, text in ANSI bytes
    // WM_SETTEXT: replaces the whole content.
    virtual bool sendSetText(Hwnd window, std::string_view text) = 0;
    // EM_SETSEL.
    virtual void sendSetSelection(Hwnd window, long start, long end) = 0;
    // WM_GETTEXTLENGTH, in bytes.
    virtual long sendGetTextLength(Hwnd window) = 0;
    // WM_GETTEXT into a buffer of bufferBytes (terminating zero included).
    virtual std::string sendGetText(Hwnd window, std::size_t bufferBytes) = 0;

    // --- page engine
    // The HTML document of a page window. Blocks for at most timeoutMs and gives up on
    // a window that does not answer in time; nothing for a window that is no page.
    virtual std::optional<HtmlDocument> htmlDocument(Hwnd window, int timeoutMs, DocumentParts parts) = 0;

    // --- input
    // Whether the key (virtual-key code, see virtual_keys.h) is held down.
    virtual bool isKeyDown(int virtualKey) const = 0;
    // Device pixels.
    virtual Point cursorPos() const = 0;
    // Deepest shown and enabled window under the screen point (device pixels); 0 if none.
    virtual Hwnd windowFromPoint(Point point) const = 0;
};

// The desktop of this process; nullptr until one is installed.
KAVRO_PLATFORM_EXPORT Desktop *desktop();
// Installs a desktop (nullptr uninstalls) and returns the previous one. The caller keeps
// ownership and uninstalls before destroying it.
KAVRO_PLATFORM_EXPORT Desktop *setDesktop(Desktop *desktop);

} // namespace kavro::platform
