#pragma once
// PostgreSQL back end (libpq) for several instances behind a load balancer: they share
// the backups and the failure counters. Values travel as bound parameters only.
#include "storage.h"

#include <memory>
#include <string>

namespace kavro::server {

// conninfo is a libpq connection string or URI (empty: libpq's environment defaults).
// Opens `connections` connections and creates the tables when missing. Throws
// StorageError; its text never repeats the connection string, which may hold a password.
std::unique_ptr<Storage> openPostgresStorage(const std::string &conninfo, int connections);

} // namespace kavro::server
