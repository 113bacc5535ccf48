#pragma once
// Helpers for fuzz targets.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace kavro::fuzz {

// The input as bytes, without a copy; valid while the input is.
QByteArray InputBytes(const uint8_t *data, size_t size);

// A folder of this process for readers that take a path: in memory (/dev/shm) where
// there is one, removed when the process ends. Each call gives the same folder.
const QString &ScratchDir();

// Writes bytes to name inside ScratchDir() (replacing it) and returns the full path;
// aborts when the write fails, since the input would then not be tested.
QString WriteScratchFile(const QString &name, const QByteArray &bytes);

// Removes every file inside ScratchDir() so the next input starts from nothing.
void ClearScratchDir();

} // namespace kavro::fuzz
