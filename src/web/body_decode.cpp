#include "body_decode.h"

#include "codepage.h"

#include <QStringDecoder>

namespace kavro::web {

bool IsUtf8(const QByteArray &bytes)
{
    const qsizetype n = bytes.size();
    if (n <= 2)
        return false;
    const auto at = [&bytes](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    if (at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF)
        return true;
    qsizetype plain = 0;
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = at(i);
        if (b < 0x80) {
            ++plain;
            i += 1;
        } else if (i + 1 == n || ((b & 0xE0) == 0xC0 && (at(i + 1) & 0xC0) == 0x80)) {
            // the last byte has no follower to check and is taken as it is
            i += 2;
        } else if (i + 2 < n && (b & 0xF0) == 0xE0 && (at(i + 1) & 0xC0) == 0x80
                   && (at(i + 2) & 0xC0) == 0x80) {
            i += 3;
        } else {
            return false;
        }
    }
    return plain != n;
}

QString DecodeBody(const QByteArray &bytes)
{
    if (!IsUtf8(bytes))
        return FromAnsi(bytes);
    // Drops a leading byte-order mark; stateless, so a sequence cut off at the end shows
    // as a replacement character instead of vanishing.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

} // namespace kavro::web
