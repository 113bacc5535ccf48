#pragma once
// A private PostgreSQL server for tests and benchmarks: a new cluster in a temporary
// folder, reached only through a Unix socket in that folder, run as an unprivileged user
// when we are root (PostgreSQL refuses to run as root), removed when stopped.
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kavro::server::testing {

class PgCluster {
public:
    // The folder with initdb, pg_ctl and postgres: $KAVRO_PG_BIN, else the newest
    // /usr/lib/postgresql/N/bin; empty when PostgreSQL is not installed.
    static std::filesystem::path binDir();

    PgCluster() = default;
    ~PgCluster() { stop(); }
    PgCluster(const PgCluster &) = delete;
    PgCluster &operator=(const PgCluster &) = delete;

    // durable: keep fsync on (benchmarks); tests run without it.
    bool start(std::string &error, bool durable = false);
    void stop();
    bool running() const { return started_; }

    // Creates a database owned by the cluster's user.
    bool createDatabase(const std::string &name, std::string &error);
    // libpq connection string for a database of this cluster.
    std::string conninfo(const std::string &database) const;

private:
    // Runs a program of binDir() as the cluster's user, output to the cluster's log.
    int runAsOwner(const std::string &program, std::vector<std::string> args);

    std::filesystem::path bin_;
    std::filesystem::path dir_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    bool started_ = false;
};

} // namespace kavro::server::testing
