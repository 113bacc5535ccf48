#include "chat_page.h"

#include "bridge/core/ansi_find.h"
#include "bridge/core/window_walk.h"

#include <atomic>

namespace kavro::bridge::core {

namespace {

std::atomic<int> g_documentTimeoutMs{kDocumentTimeoutMs};

int HexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// The byte written as two hex digits at text[at], or -1 when they are missing.
int ByteAt(std::u16string_view text, std::size_t at)
{
    if (at + 1 >= text.size())
        return -1;
    const int high = HexValue(text[at]);
    const int low = HexValue(text[at + 1]);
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

std::optional<platform::HtmlDocument> DocumentFromWindow(platform::Desktop &desktop, platform::Hwnd window,
                                                         platform::DocumentParts parts)
{
    if (window == 0)
        return std::nullopt;
    return desktop.htmlDocument(window, documentTimeoutMs(), parts);
}

std::u16string GetIeStr(platform::Desktop &desktop, platform::Hwnd pageWindow)
{
    const std::optional<platform::HtmlDocument> document = DocumentFromWindow(desktop, pageWindow);
    if (!document)
        return {};
    return document->url + u"\r\n" + document->innerHtml;
}

std::u16string UrlDecodeGbk(std::u16string_view text, const AnsiDecoder &decoder)
{
    if (text.find(u'%') == std::u16string_view::npos)
        return std::u16string(text);
    std::u16string result;
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == u'%') {
            const int lead = ByteAt(text, i + 1);
            if (lead >= 0 && lead < 0x80) {
                result += static_cast<char16_t>(lead);
                i += 3;
                continue;
            }
            if (lead >= 0x80) {
                // The character at i + 3 (normally the next "%") is not looked at.
                const int trail = ByteAt(text, i + 4);
                if (trail >= 0) {
                    const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                    result += decoder.fromAnsi(std::string_view(bytes, 2));
                    i += 6;
                    continue;
                }
            }
        }
        result += text[i];
        ++i;
    }
    return result;
}

void ReadBuyerId(platform::Desktop &desktop, platform::Hwnd workbench, const AnsiDecoder &decoder,
                 std::u16string &lastBuyerId)
{
    WalkDescendants(desktop, workbench, [&](platform::Hwnd window, const std::string &key) {
        if (!ContainsAnsi(key, "Internet Explorer_Server") || !desktop.isVisible(window))
            return WalkStep::Continue;
        const std::optional<platform::HtmlDocument> document =
            DocumentFromWindow(desktop, window, platform::DocumentParts::UrlOnly);
        const std::u16string url = document ? document->url : std::u16string();
        lastBuyerId = UrlDecodeGbk(TextBetween(url, u"uid=cntaobao", u"&"), decoder);
        return WalkStep::StopLevel;
    });
}

} // namespace kavro::bridge::core
