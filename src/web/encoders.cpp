#include "encoders.h"

#include "hex.h"

#include "ansi_char.h"
#include "codepage.h"

#include <QByteArrayView>
#include <QStringView>

namespace kavro::web {

namespace {

void appendPercent(QString &out, QByteArrayView bytes)
{
    constexpr const char16_t *kHex = kUpperHexDigits;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += u'%';
        out += QChar(kHex[b >> 4]);
        out += QChar(kHex[b & 0x0F]);
    }
}

// Calls f(character, its code-page bytes) for every character of the text; a surrogate
// pair is one character, as the conversion takes it.
template <class F>
void forEachAnsiChar(const QString &text, F &&f)
{
    for (qsizetype i = 0; i < text.size();) {
        const detail::AnsiChar c = detail::ansiCharAt(text, i);
        f(QStringView(text).mid(i, c.units), QByteArrayView(c.bytes, c.size));
        i += c.units;
    }
}

bool isFormSafe(unsigned char b)
{
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '*'
        || b == '_' || b == '-' || b == '.';
}

} // namespace

QString PercentBytes(const QString &text)
{
    QString out;
    const QByteArray bytes = ToAnsi(text);
    out.reserve(bytes.size() * 3);
    appendPercent(out, bytes);
    return out;
}

QString UrlEncodeGbk(const QString &text)
{
    QString out;
    out.reserve(text.size() * 2);
    forEachAnsiChar(text, [&out](QStringView, QByteArrayView bytes) {
        if (bytes.size() == 1) {
            const auto b = static_cast<unsigned char>(bytes[0]);
            // The byte stands for itself; 80 is the euro sign of the code page.
            if (b < 0x80)
                out += QLatin1Char(char(b));
            else
                out += FromAnsi(bytes.toByteArray());
        } else {
            appendPercent(out, bytes);
        }
    });
    return out;
}

QString FormEncodeGbk(const QString &text)
{
    QString out;
    out.reserve(text.size() * 3);
    bool skipLineFeed = false;
    forEachAnsiChar(text, [&](QStringView ch, QByteArrayView bytes) {
        // A CR stands for the whole line break; only the LF that pairs with it is dropped,
        // so a lone CR never swallows the character after it.
        if (skipLineFeed) {
            skipLineFeed = false;
            if (ch == u"\n")
                return;
        }
        if (ch == u"\r") {
            out += u"%0D%0A";
            skipLineFeed = true;
            return;
        }
        if (ch == u" ") {
            out += u'+';
            return;
        }
        if (bytes.size() == 1 && isFormSafe(static_cast<unsigned char>(bytes[0]))) {
            out += QLatin1Char(bytes[0]);
            return;
        }
        appendPercent(out, bytes);
    });
    return out;
}

} // namespace kavro::web
