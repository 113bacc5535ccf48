/*
 * Builds the chat page a page window serves: its address, with buyer and seller percent-encoded
 * from their GBK bytes, and its markup, with each message's sender and text HTML-escaped and one
 * attribute quoted only when its value needs it. ToGbk and FromGbk convert through code page 936
 * the way the client does. PercentEncodeGbk runs on ToGbk's output, so a character GBK cannot hold
 * reaches the address as the escaped "?" byte, "%3F".
 */
#include "page_markup.h"

#include <windows.h>

#include <algorithm>

namespace kavro::simwin {

namespace {

bool Unreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
        || c == '.' || c == '~';
}

// Writes one byte as "%" and two upper-case hex digits, high nibble first: 0xC4 gives "%C4".
void AppendByte(std::wstring &out, unsigned char byte)
{
    static const wchar_t digits[] = L"0123456789ABCDEF";
    out += L'%';
    out += digits[byte >> 4];
    out += digits[byte & 15];
}

std::wstring EscapeHtmlText(const std::wstring &text)
{
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        switch (c) {
        case L'&': out += L"&amp;"; break;
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        case L'\u00A0': out += L"&nbsp;"; break;
        // A CR LF pair counts as one line break, so "a\r\nb" gives "a<BR>b"; a lone CR or lone LF
        // also gives one "<BR>" each.
        case L'\r':
            if (i + 1 < text.size() && text[i + 1] == L'\n')
                ++i;
            out += L"<BR>";
            break;
        case L'\n': out += L"<BR>"; break;
        default: out += c;
        }
    }
    return out;
}

bool IsSpace(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\v' || c == L'\f' || c == L'\u00A0'
        || c == L'\u3000' || c == L'\u2028' || c == L'\u2029' || (c >= L'\u2000' && c <= L'\u200A')
        || c == L'\u0085' || c == L'\u1680' || c == L'\u202F' || c == L'\u205F';
}

std::wstring HtmlAttribute(const std::wstring &name, const std::wstring &value)
{
    // An empty value starts as not plain, so it is written quoted as name="" rather than a bare
    // name=.
    bool plain = !value.empty();
    for (const wchar_t c : value) {
        if (IsSpace(c) || c == L'"' || c == L'\'' || c == L'=' || c == L'<' || c == L'>' || c == L'`' || c == L'&') {
            plain = false;
            break;
        }
    }
    // A value with no blanks or markup characters goes bare, e.g. "abc" gives name=abc, while "a
    // b" gives name="a b".
    if (plain)
        return name + L'=' + value;
    std::wstring quoted;
    for (const wchar_t c : value) {
        switch (c) {
        case L'&': quoted += L"&amp;"; break;
        case L'"': quoted += L"&quot;"; break;
        case L'<': quoted += L"&lt;"; break;
        case L'>': quoted += L"&gt;"; break;
        default: quoted += c;
        }
    }
    return name + L"=\"" + quoted + L'"';
}

} // namespace

std::string ToGbk(const std::wstring &input)
{
    // A character outside the basic plane is one "?" (not one per half), as in the
    // Linux substitute.
    std::wstring text;
    // Each surrogate pair is stepped over as a whole, and a lone surrogate half also becomes "?",
    // so the conversion is never handed half a character.
    for (std::size_t i = 0; i < input.size(); ++i) {
        const wchar_t c = input[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        if (high && i + 1 < input.size() && input[i + 1] >= 0xDC00 && input[i + 1] <= 0xDFFF)
            ++i;
        text += (c >= 0xD800 && c <= 0xDFFF) ? L'?' : c;
    }
    if (text.empty())
        return {};
    BOOL usedDefault = FALSE;
    // The first call only measures the output in bytes and the second fills a buffer of that size;
    // WC_NO_BEST_FIT_CHARS makes a character without an exact GBK form come out as "?" rather than
    // a look-alike.
    const int n = WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), nullptr,
                                      0, "?", &usedDefault);
    std::string bytes(static_cast<std::size_t>(std::max(n, 0)), '\0');
    WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), bytes.data(), n, "?",
                        &usedDefault);
    return bytes;
}

std::wstring FromGbk(const std::string &bytes)
{
    if (bytes.empty())
        return {};
    const int n = MultiByteToWideChar(936, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(std::max(n, 0)), L'\0');
    MultiByteToWideChar(936, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
    return text;
}

std::wstring PercentEncodeGbk(const std::wstring &text)
{
    const std::string bytes = ToGbk(text);
    std::wstring out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // A lead byte in 0x81–0xFE with a byte after it starts a double-byte character, and taking
        // both together keeps a trail byte that happens to be a letter from staying bare; a lead
        // byte at the very end is escaped alone by the last branch.
        if (byte >= 0x81 && byte <= 0xFE && i + 1 < bytes.size()) {
            // Both bytes escaped, even a trail byte in the ASCII range.
            AppendByte(out, byte);
            AppendByte(out, static_cast<unsigned char>(bytes[++i]));
        } else if (Unreserved(byte)) {
            out += static_cast<wchar_t>(byte);
        } else {
            AppendByte(out, byte);
        }
    }
    return out;
}

std::wstring ChatPageUrl(const std::wstring &seller, const std::wstring &buyer)
{
    // The buyer goes into uid and the seller into sid, each behind the same fixed prefix.
    return L"http://chat.im.sim/chatpage.htm?uid=cntaobao" + PercentEncodeGbk(buyer) + L"&sid=cntaobao"
        + PercentEncodeGbk(seller) + L"&charset=gbk";
}

std::wstring ChatPageHtml(const std::wstring &buyer, const std::vector<ChatMessage> &messages)
{
    std::wstring html = L"<HEAD><TITLE>" + EscapeHtmlText(buyer)
        + L"</TITLE>\r\n<META content=\"text/html; charset=gbk\" http-equiv=Content-Type>\r\n"
          L"<STYLE>.MsgHead{color:#008040}.MsgHeadSelf{color:#0000ff}.MsgBody{margin-left:8px}</STYLE>"
          L"</HEAD>\r\n<BODY scroll=auto>\r\n<DIV id=msgList>";
    for (const ChatMessage &m : messages) {
        // A seller's message gets the MsgHeadSelf class and a buyer's gets MsgHead; the time is
        // inserted as it stands.
        html += L"\r\n<DIV class=MsgHead" + std::wstring(m.fromSeller ? L"Self" : L"") + L"><SPAN class=MsgName>"
            + EscapeHtmlText(m.sender) + L"</SPAN> <SPAN class=MsgTime>" + m.time
            + L"</SPAN></DIV>\r\n<DIV class=MsgBody " + HtmlAttribute(L"sendId", L"cntaobao" + m.sender) + L'>'
            + EscapeHtmlText(m.text) + L"</DIV>";
    }
    html += L"</DIV></BODY>";
    return html;
}

} // namespace kavro::simwin
