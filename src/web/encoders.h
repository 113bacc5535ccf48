#pragma once
// The three GBK (code page 936) encoders of web addresses and form values. A character
// the code page cannot hold is taken as the "?" byte the conversion yields for it.
#include "web_export.h"

#include <QString>

namespace kavro::web {

// One-byte characters are copied unchanged ("&", "=" and blanks included); a two-byte
// character becomes "%XX%XX", lead byte first.
KAVRO_WEB_EXPORT QString UrlEncodeGbk(const QString &text);

// Every code-page byte as "%XX", letters and digits included ("abc" -> "%61%62%63").
KAVRO_WEB_EXPORT QString PercentBytes(const QString &text);

// Form-value encoding: CR (LF) -> "%0D%0A", blank -> "+", letters, digits and "*_-."
// copied, every other character as its code-page bytes in "%XX" form.
KAVRO_WEB_EXPORT QString FormEncodeGbk(const QString &text);

} // namespace kavro::web
