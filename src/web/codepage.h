#pragma once
// Text exchanged with the IM client's windows, percent-encoded values and our data
// files uses the ANSI code page of a Chinese system (GBK, code page 936).
#include "web_export.h"

#include <QByteArray>
#include <QString>

namespace kavro::web {

// Characters the code page cannot hold become "?", as the Windows conversion does.
KAVRO_WEB_EXPORT QByteArray ToAnsi(const QString &text);
KAVRO_WEB_EXPORT QString FromAnsi(const QByteArray &bytes);
// Number of code-page bytes the text takes.
KAVRO_WEB_EXPORT qsizetype AnsiLength(const QString &text);

} // namespace kavro::web
