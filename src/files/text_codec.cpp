/*
 * Turns text into hex digits and back. Encoding takes each UTF-16 unit low byte first, then high
 * byte, and looks each byte up in a table of digit pairs built at compile time. Decoding reads
 * four-digit groups and drops any group that holds a non-hex digit.
 */
#include "text_codec.h"

#include "web/hex.h"

#include <cstring>

namespace kavro::files {

namespace {

using web::HexDigitValue;
constexpr const char16_t *kHex = web::kUpperHexDigits;

int byteAt(const char16_t *s)
{
    const int hi = HexDigitValue(s[0]);
    const int lo = HexDigitValue(s[1]);
    // If either digit is invalid, the whole byte is -1, which DecodeText treats as a malformed
    // group.
    return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

// The two hex digits of every byte after the mask, so encoding is one look-up per byte.
template<typename Unit>
struct DigitPairs {
    constexpr DigitPairs()
    {
        for (unsigned byte = 0; byte < 256; ++byte) {
            pairs[byte][0] = Unit(kHex[(byte ^ TextMask) >> 4]);
            pairs[byte][1] = Unit(kHex[(byte ^ TextMask) & 0xF]);
        }
    }
    Unit pairs[256][2] = {};
};

template<typename Unit>
void encodeInto(Unit *d, QStringView text)
{
    // There is one table per unit type, char for EncodeTextTo and char16_t for EncodeText, and
    // each is built once as a constant.
    static constexpr DigitPairs<Unit> table;
    for (const QChar ch : text) {
        const char16_t unit = ch.unicode();
        std::memcpy(d, table.pairs[unit & 0xFF], 2 * sizeof(Unit));
        std::memcpy(d + 2, table.pairs[unit >> 8], 2 * sizeof(Unit));
        d += 4;
    }
}

} // namespace

char *EncodeTextTo(char *out, QStringView text)
{
    encodeInto(out, text);
    // Three units in give twelve bytes out, so the end returned is out + 12.
    return out + text.size() * 4;
}

QString EncodeText(const QString &text)
{
    QString out(text.size() * 4, Qt::Uninitialized);
    encodeInto(reinterpret_cast<char16_t *>(out.data()), text);
    return out;
}

QString DecodeText(QStringView encoded)
{
    // Sized for the most units the input can hold: ten characters give room for two units, and the
    // last two characters are never read.
    QString out(encoded.size() / 4, Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(out.data());
    const char16_t *s = encoded.utf16();
    for (qsizetype i = 0; i + 4 <= encoded.size(); i += 4) {
        const int low = byteAt(s + i);
        const int high = byteAt(s + i + 2);
        if (low < 0 || high < 0)
            continue;
        *d++ = char16_t(((high ^ TextMask) << 8) | (low ^ TextMask));
    }
    // Skipped groups write nothing, so the result is cut back to what was actually written.
    out.truncate(d - reinterpret_cast<const char16_t *>(out.constData()));
    return out;
}

QString DecodeText(const QString &encoded)
{
    return DecodeText(QStringView(encoded));
}

} // namespace kavro::files
