#pragma once
// Values placed into a page's script travel as string literals, never as script text.
#include "browser_logic_export.h"

#include <QString>

namespace kavro::browser {

// value as a double-quoted JSON string that is also a safe script literal: quote and
// backslash escaped, and every character outside printable ASCII, plus "<", ">", "&"
// and "'", written as \uXXXX (UTF-16 units, so a lone surrogate survives). Nothing in
// value can end the literal, a script element or a line.
KAVRO_BROWSER_LOGIC_EXPORT QString jsStringLiteral(const QString &value);

} // namespace kavro::browser
