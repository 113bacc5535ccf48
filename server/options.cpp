/*
 * Turns the command line into ServerOptions and holds the usage text. parseOptions looks each
 * option up in a table of setters. Each setter checks its value and stores it into the options
 * being built, then returns an empty string or a description of what the option takes; the first
 * problem ends parsing with an error message. parseInt and parseSize do the number checks. Once
 * every argument is read, a few rules tying options together are checked, unless help or version
 * was asked for.
 */
#include "options.h"

#include <charconv>
#include <functional>
#include <limits>
#include <map>

namespace kavro::server {

namespace {

// Accepts only a whole string of decimal digits, with an optional leading minus, within [min,
// max]: "12x" and "+5" are refused, and "-1" fails a minimum of 0.
std::optional<long long> parseInt(std::string_view text, long long min, long long max)
{
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::size_t> parseSize(std::string_view text)
{
    // A trailing K, M or G in either case multiplies by 2^10, 2^20 or 2^30: "512K" gives 524288
    // and "64M" gives 67108864.
    std::size_t shift = 0;
    if (!text.empty()) {
        switch (text.back()) {
        case 'K':
        case 'k':
            shift = 10;
            break;
        case 'M':
        case 'm':
            shift = 20;
            break;
        case 'G':
        case 'g':
            shift = 30;
            break;
        default:
            break;
        }
    }
    // A lone suffix such as "M" leaves empty text, which parseInt refuses.
    if (shift)
        text.remove_suffix(1);
    // Values run from 1 up to LLONG_MAX >> 30, so even the G shift stays within long long's range;
    // zero is refused.
    const auto value = parseInt(text, 1, std::numeric_limits<long long>::max() >> 30);
    if (!value)
        return std::nullopt;
    return std::size_t(*value) << shift;
}

std::string helpText()
{
    // The defaults in this text are plain words; nothing here reads them from ServerOptions.
    return R"(Usage: kavro-server [options]

The maker's service: phrase backups of the Kavro phrase panel at /2/List.asp, and with
--release-dir the update list (/2/config.asp), the release page (/2/Updata.htm) and the
program files (/2/files/...) of a release made with kavro-release.

Listening:
  --address ADDR            address to listen on (default 127.0.0.1; 0.0.0.0 or :: for all)
  --port N                  port (default 8080; 0 picks a free one and prints it)
  --cert FILE --key FILE    serve https with this PEM certificate (chain) and key
  --trusted-proxy NET       a proxy whose X-Forwarded-For header names the client
                            (address or network, e.g. 10.0.0.5 or 10.0.0.0/8; repeatable)

Releases:
  --release-dir DIR         release folder: Updata.htm, files/ and the signed lists that
                            kavro-release writes; read at every request, so a new release
                            is published by running kavro-release again

Storage:
  --storage sqlite|postgres sqlite (default): DIR/kavro.sqlite3, for one machine;
                            postgres: one database shared by several instances
  --data DIR                data folder (default ./kavro-data)
  --database CONNINFO       libpq connection string or URI for postgres (default: the
                            PG* environment); keep its password in ~/.pgpass or PGPASSWORD
  --database-connections N  connections per instance (default 4)

Limits:
  --max-body SIZE           largest request body, e.g. 64M (default 64M); larger: 413
  --threads N               request worker threads (default 64); one serves one
                            connection while it is kept alive
  --keep-alive-max N        requests per connection (default 100)
  --keep-alive-timeout S    seconds an idle connection is kept (default 2)
  --read-timeout S          seconds to wait for request data (default 10)
  --write-timeout S         seconds to wait while sending a reply (default 10)
  --hash-threads N          Argon2id workers, 64 MiB each while busy (default 2)
  --hash-queue N            checks that may wait for a worker (default 8); beyond: 503
  --remember-seconds S      how long a successful check is remembered (default 300; 0: never)

Failed password checks:
  --lockout-after N         free failures per account (default 5)
  --address-lockout-after N free failures per client address (default 20)
  --lockout-delay-ms MS     first wait after them; each further failure doubles it
                            (default 1000)
  --lockout-max-ms MS       longest wait (default 900000)
  --lockout-forget-ms MS    a count is forgotten this long after its last failure
                            (default 86400000)

  --help                    this text
  --version                 the version
)";
}

ParsedOptions parseOptions(const std::vector<std::string_view> &args)
{
    ParsedOptions parsed;
    ServerOptions &o = parsed.options;
    using Setter = std::function<std::string(std::string_view)>;
    // The cast takes whatever integer type the field has, so one helper serves every such field,
    // and min and max are checked before it. For example, --port 70000 gives "--port takes a whole
    // number from 0 to 65535".
    auto integer = [](auto &target, long long min, long long max) {
        return Setter([&target, min, max](std::string_view v) -> std::string {
            const auto n = parseInt(v, min, max);
            if (!n)
                return "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
            target = static_cast<std::remove_reference_t<decltype(target)>>(*n);
            return {};
        });
    };
    auto millis = [](std::chrono::milliseconds &target, long long min) {
        return Setter([&target, min](std::string_view v) -> std::string {
            // The top is int's maximum, about 24.8 days in milliseconds.
            const auto n = parseInt(v, min, std::numeric_limits<int>::max());
            if (!n)
                return "a number of milliseconds";
            target = std::chrono::milliseconds(*n);
            return {};
        });
    };
    auto text = [](std::string &target) {
        return Setter([&target](std::string_view v) -> std::string {
            target = std::string(v);
            return {};
        });
    };
    // The setters hold references into parsed.options, so they may only run within this call, as
    // they do below.
    const std::map<std::string_view, Setter> withValue = {
        {"--address", text(o.address)},
        {"--port", integer(o.port, 0, 65535)},
        {"--cert", text(o.certFile)},
        {"--key", text(o.keyFile)},
        {"--trusted-proxy",
         [&o](std::string_view v) -> std::string {
             // Repeatable: each --trusted-proxy adds to the list, whereas every other option keeps
             // its last value.
             const auto n = parseNetwork(v);
             if (!n)
                 return "an IP address or network (ADDR/BITS)";
             o.trustedProxies.push_back(*n);
             return {};
         }},
        {"--storage",
         [&o](std::string_view v) -> std::string {
             if (v == "sqlite")
                 o.storage = ServerOptions::StorageKind::Sqlite;
             else if (v == "postgres")
                 o.storage = ServerOptions::StorageKind::Postgres;
             else
                 return "sqlite or postgres";
             return {};
         }},
        {"--data",
         [&o](std::string_view v) -> std::string {
             if (v.empty())
                 return "a folder";
             o.dataDir = std::filesystem::path(v);
             return {};
         }},
        {"--database", text(o.database)},
        {"--release-dir",
         [&o](std::string_view v) -> std::string {
             // An empty value is refused because main reads an empty releaseDir as no release
             // folder.
             if (v.empty())
                 return "a folder";
             o.releaseDir = std::filesystem::path(v);
             return {};
         }},
        {"--database-connections", integer(o.databaseConnections, 1, 1000)},
        {"--max-body",
         [&o](std::string_view v) -> std::string {
             const auto n = parseSize(v);
             if (!n)
                 return "a size such as 65536, 512K or 64M";
             o.maxBody = *n;
             return {};
         }},
        {"--threads", integer(o.threads, 1, 10000)},
        {"--keep-alive-max", integer(o.keepAliveMax, 1, 1000000)},
        {"--keep-alive-timeout", integer(o.keepAliveSeconds, 0, 3600)},
        {"--read-timeout", integer(o.readTimeoutSeconds, 1, 3600)},
        {"--write-timeout", integer(o.writeTimeoutSeconds, 1, 3600)},
        {"--hash-threads", integer(o.hashWorkers, 1, 256)},
        {"--hash-queue", integer(o.hashQueue, 0, 10000)},
        {"--remember-seconds", integer(o.rememberSeconds, 0, 86400)},
        {"--lockout-after", integer(o.throttle.accountFreeFailures, 0, 1000000)},
        {"--address-lockout-after", integer(o.throttle.addressFreeFailures, 0, 1000000)},
        {"--lockout-delay-ms", millis(o.throttle.baseDelay, 1)},
        {"--lockout-max-ms", millis(o.throttle.maxDelay, 1)},
        {"--lockout-forget-ms", millis(o.throttle.forgetAfter, 1)},
    };

    // -h, --help and --version take no value and only set flags; every other argument must be in
    // the table.
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            continue;
        }
        if (arg == "--version") {
            o.version = true;
            continue;
        }
        std::optional<std::string_view> value;
        const size_t eq = arg.find('=');
        // Only arguments starting with "--" are split at the first '=', so "--port=8080" and
        // "--port 8080" are the same, and "--address=a=b" gives the value "a=b".
        if (arg.starts_with("--") && eq != std::string_view::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        const auto setter = withValue.find(arg);
        if (setter == withValue.end()) {
            parsed.error = "unknown option " + std::string(arg) + " (see --help)";
            return parsed;
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                parsed.error = std::string(arg) + " needs a value";
                return parsed;
            }
            // The next argument is taken as the value whatever it looks like, so "--database
            // --port" sets the database to "--port".
            value = args[++i];
        }
        const std::string problem = setter->second(*value);
        if (!problem.empty()) {
            // Messages read as the option and what it takes, e.g. "--lockout-max-ms takes a number
            // of milliseconds".
            parsed.error = std::string(arg) + " takes " + problem;
            return parsed;
        }
    }
    // When help or version is asked for, the cross-checks are skipped, though a bad option earlier
    // has already returned an error.
    if (o.help || o.version)
        return parsed;
    // The checks run in order and only the first problem is reported. With the help text's
    // defaults of 2 hash workers and 8 queued checks, --threads 10 fails (2 + 8 is not below 10)
    // and --threads 11 passes.
    if (o.certFile.empty() != o.keyFile.empty())
        parsed.error = "--cert and --key go together";
    else if (o.throttle.maxDelay < o.throttle.baseDelay)
        parsed.error = "--lockout-max-ms must not be below --lockout-delay-ms";
    // Requests waiting for a check hold their worker; some must stay free for the rest.
    else if (o.hashWorkers + o.hashQueue >= o.threads)
        parsed.error = "--hash-threads plus --hash-queue must stay below --threads";
    return parsed;
}

} // namespace kavro::server
