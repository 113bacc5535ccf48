#include "text_codec.h"

namespace kavro::files {

namespace {

constexpr char16_t kHex[] = u"0123456789ABCDEF";

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

int byteAt(const QString &s, qsizetype i)
{
    const int hi = hexValue(s.at(i).unicode());
    const int lo = hexValue(s.at(i + 1).unicode());
    return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

} // namespace

QString EncodeText(const QString &text)
{
    QString out;
    out.reserve(text.size() * 4);
    for (const QChar ch : text) {
        const char16_t unit = ch.unicode();
        for (const unsigned byte : {unsigned(unit & 0xFF) ^ TextMask, unsigned(unit >> 8) ^ TextMask}) {
            out.append(QChar(kHex[byte >> 4]));
            out.append(QChar(kHex[byte & 0xF]));
        }
    }
    return out;
}

QString DecodeText(const QString &encoded)
{
    QString out;
    out.reserve(encoded.size() / 4);
    for (qsizetype i = 0; i + 4 <= encoded.size(); i += 4) {
        const int low = byteAt(encoded, i);
        const int high = byteAt(encoded, i + 2);
        if (low < 0 || high < 0)
            continue;
        out.append(QChar(char16_t(((high ^ TextMask) << 8) | (low ^ TextMask))));
    }
    return out;
}

} // namespace kavro::files
