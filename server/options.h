#pragma once
// The command line of kavro-server.
#include "client_address.h"
#include "password.h"
#include "throttle.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::server {

struct ServerOptions {
    std::string address = "127.0.0.1";
    int port = 8080; // 0: any free port (the start-up line names it)
    enum class StorageKind { Sqlite, Postgres } storage = StorageKind::Sqlite;
    std::string database; // libpq connection string
    int databaseConnections = 4;
    std::filesystem::path dataDir = "kavro-data";
    // Where the update list, the release page and the program files come from (empty:
    // no releases served).
    std::filesystem::path releaseDir;
    std::string certFile;
    std::string keyFile;
    std::size_t maxBody = std::size_t(64) << 20;
    std::vector<Network> trustedProxies;
    // One worker serves one connection for as long as it is kept alive, so the pool is
    // larger than the number of requests served at once and idle connections are
    // closed soon.
    int threads = 64;
    int keepAliveMax = 100;
    int keepAliveSeconds = 2;
    int readTimeoutSeconds = 10;
    int writeTimeoutSeconds = 10;
    int hashWorkers = 2;
    int hashQueue = 8;
    int rememberSeconds = 300;
    ThrottlePolicy throttle;
    bool help = false;
    bool version = false;

    std::filesystem::path sqliteFile() const { return dataDir / "kavro.sqlite3"; }
};

struct ParsedOptions {
    ServerOptions options;
    std::string error; // empty when the command line was good
};

// args without the program name. "--flag value" and "--flag=value" both work.
ParsedOptions parseOptions(const std::vector<std::string_view> &args);

std::string helpText();

// "64M", "1048576", "512K", "1G" (binary units); nullopt for anything else.
std::optional<std::size_t> parseSize(std::string_view text);

} // namespace kavro::server
