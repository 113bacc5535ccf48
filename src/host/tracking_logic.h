#pragma once
// The tracking loop that keeps the workbench and the typing-aid panel docked to the chat
// workbench window: its arithmetic and the sequence of one tick. Plain C++ on the desktop
// (no Qt), so the same tick drives the windows of any toolkit.
//
// Our geometry is kept in twips (15 per logical pixel) as the window layouts were drawn.
// The window manager speaks device pixels: the chat window's rectangle is taken into
// logical pixels once, with its screen's ratio, before any arithmetic; what goes back to
// the window manager (the restored chat window) is in device pixels again.
#include "platform/desktop.h"
#include "platform/screen_map.h"

#include <string_view>

namespace kavro::host {

inline constexpr int kTwipsPerPixel = 15;
// Height of the typing-aid panel below the chat window (155 pixels).
inline constexpr int kPanelHeightTwips = 2325;
// The panel starts a little right of the chat window's left edge.
inline constexpr int kPanelLeftInsetTwips = 8;
// Below this workbench height the module layout is not worth running.
inline constexpr int kLayoutMinHeightTwips = 1000;

struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const TwipsRect &, const TwipsRect &) = default;
};

// Nearest pixel, halves to even.
int twipsToPixels(int twips);
inline int pixelsToTwips(int pixels)
{
    return pixels * kTwipsPerPixel;
}
platform::Rect toPixels(const TwipsRect &rect);

// The workbench against the chat window's right edge (chat in logical pixels), level with
// its top, reaching down to the bottom of the typing-aid panel; its width stays what it is.
TwipsRect dockedWorkbench(const platform::Rect &chat, int workbenchWidthTwips);
// The typing-aid panel under the chat window (logical pixels).
TwipsRect dockedPanel(const platform::Rect &chat);

// Where a maximised chat window goes once restored, in device pixels: the top-left corner
// of the primary screen, leaving room for the workbench on the right and for the panel and
// the strip below the work area (the task bar) at the bottom. screen and workArea are the
// desktop's (device pixels); ratio is the primary screen's, which turns our logical
// workbench width and panel height into its pixels.
platform::Rect restoredChatRect(platform::Size screen, const platform::Rect &workArea,
                                int workbenchWidthTwips, double ratio = 1.0);

// What the stacking step does this tick.
enum class RaiseStep { None, Raise, DropTopMost };
RaiseStep raiseStep(bool chatIsForeground, bool raised);

// Our two docked windows as the loop drives them, in logical pixels.
class DockedWindows {
public:
    virtual ~DockedWindows() = default;
    // The workbench's size now (after a placement: the size it took).
    virtual platform::Size workbenchSize() const = 0;
    virtual void placeWorkbench(const platform::Rect &rect) = 0;
    virtual void placePanel(const platform::Rect &rect) = 0;
    // The module layout (the modules' MoveMod calls).
    virtual void layoutModules() = 0;
    // The workbench, then the panel, above all other windows without staying there.
    virtual void raiseAboveAll() = 0;
    // Both no longer top-most.
    virtual void dropTopMost() = 0;
    // The chat window has gone: close the workbench and the panel.
    virtual void close() = 0;
};

// One workbench's loop: the state kept between ticks and the tick.
class ChatTracker {
public:
    explicit ChatTracker(DockedWindows &windows)
        : m_windows(windows)
    {
    }

    // One tick. chat: the chat workbench window, read anew each tick; chatTitle: the title
    // that window has while it belongs to the account (ANSI bytes), for when the window
    // manager reports it disabled. Every step ignores the failures of the one before.
    // False when the chat window has gone and the windows were closed.
    bool tick(platform::Desktop *desktop, const platform::ScreenMap &screens, platform::Hwnd chat,
              std::string_view chatTitle);

    // The chat window's logical width when the layout last had the chance to run.
    int lastChatWidth() const { return m_lastChatWidth; }
    // Raised since the chat window last became the foreground window.
    bool raised() const { return m_raised; }

private:
    DockedWindows &m_windows;
    int m_lastChatWidth = 0;
    bool m_raised = false;
};

} // namespace kavro::host
