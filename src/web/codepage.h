#pragma once
// "ANSI" means code page 936 (GBK) everywhere in this program, whatever the system's
// own code page is: text exchanged with the IM client's windows, percent-encoded values
// and our data files are bytes of a Chinese system's ANSI code page. Every conversion
// between text and those bytes goes through here, so no back end can fall into the
// system code page by accident.
#include "web_export.h"

#include <QByteArray>
#include <QString>

namespace kavro::web {

// One to two bytes per character. A UTF-16 unit of the basic plane either round-trips
// (FromAnsi gives it back) or becomes "?": format characters such as U+200B or U+FEFF
// are not dropped, and there are no best-fit look-alikes (U+00AD is "?", not "-"), as
// with WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS) and default character "?". A
// surrogate pair (a character outside the basic plane) gives one "?", a lone surrogate
// gives one "?". The system's own conversion gives a "?" per unit of a pair instead:
// it must not stand in for this one, or lengths and positions would disagree.
KAVRO_WEB_EXPORT QByteArray ToAnsi(const QString &text);

// Code page 936 to text. A lead byte with no trail byte at the end (a cut-off body)
// becomes "?", as the Windows conversion gives.
KAVRO_WEB_EXPORT QString FromAnsi(const QByteArray &bytes);

// Number of code-page bytes the text takes: ToAnsi(text).size().
KAVRO_WEB_EXPORT qsizetype AnsiLength(const QString &text);

} // namespace kavro::web
