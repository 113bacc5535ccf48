/*
 * Builds a double-quoted script literal one UTF-16 unit at a time, escaping or hex-encoding each
 * unit that could end or alter it.
 */
#include "js_string.h"

namespace kavro::browser {

QString jsStringLiteral(const QString &value)
{
    static constexpr char16_t hexDigits[] = u"0123456789abcdef";
    QString out;
    out.reserve(value.size() + 2);
    out += u'"';
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\') {
            out += u'\\';
            out += c;
        } else if (u >= 0x20 && u < 0x7f && u != u'<' && u != u'>' && u != u'&' && u != u'\'') {
            out += c;
        } else {
            out += QStringLiteral("\\u");
            for (int shift = 12; shift >= 0; shift -= 4)
                out += QChar(hexDigits[(u >> shift) & 0xf]);
        }
    }
    out += u'"';
    return out;
}

} // namespace kavro::browser
