/*
 * Checks the server's command-line parser through a small helper: the values used when no argument
 * is given, every flag in both its "--flag value" and "--flag=value" spellings, the error text for
 * values that cannot work, and the size parser with its binary suffixes. Each test reads a
 * ParsedOptions, where an empty error means parsing succeeded and options holds the result.
 */
#include "server/options.h"

#include <gtest/gtest.h>

using namespace kavro::server;

namespace {

// Takes the vector by value so each test can pass a braced list of string literals straight
// through to parseOptions.
ParsedOptions parse(std::vector<std::string_view> args)
{
    return parseOptions(args);
}

TEST(Options, DefaultsAreTheDocumentedOnes)
{
    const ParsedOptions p = parse({});
    ASSERT_EQ(p.error, "");
    const ServerOptions &o = p.options;
    EXPECT_EQ(o.address, "127.0.0.1");
    EXPECT_EQ(o.port, 8080);
    EXPECT_EQ(o.storage, ServerOptions::StorageKind::Sqlite);
    // 64 shifted left by 20 is 64 MiB, that is 67108864 bytes.
    EXPECT_EQ(o.maxBody, std::size_t(64) << 20);
    EXPECT_EQ(o.sqliteFile(), std::filesystem::path("kavro-data/kavro.sqlite3"));
    EXPECT_TRUE(o.certFile.empty());
    // The hash workers and hash queue slots together must stay below the total thread count; the
    // refusal case with 8 threads, 2 workers and 6 queue slots shows that a sum equal to the total
    // is rejected.
    EXPECT_LT(o.hashWorkers + o.hashQueue, o.threads);
}

TEST(Options, ReadsEveryFlagInBothForms)
{
    // Mixes both spellings on purpose, repeats --trusted-proxy to show the values accumulate
    // instead of replacing each other, and passes --remember-seconds 0 to show zero is accepted
    // there.
    const ParsedOptions p = parse({"--address=0.0.0.0", "--port", "9000", "--storage", "postgres", "--database",
                                   "host=/run/pg dbname=kavro", "--data", "/srv/kavro", "--cert", "c.pem", "--key=k.pem",
                                   "--max-body", "1M", "--trusted-proxy", "10.0.0.0/8", "--trusted-proxy=::1",
                                   "--threads", "32", "--keep-alive-max", "10", "--keep-alive-timeout", "1",
                                   "--hash-threads", "3", "--hash-queue", "4", "--remember-seconds", "0",
                                   "--lockout-after", "3", "--address-lockout-after", "9", "--lockout-delay-ms", "50",
                                   "--lockout-max-ms", "400", "--lockout-forget-ms", "1000",
                                   "--database-connections", "8", "--read-timeout", "3", "--write-timeout", "4"});
    ASSERT_EQ(p.error, "");
    const ServerOptions &o = p.options;
    EXPECT_EQ(o.address, "0.0.0.0");
    EXPECT_EQ(o.port, 9000);
    EXPECT_EQ(o.storage, ServerOptions::StorageKind::Postgres);
    EXPECT_EQ(o.database, "host=/run/pg dbname=kavro");
    EXPECT_EQ(o.dataDir, std::filesystem::path("/srv/kavro"));
    EXPECT_EQ(o.certFile, "c.pem");
    EXPECT_EQ(o.keyFile, "k.pem");
    // The M suffix multiplies by 1 << 20, so 1M is 1048576 bytes.
    EXPECT_EQ(o.maxBody, std::size_t(1) << 20);
    EXPECT_EQ(o.trustedProxies.size(), 2u);
    EXPECT_EQ(o.threads, 32);
    EXPECT_EQ(o.keepAliveMax, 10);
    EXPECT_EQ(o.keepAliveSeconds, 1);
    EXPECT_EQ(o.hashWorkers, 3);
    EXPECT_EQ(o.hashQueue, 4);
    EXPECT_EQ(o.rememberSeconds, 0);
    EXPECT_EQ(o.throttle.accountFreeFailures, 3);
    EXPECT_EQ(o.throttle.addressFreeFailures, 9);
    // Each throttle duration's count() equals the number given to the matching -ms flag.
    EXPECT_EQ(o.throttle.baseDelay.count(), 50);
    EXPECT_EQ(o.throttle.maxDelay.count(), 400);
    EXPECT_EQ(o.throttle.forgetAfter.count(), 1000);
    EXPECT_EQ(o.databaseConnections, 8);
    EXPECT_EQ(o.readTimeoutSeconds, 3);
    EXPECT_EQ(o.writeTimeoutSeconds, 4);
}

TEST(Options, RefusesWhatCannotWork)
{
    // Zero for --max-body is refused, a maximum lockout delay below the base delay is refused, and
    // "--data=" shows that an empty value after the equals sign is refused.
    const struct {
        std::vector<std::string_view> args;
        std::string_view error;
    } cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--port"}, "--port needs a value"},
        {{"--port", "65536"}, "--port takes"},
        {{"--port", "80x"}, "--port takes"},
        {{"--storage", "mysql"}, "--storage takes sqlite or postgres"},
        {{"--max-body", "0"}, "--max-body takes"},
        {{"--max-body", "12Q"}, "--max-body takes"},
        {{"--trusted-proxy", "proxy.local"}, "--trusted-proxy takes"},
        {{"--cert", "c.pem"}, "--cert and --key go together"},
        {{"--lockout-delay-ms", "500", "--lockout-max-ms", "100"}, "--lockout-max-ms must not be below"},
        {{"--threads", "8", "--hash-threads", "2", "--hash-queue", "6"}, "--hash-threads plus --hash-queue must stay below"},
        {{"--data="}, "--data takes"},
    };
    // Errors are matched by prefix only, so the tail of each message, such as the accepted range,
    // can change without breaking these cases.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.error));
        const ParsedOptions p = parse(c.args);
        EXPECT_TRUE(p.error.starts_with(c.error)) << p.error;
    }
    // An unknown option is still reported when --help comes before it, so --help does not end
    // parsing early.
    EXPECT_TRUE(parse({"--help", "--bogus"}).error.starts_with("unknown option"));
    EXPECT_TRUE(parse({"--help"}).options.help);
    EXPECT_TRUE(parse({"--version"}).options.version);
}

TEST(ParseSize, BinaryUnits)
{
    // K, M and G are powers of 1024, and a lowercase m is accepted as well.
    EXPECT_EQ(parseSize("65536"), 65536u);
    EXPECT_EQ(parseSize("512K"), 512u << 10);
    EXPECT_EQ(parseSize("64m"), std::size_t(64) << 20);
    EXPECT_EQ(parseSize("2G"), std::size_t(2) << 30);
    // Empty text, a bare suffix, a sign, zero, a fraction, a two-letter suffix and a leading blank
    // each give a result that tests false.
    for (const char *bad : {"", "K", "-1", "0", "1.5M", "1MB", " 1"})
        EXPECT_FALSE(parseSize(bad)) << bad;
}

} // namespace
