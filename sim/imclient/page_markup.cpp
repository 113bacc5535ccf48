/*
 * Builds the URL and HTML of a chat page. Text placed in the URL is converted to the ANSI code
 * page and percent-encoded byte by byte, with double-byte characters kept together. Text placed in
 * the page is escaped for HTML, and line breaks become <BR>. Each message is written as a head div
 * with sender and time plus a body div, with a different head class for seller and buyer.
 */
#include "page_markup.h"

#include "web/codepage.h"

namespace kavro::sim {

using namespace Qt::StringLiterals;

namespace {

const auto kTimeFormat = u"yyyy-MM-dd HH:mm:ss"_s;

// Letters, digits and - _ . ~ pass through unescaped; every other byte is escaped.
bool Unreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
        || c == '.' || c == '~';
}

void AppendByte(QString &out, unsigned char byte)
{
    out += u'%';
    // Two uppercase hex digits, zero-padded, so byte 0x0A becomes %0A.
    out += QString::number(byte, 16).toUpper().rightJustified(2, u'0');
}

} // namespace

QString PercentEncodeGbk(const QString &text)
{
    const QByteArray bytes = web::ToAnsi(text);
    QString out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes.at(i));
        // A lead byte in 0x81..0xFE takes the next byte with it. A lead byte that is the last byte
        // falls through to the single-byte rules and is escaped alone. Example: "a b" becomes
        // a%20b.
        if (byte >= 0x81 && byte <= 0xFE && i + 1 < bytes.size()) {
            // Both bytes escaped, even a trail byte in the ASCII range: readers take
            // "%XX%YY" as one character.
            AppendByte(out, byte);
            AppendByte(out, static_cast<unsigned char>(bytes.at(++i)));
        } else if (Unreserved(byte)) {
            out += QChar(char16_t(byte));
        } else {
            AppendByte(out, byte);
        }
    }
    return out;
}

QString ChatPageUrl(const QString &seller, const QString &buyer)
{
    // The buyer goes into uid and the seller into sid, both encoded the same way.
    return u"http://chat.im.sim/chatpage.htm?uid=cntaobao"_s + PercentEncodeGbk(buyer) + u"&sid=cntaobao"_s
        + PercentEncodeGbk(seller) + u"&charset=gbk"_s;
}

QString EscapeHtmlText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'\u00A0': out += u"&nbsp;"; break;
        // CRLF counts as one break: the \n after \r is skipped, so CRLF, a lone CR and a lone LF
        // each give one <BR>.
        case u'\r':
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            out += u"<BR>";
            break;
        case u'\n': out += u"<BR>"; break;
        default: out += c;
        }
    }
    return out;
}

QString HtmlAttribute(const QString &name, const QString &value)
{
    // The value goes unquoted only when it is non-empty and free of whitespace, quotes, =, <, >,
    // backtick and &; an empty value is written as name="".
    bool plain = !value.isEmpty();
    for (const QChar c : value) {
        if (c.isSpace() || c == u'"' || c == u'\'' || c == u'=' || c == u'<' || c == u'>' || c == u'`'
            || c == u'&') {
            plain = false;
            break;
        }
    }
    if (plain)
        return name + u'=' + value;
    QString quoted = value;
    // & is replaced first, so the entities added by later replacements are not escaped again.
    quoted.replace(u'&', u"&amp;"_s).replace(u'"', u"&quot;"_s).replace(u'<', u"&lt;"_s).replace(u'>', u"&gt;"_s);
    return name + u"=\"" + quoted + u'"';
}

QString ChatPageHtml(const QString &buyer, const QList<ChatMessage> &messages)
{
    QString html = u"<HEAD><TITLE>"_s + EscapeHtmlText(buyer)
        + u"</TITLE>\r\n<META content=\"text/html; charset=gbk\" http-equiv=Content-Type>\r\n"
          u"<STYLE>.MsgHead{color:#008040}.MsgHeadSelf{color:#0000ff}.MsgBody{margin-left:8px}</STYLE>"
          u"</HEAD>\r\n<BODY scroll=auto>\r\n<DIV id=msgList>";
    for (const ChatMessage &m : messages) {
        // Seller messages get class MsgHeadSelf and buyer messages MsgHead, matching the two
        // colors in the style block; the time uses kTimeFormat.
        html += u"\r\n<DIV class=MsgHead"_s + (m.fromSeller ? u"Self"_s : QString()) + u"><SPAN class=MsgName>"
            + EscapeHtmlText(m.sender) + u"</SPAN> <SPAN class=MsgTime>" + m.time.toString(kTimeFormat)
            + u"</SPAN></DIV>\r\n<DIV class=MsgBody " + HtmlAttribute(u"sendId"_s, u"cntaobao"_s + m.sender) + u'>'
            + EscapeHtmlText(m.text) + u"</DIV>";
    }
    html += u"</DIV></BODY>";
    return html;
}

} // namespace kavro::sim
