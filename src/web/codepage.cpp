#include "codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace kavro::web {

namespace {
constexpr const char *kCodePage = "windows-936";
}

QByteArray ToAnsi(const QString &text)
{
    // A fresh encoder per call: the converter keeps state between calls.
    QStringEncoder encoder(kCodePage);
    return encoder.encode(text);
}

QString FromAnsi(const QByteArray &bytes)
{
    QStringDecoder decoder(kCodePage);
    return decoder.decode(bytes);
}

qsizetype AnsiLength(const QString &text)
{
    return ToAnsi(text).size();
}

} // namespace kavro::web
