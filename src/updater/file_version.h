#pragma once
// The version strings of a program file: what the update check compares with the version
// the maker's list names. A Windows program or library keeps them in its version
// resource; our Linux programs and plugins in an ELF note that the build embeds
// (cmake/KavroVersionNote.cmake). Both are read here, on any platform, from the file's
// bytes alone: nothing of the file is loaded or run.
#include <QByteArrayView>
#include <QString>

#include <array>

namespace kavro::updater {

// The eight strings in the order they are read.
inline constexpr std::array<const char16_t *, 8> kVersionNames = {
    u"CompanyName", u"FileDescription", u"FileVersion", u"InternalName",
    u"LegalCopyright", u"OriginalFileName", u"ProductName", u"ProductVersion",
};

struct VersionRecord {
    std::array<QString, 8> values; // in the order of kVersionNames

    const QString &productVersion() const { return values[7]; }
};

inline constexpr int kVersionComplete = 1;   // all eight strings found
inline constexpr int kVersionIncomplete = 2; // no version data, or a string missing

// Reads the version strings of the file at path into record and returns 1 when all
// eight were found, 2 otherwise (record then holds the strings found before the first
// missing one, the rest empty). A Windows resource is read in the language and code
// page its first translation names.
int ReadFileVersion(const QString &path, VersionRecord &record);
// The same, from the file's bytes.
int ReadFileVersion(QByteArrayView bytes, VersionRecord &record);

// "ProductVersion" when all eight strings were found, else empty.
QString ProductVersionOf(const QString &path);

} // namespace kavro::updater
