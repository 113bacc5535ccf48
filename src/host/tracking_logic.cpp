#include "host/tracking_logic.h"

#include "web/codepage.h"

#include <cmath>

namespace kavro::host {

int twipsToPixels(int twips)
{
    // std::nearbyint follows the default rounding mode: to nearest, halves to even.
    return static_cast<int>(std::nearbyint(static_cast<double>(twips) / kTwipsPerPixel));
}

QRect toPixels(const TwipsRect &rect)
{
    return {twipsToPixels(rect.left), twipsToPixels(rect.top), twipsToPixels(rect.width),
            twipsToPixels(rect.height)};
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

QRect restoredChatRect(platform::Size screen, const platform::Rect &workArea, int workbenchWidthTwips)
{
    const int screenWidth = screen.width * kTwipsPerPixel;
    const int screenHeight = screen.height * kTwipsPerPixel;
    const int belowWorkArea = (screen.height - workArea.bottom) * kTwipsPerPixel;
    return {0, 0, twipsToPixels(screenWidth - workbenchWidthTwips),
            twipsToPixels(screenHeight - kPanelHeightTwips - belowWorkArea)};
}

QByteArray chatWindowTitle(const QString &account)
{
    QString name = account;
    name.replace(u'=', u':');
    return web::ToAnsi(name + QStringLiteral("--客服工作台"));
}

RaiseStep raiseStep(bool chatIsForeground, bool raised)
{
    if (chatIsForeground && !raised)
        return RaiseStep::Raise;
    if (!chatIsForeground && raised)
        return RaiseStep::DropTopMost;
    return RaiseStep::None;
}

} // namespace kavro::host
