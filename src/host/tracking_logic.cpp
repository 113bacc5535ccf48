#include "host/tracking_logic.h"

#include <cmath>

namespace kavro::host {

int twipsToPixels(int twips)
{
    // std::nearbyint follows the default rounding mode: to nearest, halves to even.
    return static_cast<int>(std::nearbyint(static_cast<double>(twips) / kTwipsPerPixel));
}

platform::Rect toPixels(const TwipsRect &rect)
{
    return platform::Rect::fromGeometry(twipsToPixels(rect.left), twipsToPixels(rect.top),
                                        twipsToPixels(rect.width), twipsToPixels(rect.height));
}

TwipsRect dockedWorkbench(const platform::Rect &chat, int workbenchWidthTwips)
{
    return {chat.right * kTwipsPerPixel, chat.top * kTwipsPerPixel, workbenchWidthTwips,
            (chat.bottom - chat.top) * kTwipsPerPixel + kPanelHeightTwips};
}

TwipsRect dockedPanel(const platform::Rect &chat)
{
    return {chat.left * kTwipsPerPixel + kPanelLeftInsetTwips, chat.bottom * kTwipsPerPixel,
            (chat.right - chat.left) * kTwipsPerPixel - kTwipsPerPixel, kPanelHeightTwips};
}

platform::Rect restoredChatRect(platform::Size screen, const platform::Rect &workArea,
                                int workbenchWidthTwips, double ratio)
{
    // In twips of the screen's own pixels, rounded once at the end.
    const double screenWidth = screen.width * kTwipsPerPixel;
    const double screenHeight = screen.height * kTwipsPerPixel;
    const double belowWorkArea = (screen.height - workArea.bottom) * kTwipsPerPixel;
    const double width = (screenWidth - workbenchWidthTwips * ratio) / kTwipsPerPixel;
    const double height = (screenHeight - kPanelHeightTwips * ratio - belowWorkArea) / kTwipsPerPixel;
    return platform::Rect::fromGeometry(0, 0, static_cast<int>(std::nearbyint(width)),
                                        static_cast<int>(std::nearbyint(height)));
}

RaiseStep raiseStep(bool chatIsForeground, bool raised)
{
    if (chatIsForeground && !raised)
        return RaiseStep::Raise;
    if (!chatIsForeground && raised)
        return RaiseStep::DropTopMost;
    return RaiseStep::None;
}

bool ChatTracker::tick(platform::Desktop *desktop, const platform::ScreenMap &screens, platform::Hwnd chat,
                       std::string_view chatTitle)
{
    // 1. Liveness: reported enabled, or (disabled while the client shows a modal dialog)
    //    still titled as the account's chat workbench window.
    const bool present = desktop && (desktop->isEnabled(chat) ||
                                     (!chatTitle.empty() && desktop->findTopLevel(chatTitle) != 0));
    if (!present) {
        m_windows.close();
        return false;
    }

    // 2.-5. Dock both windows; the modules hear of it only when the chat width changed.
    if (const std::optional<platform::Rect> device = desktop->windowRect(chat)) {
        const platform::Rect r = screens.toLogical(*device);
        m_windows.placeWorkbench(
            toPixels(dockedWorkbench(r, pixelsToTwips(m_windows.workbenchSize().width))));
        m_windows.placePanel(toPixels(dockedPanel(r)));
        if (r.width() != m_lastChatWidth) {
            if (pixelsToTwips(m_windows.workbenchSize().height) > kLayoutMinHeightTwips)
                m_windows.layoutModules();
            // Stored even when the workbench was too low for the layout: its own resize
            // runs the layout once it grows.
            m_lastChatWidth = r.width();
        }
    }

    // 6. A maximised chat window leaves no room for us: restore it and make room, on the
    //    primary screen with that screen's ratio.
    if (desktop->isMaximized(chat)) {
        desktop->restoreWindow(chat);
        const platform::Rect place =
            restoredChatRect(desktop->screenSize(), desktop->workArea(),
                             pixelsToTwips(m_windows.workbenchSize().width), screens.screenAt({0, 0}).ratio);
        desktop->moveWindow(chat, place.left, place.top, place.width(), place.height(), true);
    }

    // 7. In front once when the seller activates the chat window, without staying there.
    switch (raiseStep(desktop->foregroundWindow() == chat, m_raised)) {
    case RaiseStep::Raise:
        m_windows.raiseAboveAll();
        m_raised = true;
        break;
    case RaiseStep::DropTopMost:
        m_windows.dropTopMost();
        m_raised = false;
        break;
    case RaiseStep::None:
        break;
    }
    return true;
}

} // namespace kavro::host
