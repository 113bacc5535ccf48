#include "codepage.h"

#include "ansi_char.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <array>

namespace kavro::web {

namespace {

constexpr const char *kCodePage = "windows-936";

constexpr bool isLeadByte(unsigned char b)
{
    return b >= 0x81 && b <= 0xFE;
}

// The code-page form of every UTF-16 unit: a byte, or lead << 8 | trail. Lead bytes are
// 81..FE, so a two-byte form is never below 0x100.
using UnitTable = std::array<quint16, 0x10000>;

UnitTable buildTable()
{
    UnitTable table;
    table.fill(u'?');
    // The code page keeps ASCII as it is, even if the converter were missing.
    for (quint16 c = 0; c < 0x80; ++c)
        table[c] = c;
    QStringDecoder decoder(kCodePage, QStringConverter::Flag::Stateless);
    QStringEncoder encoder(kCodePage, QStringConverter::Flag::Stateless);
    if (!decoder.isValid() || !encoder.isValid())
        return table;
    // Only what converts both ways is kept. What the converter maps one way only (a
    // best-fit look-alike, or a format character it silently drops) stays "?".
    const auto keep = [&](const QByteArray &bytes) {
        const QString text = decoder.decode(bytes);
        if (text.size() != 1 || text[0].isSurrogate() || encoder.encode(text) != bytes)
            return;
        const auto first = static_cast<unsigned char>(bytes[0]);
        table[text[0].unicode()] =
            bytes.size() == 1 ? first : quint16(first << 8 | static_cast<unsigned char>(bytes[1]));
    };
    for (int b = 0x80; b <= 0xFF; ++b) {
        if (!isLeadByte(static_cast<unsigned char>(b)))
            keep(QByteArray(1, char(b)));
    }
    QByteArray pair(2, '\0');
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            pair[0] = char(lead);
            pair[1] = char(trail);
            keep(pair);
        }
    }
    return table;
}

const UnitTable &unitTable()
{
    static const UnitTable table = buildTable();
    return table;
}

// The bytes end in a lead byte that has no trail byte.
bool endsInLoneLeadByte(const QByteArray &bytes)
{
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    while (i < n - 1)
        i += isLeadByte(static_cast<unsigned char>(bytes[i])) ? 2 : 1;
    return i == n - 1 && isLeadByte(static_cast<unsigned char>(bytes[i]));
}

} // namespace

namespace detail {

AnsiChar ansiCharAt(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return {{'?', 0}, 1, 2};
    const quint16 form = unitTable()[c.unicode()];
    if (form > 0xFF)
        return {{char(form >> 8), char(form & 0xFF)}, 2, 1};
    return {{char(form), 0}, 1, 1};
}

} // namespace detail

QByteArray ToAnsi(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size();) {
        const detail::AnsiChar c = detail::ansiCharAt(text, i);
        out.append(c.bytes, c.size);
        i += c.units;
    }
    return out;
}

QString FromAnsi(const QByteArray &bytes)
{
    // A fresh decoder per call: the converter keeps state between calls, and would keep
    // a cut-off lead byte to itself.
    QStringDecoder decoder(kCodePage);
    if (!endsInLoneLeadByte(bytes))
        return decoder.decode(bytes);
    QString text = decoder.decode(QByteArrayView(bytes).chopped(1));
    text += u'?';
    return text;
}

qsizetype AnsiLength(const QString &text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size();) {
        const detail::AnsiChar c = detail::ansiCharAt(text, i);
        n += c.size;
        i += c.units;
    }
    return n;
}

} // namespace kavro::web
