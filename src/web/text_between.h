#pragma once
#include "web_export.h"

#include <QString>

namespace kavro::web {

// The one rule for taking a value out of titles, pages, replies and our own files.
// Case-sensitive; positions in UTF-16 units.
//  - a and b given: text after the first a up to the first b searched from where a
//    starts (not where it ends); empty when either is missing or the length is negative.
//  - only b: everything before the last b.
//  - only a: everything after the first a.
//  - neither: empty.
KAVRO_WEB_EXPORT QString TextBetween(const QString &text, const QString &a, const QString &b);

} // namespace kavro::web
