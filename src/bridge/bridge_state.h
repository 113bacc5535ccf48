#pragma once
// What a bridge remembers between calls. Each module instance owns one, so the host and
// the modules never see each other's results.
#include "platform/types.h"

#include <QString>

namespace kavro::bridge {

struct BridgeState {
    // Report of the last top-level enumeration (GetAllhwnd).
    QString windowReport;
    // Parts of the chat workbench window found by the last walks (GetGzthwnd); a part a
    // walk does not find keeps its earlier value.
    platform::Hwnd inputBox = 0;
    platform::Hwnd tabHost = 0;
    platform::Hwnd pageWindow = 0;
    // Buyer of the visible chat page found last (GetUserName).
    QString lastBuyerId;
};

} // namespace kavro::bridge
