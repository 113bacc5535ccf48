#include "chat_page.h"

#include "bridge/qt_text.h"
#include "platform/desktop.h"

namespace kavro::bridge {

int documentTimeoutMs()
{
    return core::documentTimeoutMs();
}

void setDocumentTimeoutMs(int ms)
{
    core::setDocumentTimeoutMs(ms);
}

std::optional<PageDocument> DocumentFromWindow(platform::Hwnd window, platform::DocumentParts parts)
{
    platform::Desktop *desktop = platform::desktop();
    if (!desktop)
        return std::nullopt;
    const std::optional<platform::HtmlDocument> document = core::DocumentFromWindow(*desktop, window, parts);
    if (!document)
        return std::nullopt;
    return PageDocument{QString::fromStdU16String(document->url), QString::fromStdU16String(document->innerHtml)};
}

QString UrlDecodeGbk(const QString &text)
{
    return QString::fromStdU16String(core::UrlDecodeGbk(text.toStdU16String(), ProgramDecoder()));
}

} // namespace kavro::bridge
