#pragma once
// Every value in our data files is stored encoded, so no value can bring quotes, line
// breaks or non-ASCII characters into a file: each UTF-16 unit becomes four hex digits
// (low byte, then high byte, each XOR TextMask).
#include "files_export.h"

#include <QString>

namespace kavro::files {

inline constexpr unsigned char TextMask = 57;

KAVRO_FILES_EXPORT QString EncodeText(const QString &text);
// Decodes complete four-character groups (either letter case); a malformed group or a
// trailing partial group is ignored rather than guessed at.
KAVRO_FILES_EXPORT QString DecodeText(const QString &encoded);

} // namespace kavro::files
