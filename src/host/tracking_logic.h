#pragma once
// Arithmetic of docking the workbench and the typing-aid panel to the chat workbench
// window. Our geometry is kept in twips (15 per pixel) as the window layouts were drawn;
// the window manager speaks pixels.
#include "platform/types.h"

#include <QByteArray>
#include <QRect>
#include <QString>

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
QRect toPixels(const TwipsRect &rect);

// The workbench against the chat window's right edge, level with its top, reaching down
// to the bottom of the typing-aid panel; its width stays what it is.
TwipsRect dockedWorkbench(const platform::Rect &chat, int workbenchWidthTwips);
// The typing-aid panel under the chat window.
TwipsRect dockedPanel(const platform::Rect &chat);

// Where a maximised chat window goes once restored (pixels): the top-left corner of the
// screen, leaving room for the workbench on the right and for the panel and the strip
// below the work area (the task bar) at the bottom.
QRect restoredChatRect(platform::Size screen, const platform::Rect &workArea, int workbenchWidthTwips);

// The title of the account's chat workbench window, in the window manager's bytes; the
// account may be in its folder form ("=" standing for ":").
QByteArray chatWindowTitle(const QString &account);

// What the stacking step does this tick.
enum class RaiseStep { None, Raise, DropTopMost };
RaiseStep raiseStep(bool chatIsForeground, bool raised);

} // namespace kavro::host
