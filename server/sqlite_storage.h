#pragma once
// SQLite back end: one file, one connection used under a lock (SQLite runs one writer
// at a time anyway), write-ahead log, full sync so an acknowledged backup survives a
// power cut.
#include "storage.h"

#include <filesystem>
#include <memory>

namespace kavro::server {

// Opens or creates the file and its tables. Throws StorageError.
std::unique_ptr<Storage> openSqliteStorage(const std::filesystem::path &file);

} // namespace kavro::server
