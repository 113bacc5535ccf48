/*
 * Wraps the core window-discovery calls for the Qt side. It converts between QString and code-page
 * bytes, fetches the platform desktop, and keeps results in a BridgeState that several instances
 * may share. Without a desktop, the workbench and buyer-id calls return the last values stored in
 * that state, and the window report stays empty.
 */
#include "aliwangwang_sdk.h"

#include "bridge/core/chat_page.h"
#include "bridge/core/discovery.h"
#include "bridge/qt_text.h"
#include "platform/desktop.h"

namespace kavro::bridge {

namespace {

// The report keeps the title in a fixed-length field.
constexpr qsizetype kReportTitleField = 255;

} // namespace

AliwangwangSDK::AliwangwangSDK()
    : m_state(std::make_shared<BridgeState>())
{
}

AliwangwangSDK::AliwangwangSDK(std::shared_ptr<BridgeState> state)
    : m_state(state ? std::move(state) : std::make_shared<BridgeState>())
{
}

QString AliwangwangSDK::ProcessToPid(const QString &processName)
{
    const platform::Desktop *desktop = platform::desktop();
    if (!desktop)
        return {};
    // Trimmed here too, so blanks the code page cannot hold never reach the match.
    return QString::fromStdString(core::ProcessToPid(*desktop, ToAnsiBytes(processName.trimmed())));
}

QString AliwangwangSDK::GetAllhwnd(const QString &processId, const QString &titlePart)
{
    bool ok = false;
    const platform::Pid id = processId.trimmed().toUInt(&ok);
    // Text that is not an unsigned number clears the report and returns it empty, with no search.
    if (!ok) {
        m_state->windowReport.clear();
        return {};
    }
    return GetAllhwnd(id, titlePart);
}

QString AliwangwangSDK::GetAllhwnd(platform::Pid processId, const QString &titlePart)
{
    QString &report = m_state->windowReport;
    // The report is cleared first, so every early return hands back an empty one.
    report.clear();
    const platform::Desktop *desktop = platform::desktop();
    const std::string part = ToAnsiBytes(titlePart);
    // A part the code page cannot hold is in no title (its "?" must not match one).
    if (!desktop || FromAnsiBytes(part) != titlePart)
        return report;
    const std::optional<core::WindowMatch> match = core::LastWindowWithTitle(*desktop, processId, part);
    if (!match)
        return report;
    // The field keeps its fixed width; what follows the title carries no meaning.
    QString field = FromAnsiBytes(match->title).left(kReportTitleField);
    // Example: a 10-character title gets 245 NUL characters appended, making the field exactly 255
    // long; longer titles are cut to 255.
    field += QString(kReportTitleField - field.size(), QChar(u'\0'));
    report = u"句柄:" + QString::number(match->window) + u"  标题:" + field;
    return report;
}

int AliwangwangSDK::GetGzthwnd(platform::Hwnd workbench, platform::Hwnd &inputBox, platform::Hwnd &tabHost,
                               platform::Hwnd &pageWindow)
{
    BridgeState &state = *m_state;
    if (const platform::Desktop *desktop = platform::desktop()) {
        // The previous parts seed the search, and whatever FindWorkbenchParts leaves in them is
        // stored back, so later calls without a desktop still return them.
        core::WorkbenchParts parts{state.inputBox, state.tabHost, state.pageWindow};
        core::FindWorkbenchParts(*desktop, workbench, parts);
        state.inputBox = parts.inputBox;
        state.tabHost = parts.tabHost;
        state.pageWindow = parts.pageWindow;
    }
    inputBox = state.inputBox;
    tabHost = state.tabHost;
    pageWindow = state.pageWindow;
    return 0;
}

QString AliwangwangSDK::GetUserName(platform::Hwnd workbench)
{
    BridgeState &state = *m_state;
    if (platform::Desktop *desktop = platform::desktop()) {
        // The last buyer id is passed in and stays as it is when ReadBuyerId leaves it unchanged.
        std::u16string buyer = state.lastBuyerId.toStdU16String();
        core::ReadBuyerId(*desktop, workbench, ProgramDecoder(), buyer);
        state.lastBuyerId = QString::fromStdU16String(buyer);
    }
    return state.lastBuyerId;
}

QString AliwangwangSDK::GetIeStr(platform::Hwnd pageWindow)
{
    platform::Desktop *desktop = platform::desktop();
    return desktop ? QString::fromStdU16String(core::GetIeStr(*desktop, pageWindow)) : QString();
}

} // namespace kavro::bridge
