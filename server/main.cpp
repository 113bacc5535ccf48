// kavro-server: the maker's service. Parses the command line, opens the storage, and
// serves until SIGINT or SIGTERM.
#include "http_app.h"
#include "options.h"
#include "password.h"
#include "postgres_storage.h"
#include "sqlite_storage.h"

#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <thread>

using namespace kavro::server;

namespace {

// Setup errors exit with 2, leaving 1 for a server that failed while listening.
int fail(const std::string &text)
{
    std::fprintf(stderr, "kavro-server: %s\n", text.c_str());
    return 2;
}

std::unique_ptr<Storage> openStorage(const ServerOptions &options)
{
    // postgres needs no local folder. The sqlite file lives in the data folder, which is created
    // here first; a failure to create it throws into main's catch.
    if (options.storage == ServerOptions::StorageKind::Postgres)
        return openPostgresStorage(options.database, options.databaseConnections);
    std::filesystem::create_directories(options.dataDir);
    return openSqliteStorage(options.sqliteFile());
}

} // namespace

int main(int argc, char **argv)
{
    // argv[0], the program name, is left out.
    std::vector<std::string_view> args(argv + 1, argv + argc);
    const ParsedOptions parsed = parseOptions(args);
    if (!parsed.error.empty())
        return fail(parsed.error);
    const ServerOptions &options = parsed.options;
    // Help and version are answered before libsodium or the storage are touched.
    if (options.help) {
        std::printf("kavro-server %s\n\n", KAVRO_SERVER_VERSION);
        std::fputs(helpText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("kavro-server %s\n", KAVRO_SERVER_VERSION);
        return 0;
    }
    if (!initSodium())
        return fail("libsodium could not start");

    // Every thread started from here on leaves these signals to the one that waits for
    // them; a peer that goes away mid-reply must not end the process.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked before any thread exists, so httplib's workers and the stopper inherit the mask and
    // only sigwait takes SIGINT or SIGTERM.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<Storage> storage;
    try {
        storage = openStorage(options);
    } catch (const std::exception &e) {
        return fail(e.what());
    }

    // Only workers, queue and remember come from the options; checks.limits keeps its defaults and
    // is printed below.
    CheckSettings checks;
    checks.workers = unsigned(options.hashWorkers);
    checks.queue = std::size_t(options.hashQueue);
    checks.remember = std::chrono::seconds(options.rememberSeconds);
    PasswordChecker checker(checks);
    ServiceSettings settings;
    settings.throttle = options.throttle;
    ListService phraseBackups(*storage, checker, settings);

    std::unique_ptr<ReleaseFolder> releases;
    if (!options.releaseDir.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(options.releaseDir, ec))
            return fail("the release folder " + options.releaseDir.string() + " is not a folder");
        releases = std::make_unique<ReleaseFolder>(options.releaseDir);
    }

    std::string error;
    // releases.get() is nullptr without --release-dir, and the server then answers the release
    // addresses with 404.
    std::unique_ptr<httplib::Server> server = makeHttpServer(options, phraseBackups, releases.get(), error);
    if (!server)
        return fail(error);
    const int port = bindHttpServer(*server, options);
    if (port <= 0)
        return fail("cannot listen on " + options.address + " port " + std::to_string(options.port));

    // Captures by reference: stopSignals and server live until the join below.
    std::thread stopper([&stopSignals, &server] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server->stop();
    });

    // An IPv6 literal such as ::1 is printed as [::1], so the port after it stays readable.
    const std::string host = options.address.find(':') != std::string::npos ? "[" + options.address + "]"
                                                                               : options.address;
    if (releases)
        std::fprintf(stderr, "kavro-server %s: releases from %s\n", KAVRO_SERVER_VERSION,
                     releases->root().string().c_str());
    std::fprintf(stderr, "kavro-server %s: storage %s; Argon2id ops %llu, memory %zu MiB, %d workers\n",
                 KAVRO_SERVER_VERSION, storage->describe().c_str(), checks.limits.opsLimit,
                 checks.limits.memLimit >> 20, options.hashWorkers);
    // Tests and scripts read the address (and a port picked by the system) from here.
    std::printf("kavro-server listening on %s://%s:%d\n", options.certFile.empty() ? "http" : "https", host.c_str(),
                port);
    // listen_after_bind blocks, so the lines above are pushed out before it.
    std::fflush(stdout);
    std::fflush(stderr);

    const bool ok = server->listen_after_bind();
    // Wake the waiting thread if the server ended on its own.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    std::fprintf(stderr, "kavro-server stopped\n");
    // Exit status 1 when listen_after_bind reports failure.
    return ok ? 0 : 1;
}
