#include "encoders.h"

#include "hex.h"

#include "codepage.h"

#include <QByteArrayView>
#include <QList>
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

// Length of the character (one code point; a surrogate pair counts as one) at i.
qsizetype charLength(QStringView text, qsizetype i)
{
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return 2;
    return 1;
}

// Calls f(character, its code-page bytes) for every character of the text. The text is
// converted once; GBK bytes are one byte, or a lead byte 81..FE and a trail byte, so the
// bytes can be walked beside the characters.
template <class F>
void forEachAnsiChar(const QString &text, F &&f)
{
    const QByteArray bytes = ToAnsi(text);
    struct Step {
        qsizetype i, n, j, width;
    };
    QList<Step> steps;
    steps.reserve(text.size());
    qsizetype j = 0;
    for (qsizetype i = 0; i < text.size() && j < bytes.size();) {
        const qsizetype n = charLength(text, i);
        const auto b = static_cast<unsigned char>(bytes[j]);
        const qsizetype width = (b >= 0x81 && b <= 0xFE) ? 2 : 1;
        steps.append({i, n, j, width});
        i += n;
        j += width;
    }
    const bool inStep = j == bytes.size() && (steps.isEmpty() ? text.isEmpty()
                                                               : steps.last().i + steps.last().n == text.size());
    if (inStep) {
        for (const Step &s : std::as_const(steps))
            f(QStringView(text).mid(s.i, s.n), QByteArrayView(bytes.constData() + s.j, s.width));
        return;
    }
    // The converter did not give one group of bytes per character: convert one by one.
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = charLength(text, i);
        const QByteArray one = ToAnsi(text.mid(i, n));
        f(QStringView(text).mid(i, n), QByteArrayView(one));
        i += n;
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
