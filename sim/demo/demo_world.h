#pragma once
// What the demo's substitute client shows at start: a shop account and one of its
// sub-accounts signed in, the shop's chat workbench window open with three buyers
// chatting, the chat window in the foreground.
#include "imclient/im_client.h"

#include <QRect>
#include <QString>
#include <QStringList>

namespace kavro::demo {

struct DemoAccounts {
    QString shop;         // its chat workbench window is open
    QString subAccount;   // "shop:name", signed in without one
    QStringList buyers;   // the shop's chats, the visible one last
    QRect chatWindow;     // where the shop's chat window starts, screen pixels
};

// Places the windows inside workArea (screen pixels) with room for the host's workbench
// (its width dockWidth) to the right of the chat window and the typing-aid panel (its
// height dockHeight) below it.
DemoAccounts BuildDemoWorld(sim::ImClient &client, const QRect &workArea, int dockWidth, int dockHeight);

} // namespace kavro::demo
