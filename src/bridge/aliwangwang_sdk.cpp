#include "aliwangwang_sdk.h"

#include "bridge/chat_page.h"
#include "bridge/window_walk.h"
#include "platform/desktop.h"
#include "web/codepage.h"
#include "web/text_between.h"

namespace kavro::bridge {

using namespace Qt::StringLiterals;

namespace {

// The top-level enumeration reads titles into a 100-byte buffer.
constexpr std::size_t kTopLevelTitleBytes = 99;
// The report keeps the title in a fixed-length field.
constexpr qsizetype kReportTitleField = 255;

QString FromAnsiBytes(const std::string &bytes)
{
    return web::FromAnsi(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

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
    platform::Desktop *desktop = platform::desktop();
    if (!desktop)
        return {};
    const QString target = (processName.trimmed() + u".exe").toLower();
    QString list;
    for (const platform::ProcessEntry &process : desktop->processes()) {
        const std::string image = process.imageName.substr(0, process.imageName.find('\0'));
        if (FromAnsiBytes(image).toLower() == target)
            list += QString::number(process.id) + u'/';
    }
    return list;
}

QString AliwangwangSDK::GetAllhwnd(const QString &processId, const QString &titlePart)
{
    bool ok = false;
    const platform::Pid id = processId.trimmed().toUInt(&ok);
    if (!ok) {
        m_state->windowReport.clear();
        return {};
    }
    return GetAllhwnd(id, titlePart);
}

QString AliwangwangSDK::GetAllhwnd(platform::Pid processId, const QString &titlePart)
{
    QString &report = m_state->windowReport;
    report.clear();
    platform::Desktop *desktop = platform::desktop();
    if (!desktop)
        return report;
    for (const platform::Hwnd window : desktop->topLevelWindows()) {
        if (desktop->windowProcessId(window) != processId)
            continue;
        const QString title = FromAnsiBytes(desktop->windowText(window, kTopLevelTitleBytes));
        if (!title.contains(titlePart))
            continue;
        // The field keeps its fixed width; what follows the title carries no meaning.
        QString field = title.left(kReportTitleField);
        field += QString(kReportTitleField - field.size(), QChar(u'\0'));
        report = u"句柄:" + QString::number(window) + u"  标题:" + field;
    }
    return report;
}

int AliwangwangSDK::GetGzthwnd(platform::Hwnd workbench, platform::Hwnd &inputBox, platform::Hwnd &tabHost,
                               platform::Hwnd &pageWindow)
{
    BridgeState &state = *m_state;
    if (const platform::Desktop *desktop = platform::desktop()) {
        WalkDescendants(*desktop, workbench, [&](platform::Hwnd window, const QString &key) {
            if (key.contains(u"RichEditComponent"))
                state.inputBox = window;
            if (key.contains(u"FlashButton")) {
                platform::Hwnd link = desktop->parent(window);
                // A missing link ends the chain at 0 (never a search of the whole desktop).
                for (const char *cls : {"SimpleBrowser", "Shell Embedding", "Shell DocObject View",
                                        "Internet Explorer_Server"}) {
                    link = link ? desktop->findChild(link, cls) : 0;
                }
                state.pageWindow = link;
            }
            if (key.contains(u"SuperTabCtrl"))
                state.tabHost = desktop->parent(window);
            return WalkStep::Continue;
        });
    }
    inputBox = state.inputBox;
    tabHost = state.tabHost;
    pageWindow = state.pageWindow;
    return 0;
}

QString AliwangwangSDK::GetUserName(platform::Hwnd workbench)
{
    BridgeState &state = *m_state;
    if (const platform::Desktop *desktop = platform::desktop()) {
        WalkDescendants(*desktop, workbench, [&](platform::Hwnd window, const QString &key) {
            if (!key.contains(u"Internet Explorer_Server") || !desktop->isVisible(window))
                return WalkStep::Continue;
            const std::optional<PageDocument> document = DocumentFromWindow(window, platform::DocumentParts::UrlOnly);
            const QString url = document ? document->url : QString();
            state.lastBuyerId = UrlDecodeGbk(web::TextBetween(url, u"uid=cntaobao"_s, u"&"_s));
            return WalkStep::StopLevel;
        });
    }
    return state.lastBuyerId;
}

QString AliwangwangSDK::GetIeStr(platform::Hwnd pageWindow)
{
    const std::optional<PageDocument> document = DocumentFromWindow(pageWindow, platform::DocumentParts::UrlAndHtml);
    if (!document)
        return {};
    return document->url + u"\r\n" + document->innerHtml;
}

} // namespace kavro::bridge
