#pragma once
// The release time of the last update list applied, kept in Kavro.ini so that an older
// list (a replayed one) is refused whole. Only its own line of the INI file is ever
// rewritten: every other byte of the maker's or the seller's settings stays as it was.
#include <QByteArray>
#include <QString>

#include <optional>

namespace kavro::updater {

inline constexpr char kReleasedKey[] = "UpdateReleased";

// The value of a top-level key (before any section, or in [General]) of INI text.
std::optional<QByteArray> IniValue(const QByteArray &ini, const QByteArray &key);
// The INI text with that key's value replaced, or the key added as the first line.
QByteArray WithIniValue(const QByteArray &ini, const QByteArray &key, const QByteArray &value);

// 0 when no list was applied yet (or the value is unreadable).
qint64 LastAppliedRelease(const QString &iniFile);
// False when the file could not be replaced.
bool StoreAppliedRelease(const QString &iniFile, qint64 released);

} // namespace kavro::updater
