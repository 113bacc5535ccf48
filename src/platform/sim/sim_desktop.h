#pragma once
// An in-memory window manager for tests and the demo. Tests and the substitute IM client
// build it through the builder calls (which are the outside world's doing and are not
// recorded); the program reaches it through the Desktop interface, and whatever that does
// to a window (moves, restores, text messages, page requests) is recorded for checking.
// Single-threaded: use it from one thread.
#include "platform/desktop.h"
#include "platform/screen_map.h"
#include "platform_sim_export.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kavro::platform {

// How a page window answers a request for its document.
struct PageAnswer {
    enum class Mode { Immediate, Delayed, Never };
    Mode mode = Mode::Immediate;
    int delayMs = 0;

    static PageAnswer immediate() { return {}; }
    static PageAnswer after(int ms) { return {Mode::Delayed, ms}; }
    static PageAnswer never() { return {Mode::Never, 0}; }
};

struct SimWindow {
    Hwnd handle = 0;
    Pid process = 0;
    Hwnd parent = 0;              // 0 for a top-level window
    std::vector<Hwnd> children;   // sibling order
    std::string title;            // ANSI bytes
    std::string className;
    // Top-level: screen pixels. Child: relative to the parent's top-left corner, so
    // children follow when their top-level window moves.
    Rect rect;
    Rect restoredRect;            // where "restore" puts a maximised window
    bool visible = true;          // the window's own flag; see Desktop::isVisible
    bool enabled = true;
    bool maximized = false;
    // Edit windows keep their content apart from the title, in code-page bytes.
    bool edit = false;
    std::string editText;
    long selectionStart = 0;
    long selectionEnd = 0;
    // Page windows.
    std::optional<HtmlDocument> page;
    PageAnswer pageAnswer;
};

// A monitor, in device pixels. scale is its display scaling (1.5 at 150 %).
struct SimScreen {
    Rect device;
    Rect workArea;
    double scale = 1.0;
};

// One thing the program did to a window through the Desktop interface.
struct SimAction {
    enum class Kind { Restore, Move, SetText, SetSelection, GetTextLength, GetText, DocumentRequest };
    Kind kind = Kind::Restore;
    Hwnd window = 0;
    std::string text;                 // SetText
    int x = 0, y = 0, width = 0, height = 0;
    bool repaint = false;             // Move
    long start = 0, end = 0;          // SetSelection, as sent
    std::size_t bufferBytes = 0;      // GetText
    int timeoutMs = 0;                // DocumentRequest
};

class KAVRO_PLATFORM_SIM_EXPORT SimDesktop final : public Desktop {
public:
    struct WindowSpec {
        std::string className;
        std::string title;           // ANSI bytes
        Rect rect;                   // see SimWindow::rect
        bool visible = true;
        bool enabled = true;
        bool edit = false;
    };
    using Observer = std::function<void()>;

    SimDesktop();
    ~SimDesktop() override;
    SimDesktop(const SimDesktop &) = delete;
    SimDesktop &operator=(const SimDesktop &) = delete;

    // --- builder: processes
    Pid addProcess(std::string imageName);
    // Ends the process and destroys its windows.
    void endProcess(Pid process);
    bool hasProcess(Pid process) const;
    void setProcessSnapshotFails(bool fails);

    // --- builder: windows
    // A zero parent makes a top-level window, appended at the end of the enumeration
    // order; a child is appended at the end of its parent's children. Our own program's
    // windows are added the same way, under a process of its own.
    Hwnd addWindow(Pid process, Hwnd parent, WindowSpec spec);
    // Destroys the window and all its descendants.
    void destroyWindow(Hwnd window);
    // Moves the window to the front of the enumeration (or its sibling) order.
    void raiseWindow(Hwnd window);
    void setTitle(Hwnd window, std::string title);
    void setVisible(Hwnd window, bool visible);
    void setEnabled(Hwnd window, bool enabled);
    // Maximising remembers the current rectangle and fills the work area of the screen
    // holding most of the window.
    void setMaximized(Hwnd window, bool maximized);
    void setRect(Hwnd window, Rect rect);
    // The user's typing: replaces the content and puts the caret at its end.
    void setEditText(Hwnd window, std::string text);
    void setPage(Hwnd window, HtmlDocument document);
    void setPageAnswer(Hwnd window, PageAnswer answer);

