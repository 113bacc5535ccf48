/*
 * Keeps processes, windows, screens, keys and cursor in memory and answers the Desktop queries
 * from them. Windows live in a map by handle, while enumeration order lives in m_topLevel and in
 * each window's children, chosen by siblingsOf; adding, raising and destroying must keep the map
 * and these lists in step. Builder calls change the model without recording, while Desktop calls
 * that act on an existing window append a SimAction first. Most changes end in notify, which calls
 * every observer.
 */
#include "sim_desktop.h"

#include "platform/ansi_text.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace kavro::platform {

namespace {

void sleepMs(int ms)
{
    // Zero or negative waits return at once.
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

SimDesktop::SimDesktop() = default;

SimDesktop::~SimDesktop()
{
    // A desktop that is going away must not stay installed.
    if (platform::desktop() == this)
        setDesktop(nullptr);
}

// ---------------------------------------------------------------- builder: processes

Pid SimDesktop::addProcess(std::string imageName)
{
    // Pids step by 4 from 1000 (1000, 1004, 1008) and are never handed out twice.
    const Pid id = m_nextPid;
    m_nextPid += 4;
    m_processes.push_back({id, std::move(imageName)});
    notify();
    return id;
}

void SimDesktop::endProcess(Pid process)
{
    // Only the process's top-level windows are collected; destroyTree takes their descendants
    // whatever process those were added under.
    for (Hwnd w : windowsOf(process))
        destroyTree(w);
    std::erase_if(m_processes, [process](const ProcessEntry &p) { return p.id == process; });
    notify();
}

bool SimDesktop::hasProcess(Pid process) const
{
    return std::any_of(m_processes.begin(), m_processes.end(),
                       [process](const ProcessEntry &p) { return p.id == process; });
}

void SimDesktop::setProcessSnapshotFails(bool fails)
{
    m_snapshotFails = fails;
}

// ---------------------------------------------------------------- builder: windows

Hwnd SimDesktop::addWindow(Pid process, Hwnd parent, WindowSpec spec)
{
    // An unknown nonzero parent makes no window and returns 0, which no window has because handles
    // start at 0x10010.
    if (parent != 0 && !find(parent))
        return 0;
    SimWindow w;
    // Handles step by 2 and are never reused, so a destroyed handle stays unknown to isWindow.
    w.handle = m_nextHandle;
    m_nextHandle += 2;
    w.process = process;
    w.parent = parent;
    w.title = std::move(spec.title);
    w.className = std::move(spec.className);
    w.rect = spec.rect;
    // restoredRect starts equal to rect, so restoring a window that was never maximised leaves it
    // in place.
    w.restoredRect = spec.rect;
    w.visible = spec.visible;
    w.enabled = spec.enabled;
    w.edit = spec.edit;
    const Hwnd handle = w.handle;
    m_windows.emplace(handle, std::move(w));
    // The parent was checked at the top, so find returns a window here.
    if (parent == 0)
        m_topLevel.push_back(handle);
    else
        find(parent)->children.push_back(handle);
    notify();
    return handle;
}

void SimDesktop::destroyWindow(Hwnd window)
{
    if (!find(window))
        return;
    destroyTree(window);
    notify();
}

void SimDesktop::destroyTree(Hwnd window)
{
    SimWindow *w = find(window);
    if (!w)
        return;
    // The children are copied because each recursive call erases its child from this very vector
    // through siblingsOf.
    const std::vector<Hwnd> kids = w->children;
    for (Hwnd child : kids)
        destroyTree(child);
    // Children are destroyed before their parent, so the parent is still in the map when
    // siblingsOf looks it up.
    std::erase(siblingsOf(*w), window);
    if (m_foreground == window)
        m_foreground = 0;
    m_windows.erase(window);
}

void SimDesktop::raiseWindow(Hwnd window)
{
    SimWindow *w = find(window);
    if (!w)
        return;
    std::vector<Hwnd> &list = siblingsOf(*w);
    std::erase(list, window);
    // The front of the list is what topLevelWindows and firstSibling give first, and what
    // windowFromPoint tests first.
    list.insert(list.begin(), window);
    notify();
}

void SimDesktop::setTitle(Hwnd window, std::string title)
{
    if (SimWindow *w = find(window)) {
        w->title = std::move(title);
        notify();
    }
}

void SimDesktop::setVisible(Hwnd window, bool visible)
{
    if (SimWindow *w = find(window)) {
        w->visible = visible;
        notify();
    }
}

void SimDesktop::setEnabled(Hwnd window, bool enabled)
{
    if (SimWindow *w = find(window)) {
        w->enabled = enabled;
        notify();
    }
}

void SimDesktop::setMaximized(Hwnd window, bool maximized)
{
    SimWindow *w = find(window);
    // Setting the current state again does nothing, so restoredRect is not overwritten with the
    // maximised rectangle.
    if (!w || w->maximized == maximized)
        return;
    if (maximized) {
        w->restoredRect = w->rect;
        // Only top-level windows fill a work area; a maximised child keeps its rectangle.
        if (w->parent == 0) {
            // m_screens is never empty, as it starts with one screen and setScreens ignores an
            // empty list. A window on no screen fills the first screen's work area. Example: a
            // window at 1800..2200 across screens 0..1920 and 1920..3840 overlaps 120 columns with
            // the first and 280 with the second, so it fills the second.
            const SimScreen *best = &m_screens.front();
            long long bestArea = 0;
            for (const SimScreen &s : m_screens) {
                const long long width = std::min(s.device.right, w->rect.right) - std::max(s.device.left, w->rect.left);
                const long long height = std::min(s.device.bottom, w->rect.bottom) - std::max(s.device.top, w->rect.top);
                if (width > 0 && height > 0 && width * height > bestArea) {
                    best = &s;
                    bestArea = width * height;
                }
            }
            w->rect = best->workArea;
        }
    } else {
        w->rect = w->restoredRect;
    }
    w->maximized = maximized;
    notify();
}

void SimDesktop::setRect(Hwnd window, Rect rect)
{
    if (SimWindow *w = find(window)) {
        w->rect = rect;
        // While maximised, a new rectangle does not change where restore puts the window.
        if (!w->maximized)
            w->restoredRect = rect;
        notify();
    }
}

void SimDesktop::setEditText(Hwnd window, std::string text)
{
    SimWindow *w = find(window);
    if (!w || !w->edit)
        return;
    w->editText = std::move(text);
    // The caret lands at the end: for "abc" both ends become 3.
    w->selectionStart = w->selectionEnd = static_cast<long>(w->editText.size());
    notify();
}

void SimDesktop::setPage(Hwnd window, HtmlDocument document)
{
    if (SimWindow *w = find(window)) {
        w->page = std::move(document);
        notify();
    }
}

void SimDesktop::setPageAnswer(Hwnd window, PageAnswer answer)
{
    if (SimWindow *w = find(window)) {
        w->pageAnswer = answer;
        notify();
    }
}

// ---------------------------------------------------------------- builder: input, screen

void SimDesktop::setKeyDown(int virtualKey, bool down)
{
    m_keys[virtualKey] = down;
    notify();
}

void SimDesktop::setCursorPos(Point point)
{
    m_cursor = point;
    notify();
}

void SimDesktop::setForeground(Hwnd window)
{
    // An unknown handle clears the foreground to 0.
    m_foreground = find(window) ? window : 0;
    notify();
}

void SimDesktop::setScreen(Size screen, Rect workArea)
{
    setScreens({{{0, 0, screen.width, screen.height}, workArea, 1.0}});
}

void SimDesktop::setScreens(std::vector<SimScreen> screens)
{
    // An empty list is ignored, keeping at least one screen for screenSize and workArea.
    if (screens.empty())
        return;
    m_screens = std::move(screens);
    notify();
}

ScreenMap SimDesktop::screenMap() const
{
    std::vector<ScreenInfo> infos;
    for (const SimScreen &s : m_screens)
        infos.push_back({s.device, s.scale});
    return ScreenMap(std::move(infos));
}

// ---------------------------------------------------------------- inspection

const SimWindow *SimDesktop::window(Hwnd window) const
{
    return find(window);
}

std::vector<Hwnd> SimDesktop::children(Hwnd window) const
{
    const SimWindow *w = find(window);
    return w ? w->children : std::vector<Hwnd>{};
}

std::vector<Hwnd> SimDesktop::windowsOf(Pid process) const
{
    std::vector<Hwnd> result;
    for (Hwnd w : m_topLevel) {
        // Handles in m_topLevel are always in the map, because destroyTree removes both together.
        if (find(w)->process == process)
            result.push_back(w);
    }
    return result;
}

int SimDesktop::addObserver(Observer observer)
{
    // Ids start at 1 and are never reused, so removing a stale id removes nothing.
    const int id = m_nextObserver++;
    m_observers.emplace_back(id, std::move(observer));
    return id;
}

void SimDesktop::removeObserver(int id)
{
    std::erase_if(m_observers, [id](const auto &entry) { return entry.first == id; });
}

void SimDesktop::notify()
{
    // A copy, so an observer may add or remove observers while being told.
    const auto observers = m_observers;
    // An observer removed during this loop is still called this round, since the copy still holds
    // it.
    for (const auto &entry : observers)
        entry.second();
}

// ---------------------------------------------------------------- helpers

SimWindow *SimDesktop::find(Hwnd window)
{
    const auto it = m_windows.find(window);
    return it == m_windows.end() ? nullptr : &it->second;
}

const SimWindow *SimDesktop::find(Hwnd window) const
{
    const auto it = m_windows.find(window);
    return it == m_windows.end() ? nullptr : &it->second;
}

const std::vector<Hwnd> &SimDesktop::siblingsOf(const SimWindow &window) const
{
    // A nonzero parent must still be in the map; destroyTree keeps this by removing children
    // first.
    return window.parent == 0 ? m_topLevel : find(window.parent)->children;
}

std::vector<Hwnd> &SimDesktop::siblingsOf(const SimWindow &window)
{
    return window.parent == 0 ? m_topLevel : find(window.parent)->children;
}

// ---------------------------------------------------------------- Desktop

std::vector<ProcessEntry> SimDesktop::processes() const
{
    // A failing snapshot yields an empty list, the same as no processes at all.
    return m_snapshotFails ? std::vector<ProcessEntry>{} : m_processes;
}

std::vector<Hwnd> SimDesktop::topLevelWindows() const
{
    return m_topLevel;
}

bool SimDesktop::isWindow(Hwnd window) const
{
    return find(window) != nullptr;
}

Pid SimDesktop::windowProcessId(Hwnd window) const
{
    const SimWindow *w = find(window);
    return w ? w->process : 0;
}

std::string SimDesktop::windowText(Hwnd window, std::size_t maxBytes) const
{
    const SimWindow *w = find(window);
    return w ? TruncateAnsi(w->title, maxBytes) : std::string();
}

std::size_t SimDesktop::windowTextLength(Hwnd window) const
{
    const SimWindow *w = find(window);
    // The full title length in bytes, with no limit applied.
    return w ? w->title.size() : 0;
}

std::string SimDesktop::className(Hwnd window, std::size_t maxBytes) const
{
    const SimWindow *w = find(window);
    return w ? TruncateAnsi(w->className, maxBytes) : std::string();
}

Hwnd SimDesktop::findTopLevel(std::string_view title) const
{
    for (Hwnd w : m_topLevel) {
        if (find(w)->title == title)
            return w;
    }
    return 0;
}

Hwnd SimDesktop::firstChild(Hwnd window) const
{
    const SimWindow *w = find(window);
    return w && !w->children.empty() ? w->children.front() : 0;
}

Hwnd SimDesktop::firstSibling(Hwnd window) const
{
    const SimWindow *w = find(window);
    // The window is in its own sibling list, so front() always exists.
    return w ? siblingsOf(*w).front() : 0;
}

Hwnd SimDesktop::nextSibling(Hwnd window) const
{
    const SimWindow *w = find(window);
    if (!w)
        return 0;
    const std::vector<Hwnd> &list = siblingsOf(*w);
    const auto it = std::find(list.begin(), list.end(), window);
    // The window is found in its own list, so it is never end(); the last sibling gives 0.
    return it + 1 == list.end() ? 0 : *(it + 1);
}

Hwnd SimDesktop::parent(Hwnd window) const
{
    const SimWindow *w = find(window);
    return w ? w->parent : 0;
}

Hwnd SimDesktop::findChild(Hwnd parent, std::string_view className) const
{
    const SimWindow *w = find(parent);
    if (!w)
        return 0;
    for (Hwnd child : w->children) {
        if (find(child)->className == className)
            return child;
    }
    return 0;
}

bool SimDesktop::isVisible(Hwnd window) const
{
    const SimWindow *w = find(window);
    if (!w)
        return false;
    // Visible only if the window and every ancestor have their own flag set.
    for (; w; w = find(w->parent)) {
        if (!w->visible)
            return false;
    }
    return true;
}

bool SimDesktop::isEnabled(Hwnd window) const
{
    const SimWindow *w = find(window);
    return w && w->enabled;
}

bool SimDesktop::isMaximized(Hwnd window) const
{
    const SimWindow *w = find(window);
    return w && w->maximized;
}

std::optional<Rect> SimDesktop::windowRect(Hwnd window) const
{
    const SimWindow *w = find(window);
    if (!w)
        return std::nullopt;
    Rect r = w->rect;
    // Adds each ancestor's left and top: a child at 10,20 in a top-level window at 100,200 reports
    // 110,220.
    for (const SimWindow *p = find(w->parent); p; p = find(p->parent)) {
        r.left += p->rect.left;
        r.right += p->rect.left;
        r.top += p->rect.top;
        r.bottom += p->rect.top;
    }
    return r;
}

Hwnd SimDesktop::foregroundWindow() const
{
    return m_foreground;
}

bool SimDesktop::restoreWindow(Hwnd window)
{
    SimWindow *w = find(window);
    if (!w)
        return false;
    SimAction a;
    // Recorded even when the window was not maximised; only a maximised window gets its restored
    // rectangle back.
    a.kind = SimAction::Kind::Restore;
    a.window = window;
    m_actions.push_back(std::move(a));
    if (w->maximized) {
        w->maximized = false;
        w->rect = w->restoredRect;
    }
    notify();
    return true;
}

bool SimDesktop::moveWindow(Hwnd window, int x, int y, int width, int height, bool repaint)
{
    SimWindow *w = find(window);
    if (!w)
        return false;
    SimAction a;
    a.kind = SimAction::Kind::Move;
    a.window = window;
    a.x = x;
    a.y = y;
    a.width = width;
    a.height = height;
    a.repaint = repaint;
    m_actions.push_back(std::move(a));
    // Negative sizes become 0 in the model, while the action keeps the values as sent.
    w->rect = Rect::fromGeometry(x, y, std::max(0, width), std::max(0, height));
    if (!w->maximized)
        w->restoredRect = w->rect;
    notify();
    return true;
}

Size SimDesktop::screenSize() const
{
    // The first screen counts as the primary one.
    return {m_screens.front().device.width(), m_screens.front().device.height()};
}

Rect SimDesktop::workArea() const
{
    return m_screens.front().workArea;
}

bool SimDesktop::sendSetText(Hwnd window, std::string_view text)
{
    SimWindow *w = find(window);
    if (!w)
        return false;
    SimAction a;
    a.kind = SimAction::Kind::SetText;
    a.window = window;
    a.text = std::string(text);
    m_actions.push_back(std::move(a));
    // An edit control replaces its content and puts the caret at the start; any other
    // window takes the text as its title.
    if (w->edit) {
        w->editText = std::string(text);
        w->selectionStart = w->selectionEnd = 0;
    } else {
        w->title = std::string(text);
    }
    notify();
    return true;
}

void SimDesktop::sendSetSelection(Hwnd window, long start, long end)
{
    SimWindow *w = find(window);
    if (!w)
        return;
    SimAction a;
    a.kind = SimAction::Kind::SetSelection;
    a.window = window;
    a.start = start;
    a.end = end;
    m_actions.push_back(std::move(a));
    // A non-edit window records the request but keeps no selection and does not notify.
    if (!w->edit)
        return;
    const long length = static_cast<long>(w->editText.size());
    // As an edit control: -1 as start drops the selection, -1 as end means the end of
    // the text, positions past the end mean the end.
    if (start < 0) {
        // A negative start collapses the selection onto its end: 2..5 becomes 5..5.
        w->selectionStart = w->selectionEnd;
    } else {
        // Both ends are clamped to the text and ordered: length 4, start 6, end 1 gives 1..4.
        const long s = std::min(start, length);
        const long e = end < 0 ? length : std::min(end, length);
        w->selectionStart = std::min(s, e);
        w->selectionEnd = std::max(s, e);
    }
    notify();
}

long SimDesktop::sendGetTextLength(Hwnd window)
{
    SimWindow *w = find(window);
    if (!w)
        return 0;
    SimAction a;
    a.kind = SimAction::Kind::GetTextLength;
    a.window = window;
    m_actions.push_back(std::move(a));
    // Edit windows report their content, others their title.
    return static_cast<long>(w->edit ? w->editText.size() : w->title.size());
}

std::string SimDesktop::sendGetText(Hwnd window, std::size_t bufferBytes)
{
    SimWindow *w = find(window);
    if (!w)
        return {};
    SimAction a;
    a.kind = SimAction::Kind::GetText;
    a.window = window;
    a.bufferBytes = bufferBytes;
    m_actions.push_back(std::move(a));
    // A zero buffer returns nothing; otherwise one byte is left for a terminator, so bufferBytes 5
    // passes 4 as the limit.
    if (bufferBytes == 0)
        return {};
    return TruncateAnsi(w->edit ? w->editText : w->title, bufferBytes - 1);
}

std::optional<HtmlDocument> SimDesktop::htmlDocument(Hwnd window, int timeoutMs, DocumentParts parts)
{
    SimWindow *w = find(window);
    if (!w)
        return std::nullopt;
    SimAction a;
    a.kind = SimAction::Kind::DocumentRequest;
    a.window = window;
    a.timeoutMs = timeoutMs;
    m_actions.push_back(std::move(a));
    // The request is already recorded, so a window without a page still shows a DocumentRequest.
    if (!w->page)
        return std::nullopt;
    const PageAnswer answer = w->pageAnswer;
    // The request blocks the caller like a message sent across processes would.
    if (answer.mode == PageAnswer::Mode::Never
        || (answer.mode == PageAnswer::Mode::Delayed && answer.delayMs > timeoutMs)) {
        // Never, or a delay longer than the timeout, costs the whole timeout: after(500) with
        // timeout 200 sleeps 200 ms and returns nothing.
        sleepMs(timeoutMs);
        return std::nullopt;
    }
    // A delay equal to the timeout still answers, after sleeping the delay.
    if (answer.mode == PageAnswer::Mode::Delayed)
        sleepMs(answer.delayMs);
    HtmlDocument document;
    document.url = w->page->url;
    // The url always comes back; the HTML only when asked for.
    if (parts == DocumentParts::UrlAndHtml)
        document.innerHtml = w->page->innerHtml;
    return document;
}

bool SimDesktop::isKeyDown(int virtualKey) const
{
    const auto it = m_keys.find(virtualKey);
    // A key never set counts as up.
    return it != m_keys.end() && it->second;
}

Point SimDesktop::cursorPos() const
{
    return m_cursor;
}

Hwnd SimDesktop::deepestAt(Hwnd window, Point point) const
{
    // Children are tried in sibling order; the first visible, enabled child containing the point
    // is entered, until no child contains it.
    for (Hwnd child : find(window)->children) {
        const SimWindow *c = find(child);
        if (c->visible && c->enabled && windowRect(child)->contains(point))
            return deepestAt(child, point);
    }
    return window;
}

Hwnd SimDesktop::windowFromPoint(Point point) const
{
    for (Hwnd w : m_topLevel) {
        const SimWindow *t = find(w);
        // Top-level windows are tested in enumeration order, so a raised window is hit before one
        // behind it; hidden or disabled ones are skipped.
        if (t->visible && t->enabled && t->rect.contains(point))
            return deepestAt(w, point);
    }
    return 0;
}

} // namespace kavro::platform
