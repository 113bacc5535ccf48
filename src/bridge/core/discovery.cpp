#include "discovery.h"

#include "bridge/core/ansi_find.h"
#include "bridge/core/window_walk.h"

namespace kavro::bridge::core {

namespace {

// "句柄:" and "标题:" in code page 936.
constexpr std::string_view kHandleMark = "\xBE\xE4\xB1\xFA:";
constexpr std::string_view kTitleMark = "\xB1\xEA\xCC\xE2:";

std::string_view Trimmed(std::string_view text)
{
    constexpr std::string_view blanks = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace

std::string ProcessToPid(const platform::Desktop &desktop, std::string_view processName)
{
    const std::string target = LowerAscii(std::string(Trimmed(processName)) + ".exe");
    std::string list;
    for (const platform::ProcessEntry &process : desktop.processes()) {
        const std::string_view image = std::string_view(process.imageName).substr(0, process.imageName.find('\0'));
        if (LowerAscii(image) == target)
            list += std::to_string(process.id) + '/';
    }
    return list;
}

std::optional<WindowMatch> LastWindowWithTitle(const platform::Desktop &desktop, platform::Pid processId,
                                               std::string_view titlePart)
{
    std::optional<WindowMatch> match;
    for (const platform::Hwnd window : desktop.topLevelWindows()) {
        if (desktop.windowProcessId(window) != processId)
            continue;
        std::string title = desktop.windowText(window, kTopLevelTitleBytes);
        if (ContainsAnsi(title, titlePart))
            match = WindowMatch{window, std::move(title)};
    }
    return match;
}

std::string WindowReport(const std::optional<WindowMatch> &match)
{
    if (!match)
        return {};
    // What follows the title in its field carries no meaning.
    std::string field = match->title.substr(0, kReportTitleField);
    field.resize(kReportTitleField, '\0');
    return std::string(kHandleMark) + std::to_string(match->window) + "  " + std::string(kTitleMark) + field;
}

void FindWorkbenchParts(const platform::Desktop &desktop, platform::Hwnd workbench, WorkbenchParts &parts)
{
    WalkDescendants(desktop, workbench, [&](platform::Hwnd window, const std::string &key) {
        if (ContainsAnsi(key, "RichEditComponent"))
            parts.inputBox = window;
        if (ContainsAnsi(key, "FlashButton")) {
            platform::Hwnd link = desktop.parent(window);
            // A missing link ends the chain at 0 (never a search of the whole desktop).
            for (const char *cls : {"SimpleBrowser", "Shell Embedding", "Shell DocObject View",
                                    "Internet Explorer_Server"}) {
                link = link ? desktop.findChild(link, cls) : 0;
            }
            parts.pageWindow = link;
        }
        if (ContainsAnsi(key, "SuperTabCtrl"))
            parts.tabHost = desktop.parent(window);
        return WalkStep::Continue;
    });
}

} // namespace kavro::bridge::core
