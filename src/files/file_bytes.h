#pragma once
// Data files are read whole and replaced whole. A replacement writes a temporary file
// beside the old one and renames it over the old one, so a crash or a full disk leaves
// the old file intact instead of a truncated one.
#include "files_export.h"

#include <QByteArray>
#include <QFile>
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

// A replacement written piece by piece (a download): OpenTemporaryFor opens a new
// temporary file beside target, named as below (false when it cannot be made);
// CommitTemporary writes it through to disk, closes it and renames it over target as
// WriteFileBytes does (the test seam below applies). On failure temp is removed and the
// old target stays as it was. DiscardTemporary closes and removes it.
KAVRO_FILES_EXPORT bool OpenTemporaryFor(const QString &target, QFile &temp);
KAVRO_FILES_EXPORT bool CommitTemporary(QFile &temp, const QString &target);
KAVRO_FILES_EXPORT void DiscardTemporary(QFile &temp);

// The temporary file of a replacement is named after the file it replaces, this marker
// and six letters or digits: "Msg.xml.kavro-tmp-Ab3dE9". Nothing else carries the marker,
// so what a crash leaves behind can be told from any file a person named.
inline constexpr char16_t kTemporaryMarker[] = u".kavro-tmp-";
// A temporary file younger than this may belong to a replacement still running (in
// another process); older ones are leftovers.
inline constexpr int kLeftoverAgeSecs = 60;

// Removes from the folder the temporary files that replacements left behind: files
// named as above and last written at least kLeftoverAgeSecs ago. Nothing else in the
// folder is touched. Returns how many were removed.
KAVRO_FILES_EXPORT int removeLeftoverTemporaries(const QString &folder);

// Test seam (tests run as root, where a read-only file or folder does not stop a write).
enum class ReplaceFailure {
    Fail,             // as a full disk: the temporary file is removed again
    StopBeforeRename, // as a crash between writing and renaming: it stays behind
};
// The replacement after the next `skip` ones fails as told; the old file stays as it was
// and WriteFileBytes returns false. Holds for one replacement only.
KAVRO_FILES_EXPORT void failNextReplace(ReplaceFailure how = ReplaceFailure::Fail, int skip = 0);
KAVRO_FILES_EXPORT void clearReplaceFailure();

} // namespace kavro::files
