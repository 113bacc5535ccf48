#pragma once
// The IM client seen from outside: its processes, its main and chat workbench windows,
// the parts of a chat workbench window, the buyer of the visible chat and the chat page.
#include "bridge/bridge_state.h"
#include "bridge_export.h"
#include "platform/types.h"

#include <QString>

#include <memory>

namespace kavro::bridge {

class KAVRO_BRIDGE_EXPORT AliwangwangSDK {
public:
    // A bridge with results of its own.
    AliwangwangSDK();
    // Bridges of one module share that module's results.
    explicit AliwangwangSDK(std::shared_ptr<BridgeState> state);

    const std::shared_ptr<BridgeState> &state() const { return m_state; }

    // Decimal ids of the processes whose image is the name + ".exe" (case and
    // surrounding blanks of the name do not matter), each followed by "/".
    QString ProcessToPid(const QString &processName);

    // "句柄:" + handle + two blanks + "标题:" + title, the title in a fixed field of 255
    // characters (zero characters after it), for the last top-level window of the process
    // whose title (its first 99 bytes) contains titlePart; empty when none does.
    QString GetAllhwnd(const QString &processId, const QString &titlePart);
    QString GetAllhwnd(platform::Pid processId, const QString &titlePart);

    // Finds the input box, the tab host and the page window inside a chat workbench
    // window and writes them out; a part not found keeps this bridge's earlier value.
    // Always returns 0.
    int GetGzthwnd(platform::Hwnd workbench, platform::Hwnd &inputBox, platform::Hwnd &tabHost,
                   platform::Hwnd &pageWindow);

    // Buyer id of the visible chat page of the chat workbench window; the previous
    // result when no page is visible.
    QString GetUserName(platform::Hwnd workbench);

    // Page address, CR LF, page markup; empty when the window gives no document.
    QString GetIeStr(platform::Hwnd pageWindow);

private:
    std::shared_ptr<BridgeState> m_state;
};

} // namespace kavro::bridge