    // --- builder: input, screen
    void setKeyDown(int virtualKey, bool down);
    void setCursorPos(Point point);
    void setForeground(Hwnd window);
    // One unscaled screen at 0,0.
    void setScreen(Size screen, Rect workArea);
    // Several screens; the first is the primary one (its top-left should be 0,0).
    void setScreens(std::vector<SimScreen> screens);

    // --- inspection
    const SimWindow *window(Hwnd window) const;
    std::vector<Hwnd> children(Hwnd window) const;
    std::vector<Hwnd> windowsOf(Pid process) const;
    const std::vector<SimAction> &actions() const { return m_actions; }
    const std::vector<SimScreen> &screens() const { return m_screens; }
    // The screens as a toolkit that follows each monitor's scale sees them.
    ScreenMap screenMap() const;
    void clearActions() { m_actions.clear(); }

    // --- change notification (after every change of the model)
    int addObserver(Observer observer);
    void removeObserver(int id);

    // --- Desktop
    std::vector<ProcessEntry> processes() const override;
    std::vector<Hwnd> topLevelWindows() const override;
    bool isWindow(Hwnd window) const override;
    Pid windowProcessId(Hwnd window) const override;
    std::string windowText(Hwnd window, std::size_t maxBytes) const override;
    std::size_t windowTextLength(Hwnd window) const override;
    std::string className(Hwnd window, std::size_t maxBytes) const override;
    Hwnd findTopLevel(std::string_view title) const override;
    Hwnd firstChild(Hwnd window) const override;
    Hwnd firstSibling(Hwnd window) const override;
    Hwnd nextSibling(Hwnd window) const override;
    Hwnd parent(Hwnd window) const override;
    Hwnd findChild(Hwnd parent, std::string_view className) const override;
    bool isVisible(Hwnd window) const override;
    bool isEnabled(Hwnd window) const override;
    bool isMaximized(Hwnd window) const override;
    std::optional<Rect> windowRect(Hwnd window) const override;
    Hwnd foregroundWindow() const override;
    bool restoreWindow(Hwnd window) override;
    bool moveWindow(Hwnd window, int x, int y, int width, int height, bool repaint) override;
    Size screenSize() const override;
    Rect workArea() const override;
    bool sendSetText(Hwnd window, std::string_view text) override;
    void sendSetSelection(Hwnd window, long start, long end) override;
    long sendGetTextLength(Hwnd window) override;
    std::string sendGetText(Hwnd window, std::size_t bufferBytes) override;
    std::optional<HtmlDocument> htmlDocument(Hwnd window, int timeoutMs, DocumentParts parts) override;
    bool isKeyDown(int virtualKey) const override;
    Point cursorPos() const override;
    Hwnd windowFromPoint(Point point) const override;

private:
    SimWindow *find(Hwnd window);
    const SimWindow *find(Hwnd window) const;
    const std::vector<Hwnd> &siblingsOf(const SimWindow &window) const;
    std::vector<Hwnd> &siblingsOf(const SimWindow &window);
    void destroyTree(Hwnd window);
    Hwnd deepestAt(Hwnd window, Point point) const;
    void notify();

    std::vector<ProcessEntry> m_processes;
    bool m_snapshotFails = false;
    std::map<Hwnd, SimWindow> m_windows;
    std::vector<Hwnd> m_topLevel;
    std::vector<SimAction> m_actions;
    std::map<int, bool> m_keys;
    Point m_cursor;
    Hwnd m_foreground = 0;
    std::vector<SimScreen> m_screens{{{0, 0, 1366, 768}, {0, 0, 1366, 728}, 1.0}};
    Pid m_nextPid = 1000;
    Hwnd m_nextHandle = 0x10010;
    std::vector<std::pair<int, Observer>> m_observers;
    int m_nextObserver = 1;
};

} // namespace kavro::platform
