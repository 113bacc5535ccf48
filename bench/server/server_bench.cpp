// kavro-server under an offered load: 50 sellers (distinct accounts), each alternating a
// backup and a restore of a 100 KB phrase file, first at 20 requests per second for a
// minute, then at rising rates until the 99th percentile passes one second. The same
// is done against SQLite, against PostgreSQL, and against a plain static-file server
// that stores and serves the same bytes (the baseline: what HTTP and the file system
// cost without passwords, database or log).
//
//   bench_server [--quick] [--seconds N] [--step-seconds N] [--targets sqlite,postgres,static]
//
// Prints "FIGURE server ..." lines; Google Benchmark flags from the runner are ignored.
#include "load.h"
#include "server/password.h"
#include "server/testing/pg_cluster.h"
#include "server/testing/server_process.h"

#include <httplib.h>
#include <sodium.h>

#include <atomic>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sys/socket.h>
#include <thread>

using namespace kavro::server;
using kavro::server::bench::LoadResult;
using kavro::server::bench::runOpenLoop;

namespace {

struct Settings {
    int clients = 50;
    std::size_t fileBytes = 100 * 1024;
    std::chrono::milliseconds fixedRun{60'000};
    double fixedRate = 20;
    std::chrono::milliseconds step{10'000};
    double stepFactor = 1.5;
    double maxRate = 5000;
    double goalP99Ms = 200;
    double heldP99Ms = 1000;
    std::vector<std::string> targets{"sqlite", "postgres", "static"};
};

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kavro-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~TempDir()
    {
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path &path() const { return path_; }

private:
    std::filesystem::path path_;
};

void replaceAll(std::string &text, std::string_view from, std::string_view to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// A phrase file of about `bytes` bytes as the panel sends it (CR LF as "vbCrLf", blanks
// as "Space"): one category, phrases of encoded values (hexadecimal digits).
std::string phraseTransport(int client, std::size_t bytes)
{
    std::mt19937 random(unsigned(client) * 7919u + 1u);
    auto hex = [&random](std::size_t n) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::string s(n, '0');
        for (char &c : s)
            c = kHex[random() % 16];
        return s;
    };
    std::string file = " \r\n<Class>\r\n<Name=\"" + hex(16) + "\",Tag=\"" + hex(24) + "\",MsgMd5=\"" + hex(32)
        + "\",>\r\n</Class>\r\n<Listbox name=\"" + hex(32) + "\">\r\n";
    while (file.size() < bytes)
        file += "<Msg=\"" + hex(120 + random() % 200) + "\",Tag=\"" + hex(12) + "\",TagColor=\"0909\",>\r\n";
    file += "</Listbox>";
    replaceAll(file, "\r\n", "vbCrLf");
    replaceAll(file, " ", "Space");
    return file;
}

// The sequence number written into the first phrase, so every backup differs.
constexpr size_t kStampAt = 40;
void stamp(std::string &content, long sequence)
{
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016lX", static_cast<unsigned long>(sequence));
    content.replace(kStampAt, 16, digits);
}

// What a target must offer: a backup and a restore for one client, the restore checked
// against the client's last backup.
class Target {
public:
    virtual ~Target() = default;
    virtual std::string name() const = 0;
    virtual bool backup(int client, const std::string &content, std::string &why) = 0;
    // The restore's body when it succeeded.
    virtual bool restore(int client, std::string &body, std::string &why) = 0;
};

std::unique_ptr<httplib::Client> connect(int port)
{
    // One connection per request, as the panel makes one request per click.
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
    client->set_connection_timeout(30);
    client->set_read_timeout(60);
    client->set_write_timeout(60);
    return client;
}

bool answered(const httplib::Result &r, std::string &why)
{
    if (!r) {
        why = "no answer: " + httplib::to_string(r.error());
        return false;
    }
    if (r->status != 200) {
        why = "status " + std::to_string(r->status) + ": " + r->body.substr(0, 80);
        return false;
    }
    return true;
}

std::string formEncode(std::string_view bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '*' || c == '-' || c == '.' || c == '_') {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

class KavroTarget final : public Target {
public:
    KavroTarget(std::string name, const testing::ServerProcess &server) : name_(std::move(name)), server_(server) {}
    std::string name() const override { return name_; }

    static std::string user(int client)
    {
        return "%C2%F4%BC%D2" + std::to_string(client); // "卖家N" in code-page bytes
    }
    static std::string mima(int client) { return formEncode("Pw&=" + std::to_string(client)); }

    bool backup(int client, const std::string &content, std::string &why) override
    {
        const auto r = connect(server_.port())->Post(
            "/2/List.asp", "User=" + user(client) + "&Mima=" + mima(client) + "&Mod=Write&ListMsg=" + content,
            "application/x-www-form-urlencoded");
        return answered(r, why);
    }
    bool restore(int client, std::string &body, std::string &why) override
    {
        auto r = connect(server_.port())->Post("/2/List.asp",
                                               "User=" + user(client) + "&Mima=" + mima(client) + "&Mod=Read",
                                               "application/x-www-form-urlencoded");
        if (!answered(r, why))
            return false;
        body = std::move(r->body);
        return true;
    }

private:
    std::string name_;
    const testing::ServerProcess &server_;
};

// The baseline: an upload written to a file, the file served as a static file.
class StaticTarget final : public Target {
public:
    explicit StaticTarget(const std::filesystem::path &dir) : dir_(dir)
    {
        server_.new_task_queue = [] { return new httplib::ThreadPool(64); };
        server_.set_payload_max_length(std::size_t(64) << 20);
        server_.set_mount_point("/files", dir_.string());
        server_.Post(R"(/upload/(\d+))", [this](const httplib::Request &req, httplib::Response &res) {
            std::ofstream(dir_ / (req.matches[1].str() + ".txt"), std::ios::binary | std::ios::trunc) << req.body;
            res.set_content("ok", "text/plain");
        });
        // The same listening queue as kavro-server's (the library's own is five).
        auto listening = std::make_shared<socket_t>(-1);
        server_.set_socket_options([listening](socket_t sock) {
            int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
            *listening = sock;
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (*listening >= 0)
            ::listen(*listening, 1024);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~StaticTarget() override
    {
        server_.stop();
        thread_.join();
    }
    std::string name() const override { return "static"; }

    bool backup(int client, const std::string &content, std::string &why) override
    {
        return answered(connect(port_)->Post("/upload/" + std::to_string(client), content, "text/plain"), why);
    }
    bool restore(int client, std::string &body, std::string &why) override
    {
        auto r = connect(port_)->Get("/files/" + std::to_string(client) + ".txt");
        if (!answered(r, why))
            return false;
        body = std::move(r->body);
        return true;
    }

private:
    std::filesystem::path dir_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// Per seller: the phrase file and what was last backed up.
struct Seller {
    std::string content;
    std::string lastBackup;
};

struct Figures {
    LoadResult fixed;
    double heldRate = 0;
    double setupSeconds = 0;
};

Figures measure(Target &target, const Settings &settings)
{
    std::vector<Seller> sellers(size_t(settings.clients));
    for (int c = 0; c < settings.clients; ++c)
        sellers[size_t(c)].content = phraseTransport(c, settings.fileBytes);

    // Each seller's first backup sets its password (one Argon2id hash). A busy answer
    // is the server protecting its hash pool: wait a little and try again.
    const auto setupStart = std::chrono::steady_clock::now();
    std::vector<std::thread> setup;
    std::atomic<int> next{0};
    std::atomic<bool> setupFailed{false};
    for (int t = 0; t < 4; ++t)
        setup.emplace_back([&] {
            for (int c = next++; c < settings.clients; c = next++) {
                Seller &s = sellers[size_t(c)];
                std::string why;
                int attempts = 0;
                while (!target.backup(c, s.content, why)) {
                    if (why.find("503") == std::string::npos || ++attempts > 100) {
                        std::fprintf(stderr, "%s: first backup failed: %s\n", target.name().c_str(), why.c_str());
                        setupFailed = true;
                        return;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
                s.lastBackup = s.content;
            }
        });
    for (std::thread &t : setup)
        t.join();
    Figures figures;
    figures.setupSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - setupStart).count();
    if (setupFailed)
        return figures;

    // Even requests of a seller back up, odd ones restore and must get the last backup.
    const bench::Request request = [&](int client, long sequence, std::string &why) {
        Seller &s = sellers[size_t(client)];
        if (sequence % 2 == 0) {
            std::string content = s.content;
            stamp(content, sequence);
            if (!target.backup(client, content, why))
                return false;
            s.lastBackup = std::move(content);
            return true;
        }
        std::string body;
        if (!target.restore(client, body, why))
            return false;
        if (body != s.lastBackup) {
            why = "restore gave other bytes (" + std::to_string(body.size()) + " bytes)";
            return false;
        }
        return true;
    };

    auto report = [&](const LoadResult &r) {
        std::fprintf(stderr, "%s: %.0f req/s: p50 %.1f ms, p99 %.1f ms, failed %ld of %ld%s%s\n",
                     target.name().c_str(), r.rate, r.percentile(50), r.percentile(99), r.failed, r.sent,
                     r.failed ? ", first: " : "", r.firstFailure.c_str());
    };
    figures.fixed = runOpenLoop(settings.clients, settings.fixedRate, settings.fixedRun, request);
    report(figures.fixed);
    if (figures.fixed.failed == 0 && figures.fixed.percentile(99) <= settings.heldP99Ms)
        figures.heldRate = settings.fixedRate;
    else
        return figures;
    for (double rate = settings.fixedRate * settings.stepFactor; rate <= settings.maxRate;
         rate *= settings.stepFactor) {
        const LoadResult r = runOpenLoop(settings.clients, rate, settings.step, request);
        report(r);
        if (r.failed != 0 || r.percentile(99) > settings.heldP99Ms)
            break;
        figures.heldRate = rate;
    }
    return figures;
}

void printFigures(const std::string &name, const Figures &f, const Settings &settings)
{
    const LoadResult &r = f.fixed;
    std::printf("FIGURE server %s: %.0f req/s for %lld s: p50 %.1f ms, p99 %.1f ms, failed %ld of %ld; highest rate "
                "held with p99 <= 1 s: %.0f req/s; first backups of %d sellers: %.1f s%s\n",
                name.c_str(), settings.fixedRate, static_cast<long long>(settings.fixedRun.count() / 1000),
                r.percentile(50), r.percentile(99), r.failed, r.sent, f.heldRate, settings.clients, f.setupSeconds,
                name == "static" ? " (baseline)" : " (--remember-seconds 3600)");
    if (name != "static")
        std::printf("FIGURE server %s goal (20 req/s: p99 <= %.0f ms, no failed request): %s\n", name.c_str(),
                    settings.goalP99Ms,
                    r.sent > 0 && r.failed == 0 && r.percentile(99) <= settings.goalP99Ms ? "met" : "NOT met");
    std::fflush(stdout);
}

// The hash parameters the server uses and what one hash and one check cost here.
void printArgon2()
{
    const Argon2Limits limits = Argon2Limits::interactive();
    const auto t0 = std::chrono::steady_clock::now();
    const auto hash = hashPassword("Pw&=bench", limits);
    const auto t1 = std::chrono::steady_clock::now();
    const bool ok = hash && verifyPassword("Pw&=bench", *hash);
    const auto t2 = std::chrono::steady_clock::now();
    std::printf("FIGURE server Argon2id: opslimit %llu, memlimit %zu MiB; one hash %.0f ms, one check %.0f ms%s "
                "(checks run on 2 workers)\n",
                limits.opsLimit, limits.memLimit >> 20, std::chrono::duration<double, std::milli>(t1 - t0).count(),
                std::chrono::duration<double, std::milli>(t2 - t1).count(), ok ? "" : " (CHECK FAILED)");
    std::fflush(stdout);
}

Settings parseArgs(int argc, char **argv)
{
    Settings s;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        auto next = [&]() -> std::string_view { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--quick") {
            s.fixedRun = std::chrono::milliseconds(10'000);
            s.step = std::chrono::milliseconds(3'000);
        } else if (a == "--seconds") {
            s.fixedRun = std::chrono::milliseconds(std::atoll(std::string(next()).c_str()) * 1000);
        } else if (a == "--step-seconds") {
            s.step = std::chrono::milliseconds(std::atoll(std::string(next()).c_str()) * 1000);
        } else if (a == "--targets") {
            s.targets.clear();
            std::string_view list = next();
            while (!list.empty()) {
                const size_t comma = list.find(',');
                s.targets.emplace_back(list.substr(0, comma));
                list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
            }
        }
        // Anything else (the runner's --benchmark_* flags) is not ours.
    }
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    if (!initSodium())
        return 1;
    const Settings settings = parseArgs(argc, argv);
    printArgon2();

    for (const std::string &name : settings.targets) {
        TempDir dir;
        if (name == "static") {
            StaticTarget target(dir.path());
            printFigures(name, measure(target, settings), settings);
            continue;
        }
        testing::PgCluster cluster;
        // The server's defaults, except that successful checks are remembered for the
        // whole run: otherwise the checks of all sellers, remembered at the same moment
        // at set-up, would expire together in the middle of the rising rates (the
        // fixed-rate minute lies within the default 300 s anyway).
        std::vector<std::string> args{"--remember-seconds", "3600"};
        if (name == "sqlite") {
            args.insert(args.end(), {"--data", (dir.path() / "data").string()});
        } else if (name == "postgres") {
            std::string error;
            if (!cluster.start(error, /*durable=*/true) || !cluster.createDatabase("kavro_bench", error)) {
                std::printf("FIGURE server postgres: not measured: %s\n", error.c_str());
                continue;
            }
            args.insert(args.end(), {"--storage", "postgres", "--database", cluster.conninfo("kavro_bench")});
        } else {
            std::fprintf(stderr, "unknown target %s\n", name.c_str());
            return 2;
        }
        testing::ServerProcess server;
        std::string error;
        if (!server.start(args, dir.path() / "server.log", &error)) {
            std::printf("FIGURE server %s: not measured: %s\n", name.c_str(), error.c_str());
            continue;
        }
        KavroTarget target(name, server);
        printFigures(name, measure(target, settings), settings);
        server.stop();
    }
    return 0;
}
