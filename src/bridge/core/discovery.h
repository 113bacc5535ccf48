#pragma once
// The IM client seen from outside: its processes, the top-level windows they own, and
// the parts of a chat workbench window. Window texts are code-page bytes as the window
// manager's ANSI calls give them.
#include "bridge_core_export.h"
#include "platform/desktop.h"

#include <optional>
#include <string>
#include <string_view>

namespace kavro::bridge::core {

// Decimal ids of the processes whose image is the name + ".exe", each followed by "/".
// Blanks around the name and the case of A-Z do not matter; the image name counts up to
// its first zero byte.
KAVRO_BRIDGE_CORE_EXPORT std::string ProcessToPid(const platform::Desktop &desktop, std::string_view processName);

// The top-level enumeration reads titles into a 100-byte buffer.
inline constexpr std::size_t kTopLevelTitleBytes = 99;
// The report keeps the title in a fixed-length field.
inline constexpr std::size_t kReportTitleField = 255;

struct WindowMatch {
    platform::Hwnd window = 0;
    std::string title; // at most kTopLevelTitleBytes bytes
};

// The last top-level window (in enumeration order) of the process whose title, read
// into the 99-byte buffer, contains titlePart.
KAVRO_BRIDGE_CORE_EXPORT std::optional<WindowMatch> LastWindowWithTitle(const platform::Desktop &desktop,
                                                                        platform::Pid processId,
                                                                        std::string_view titlePart);

// "句柄:" + handle + two blanks + "标题:" + title in code-page bytes, the title in a
// field of kReportTitleField bytes (zero bytes after it); empty for no match.
KAVRO_BRIDGE_CORE_EXPORT std::string WindowReport(const std::optional<WindowMatch> &match);

struct WorkbenchParts {
    platform::Hwnd inputBox = 0;
    platform::Hwnd tabHost = 0;   // parent of the "SuperTabCtrl"
    platform::Hwnd pageWindow = 0; // "Internet Explorer_Server" beside the last "FlashButton"
    friend bool operator==(const WorkbenchParts &, const WorkbenchParts &) = default;
};

// Walks the chat workbench window and updates the parts it finds; a part the walk does
// not meet keeps the value it had (a later match in walk order overwrites an earlier).
KAVRO_BRIDGE_CORE_EXPORT void FindWorkbenchParts(const platform::Desktop &desktop, platform::Hwnd workbench,
                                                 WorkbenchParts &parts);

} // namespace kavro::bridge::core
