#pragma once
// Every value in our data files is stored encoded, so no value can bring quotes, line
// breaks or non-ASCII characters into a file: each UTF-16 unit becomes four hex digits
// (low byte, then high byte, each XOR TextMask).
#include "files_export.h"

#include <QString>
#include <QStringView>

namespace kavro::files {

inline constexpr unsigned char TextMask = 57;

KAVRO_FILES_EXPORT QString EncodeText(const QString &text);
// Writes the encoded form of text to out, which must have room for 4 * text.size()
// bytes, and returns the end of what it wrote: builds a whole file without a temporary
// per value. The encoded form is ASCII, so these bytes are also its code-page form.
KAVRO_FILES_EXPORT char *EncodeTextTo(char *out, QStringView text);
// Decodes complete four-character groups (either letter case); a malformed group or a
// trailing partial group is ignored rather than guessed at.
KAVRO_FILES_EXPORT QString DecodeText(const QString &encoded);
KAVRO_FILES_EXPORT QString DecodeText(QStringView encoded);

} // namespace kavro::files
