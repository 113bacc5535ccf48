#pragma once
// Data files are read whole and replaced whole. A replacement goes through a temporary
// file that is renamed over the old one, so a crash or a full disk leaves the old file
// intact instead of a truncated one.
#include "files_export.h"

#include <QByteArray>
#include <QString>

namespace kavro::files {

// The whole content of the file. A missing file is created empty, and an empty file
// reads as a single space (the lead-in of a new data file). When the content could not
// be read, returns what was read (possibly nothing) and sets *ok to false: a caller
// that rewrites the file must not write from such a partial read.
KAVRO_FILES_EXPORT QByteArray ReadFileBytes(const QString &path, bool *ok = nullptr);

// Replaces the file so that it holds exactly the given bytes. Returns false, and leaves
// any old file untouched, when the new content could not be written completely.
KAVRO_FILES_EXPORT bool WriteFileBytes(const QByteArray &bytes, const QString &path);

} // namespace kavro::files
