#include "chat_page.h"

#include "platform/desktop.h"
#include "web/codepage.h"
#include "web/hex.h"

#include <atomic>

namespace kavro::bridge {

namespace {

std::atomic<int> g_documentTimeoutMs{kDocumentTimeoutMs};

int HexValue(QChar c)
{
    return web::HexDigitValue(c.unicode());
}

// The byte written as two hex digits at text[at], or -1 when they are missing.
int ByteAt(const QString &text, qsizetype at)
{
    if (at + 1 >= text.size())
        return -1;
    const int high = HexValue(text.at(at));
    const int low = HexValue(text.at(at + 1));
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

} // namespace

int documentTimeoutMs()
{
    return g_documentTimeoutMs.load();
}

void setDocumentTimeoutMs(int ms)
{
    g_documentTimeoutMs.store(ms);
}

std::optional<PageDocument> DocumentFromWindow(platform::Hwnd window, platform::DocumentParts parts)
{
    platform::Desktop *desktop = platform::desktop();
    if (window == 0 || !desktop)
        return std::nullopt;
    const std::optional<platform::HtmlDocument> document = desktop->htmlDocument(window, documentTimeoutMs(), parts);
    if (!document)
        return std::nullopt;
    return PageDocument{QString::fromStdU16String(document->url), QString::fromStdU16String(document->innerHtml)};
}

QString UrlDecodeGbk(const QString &text)
{
    if (!text.contains(u'%'))
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) == u'%') {
            const int lead = ByteAt(text, i + 1);
            if (lead >= 0 && lead < 0x80) {
                result += QChar(char16_t(lead));
                i += 3;
                continue;
            }
            if (lead >= 0x80) {
                // The character at i + 3 (normally the next "%") is not looked at.
                const int trail = ByteAt(text, i + 4);
                if (trail >= 0) {
                    const char bytes[2] = {char(lead), char(trail)};
                    result += web::FromAnsi(QByteArray(bytes, 2));
                    i += 6;
                    continue;
                }
            }
        }
        result += text.at(i);
        ++i;
    }
    return result;
}

} // namespace kavro::bridge
