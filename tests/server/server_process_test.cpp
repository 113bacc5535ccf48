// kavro-server as a process on a free loopback port, driven over HTTP as the phrase panel
// drives it. Every test checks at its end that no password and no phrase text reached
// the log.
#include "client.h"
#include "server/list_service.h"
#include "server/testing/server_process.h"
#include "temp_dir.h"
#include "tls_cert.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace kavro::server::test {

namespace {

using testing::readFile;
using testing::ServerProcess;

// "张三:1" in its folder form "张三=1", as the panel sends it.
constexpr std::string_view kUser = "%D5%C5%C8%FD=1";
// kUser travels percent-encoded GBK; this is the readable form the log must show it in.
constexpr std::string_view kUserInLog = "张三=1";

// TearDown checks the log against two tallies, secrets and requests, so a request sent without
// these helpers must bump requests and note its passwords by hand.
class RunningServer : public ::testing::Test {
protected:
    // Each start uses the fixture's data directory and log file, with extra flags after --data.
    // The ASSERT returns only from this helper, so the calling test goes on with the failure
    // recorded.
    void start(std::vector<std::string> extra = {})
    {
        std::vector<std::string> args{"--data", (dir / "data").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        std::string error;
        ASSERT_TRUE(server.start(args, dir / "server.log", &error)) << error;
    }
    void restart(std::vector<std::string> extra = {})
    {
        // SIGTERM ends the server cleanly.
        EXPECT_EQ(server.stop(), 0);
        // The data directory stays the same, so what was stored before the stop can be read after
        // it.
        start(std::move(extra));
    }

    // Each helper notes the secrets it sends, in every form they travel in.
    Answer write(std::string_view user, std::string_view password, std::string_view listMsg,
                 const httplib::Headers &headers = {})
    {
        noteSecret(password);
        // A 40-character prefix of the list text is searched for; substr keeps shorter texts
        // whole.
        secrets.emplace_back(listMsg.substr(0, 40));
        return post(writeBody(user, password, listMsg), headers);
    }
    Answer read(std::string_view user, std::string_view password, const httplib::Headers &headers = {})
    {
        noteSecret(password);
        return post(readBody(user, password), headers);
    }
    Answer change(std::string_view user, std::string_view password, std::string_view newPassword)
    {
        noteSecret(password);
        noteSecret(newPassword);
        return post(changeBody(user, password, newPassword));
    }
    Answer post(const std::string &body, const httplib::Headers &headers = {})
    {
        // Counted so TearDown can expect exactly this many List.asp lines in the log.
        ++requests;
        return postList(server, body, headers);
    }

    std::string log() const { return readFile(dir / "server.log"); }
    // A request's line is written after its reply has gone out: stop the server to have
    // every line.
    std::string finalLog()
    {
        server.stop();
        return log();
    }

    void TearDown() override
    {
        server.stop();
        const std::string text = log();
        for (const std::string &secret : secrets) {
            // Empty secrets are skipped because find of an empty string matches at position 0 and
            // would always fail the check.
            if (!secret.empty()) {
                EXPECT_EQ(text.find(secret), std::string::npos) << "in the log: " << secret;
            }
        }
        // One line per request.
        size_t lines = 0;
        // Counts the path with a space on each side, as it sits between method and status in a
        // line; at + 1 moves past each match.
        for (size_t at = text.find(" /2/List.asp "); at != std::string::npos; at = text.find(" /2/List.asp ", at + 1))
            ++lines;
        // A request that left no line, or two, shows up as a mismatch here.
        EXPECT_EQ(lines, requests);
    }

    void noteSecret(std::string_view password)
    {
        secrets.emplace_back(password);
        // The encoded form is noted too: a password holding & or a blank is written differently in
        // the body than as typed.
        secrets.push_back(formEncode(password));
    }

    TempDir dir;
    ServerProcess server;
    std::vector<std::string> secrets;
    size_t requests = 0;
};

TEST_F(RunningServer, PhraseFileSurvivesBackupAndRestoreByteForByte)
{
    start();
    const std::string file = twoCategoryPhraseFile();
    const std::string d = toListMsg(file);
    // The list text must hold none of the characters form encoding would change, so it goes into
    // the body and comes back unchanged.
    ASSERT_EQ(d.find_first_of("&% \r\n"), std::string::npos);
    // The &, = and blank test that the server decodes the password field once and whole.
    const std::string password = "a&b=c d";

    // The first write for an account answers kCreated, later ones kWritten.
    const Answer created = write(kUser, password, d);
    EXPECT_EQ(created.status, 200);
    EXPECT_EQ(created.body, reply::kCreated);

    const Answer restored = read(kUser, password);
    EXPECT_EQ(restored.status, 200);
    ASSERT_EQ(restored.body, d);
    const std::string back = fromListMsg(restored.body);
    EXPECT_NE(back.find("<Class>"), std::string::npos);
    // Byte-for-byte round trip through toListMsg and fromListMsg.
    EXPECT_EQ(back, file);

    // A second backup replaces the first one.
    const std::string smaller = toListMsg(" \r\n<Class>\r\n</Class>");
    EXPECT_EQ(write(kUser, password, smaller).body, reply::kWritten);
    EXPECT_EQ(read(kUser, password).body, smaller);

    // The password as typed, not as cut at its "&", and not with "+" for a blank.
    EXPECT_EQ(post(std::string("User=") + std::string(kUser) + "&Mima=a&b=c d&Mod=Read").status, 403);
    // A "+" where the stored password has a blank makes a different password.
    EXPECT_EQ(read(kUser, "a&b=c+d").status, 403);

    // finalLog stops the server, so no request can follow it in this test.
    const std::string text = finalLog();
    EXPECT_NE(text.find("account=\"" + std::string(kUserInLog) + "\""), std::string::npos) << text;
    EXPECT_NE(text.find("mod=Write"), std::string::npos);
    EXPECT_NE(text.find("result=created"), std::string::npos);
}

TEST_F(RunningServer, LargePhraseFilesGoThroughWithTheDefaultLimit)
{
    start();
    // Form bodies far above the few kilobytes some HTTP libraries allow for them.
    for (const size_t size : {size_t(100) << 10, size_t(8) << 20}) {
        SCOPED_TRACE(size);
        std::string d = toListMsg(twoCategoryPhraseFile());
        // Pads with whole phrase entries, so the body can overshoot the target by up to one entry.
        while (d.size() < size)
            d += "<Msg=\"0123456789ABCDEF\",Tag=\"\",TagColor=\"09\",>vbCrLf";
        const std::string user = "big" + std::to_string(size);
        EXPECT_EQ(write(user, "Big-Pw", d).status, 200);
        const Answer back = read(user, "Big-Pw");
        EXPECT_EQ(back.status, 200);
        // EXPECT_TRUE instead of EXPECT_EQ keeps megabytes of body out of a failure message; only
        // the sizes are printed.
        EXPECT_TRUE(back.body == d) << back.body.size() << " bytes back of " << d.size();
    }
    // A multipart body is no form of the panel's.
    httplib::Client client("127.0.0.1", server.port());
    // Sent outside post(), so counted by hand for TearDown.
    ++requests;
    const auto multipart = client.Post("/2/List.asp", httplib::MultipartFormDataItems{{"User", "x", "", ""}});
    ASSERT_TRUE(multipart);
    // Only the panel's urlencoded form is taken; a multipart body gets 415.
    EXPECT_EQ(multipart->status, 415);
}

TEST_F(RunningServer, WrongPasswordAndNoBackupAreToldApart)
{
    start();
    // An account that was never written gets 404 with kNoBackup, and a password change for it gets
    // the same body.
    const Answer none = read("nobody-yet", "Pw-001");
    EXPECT_EQ(none.status, 404);
    EXPECT_EQ(none.body, reply::kNoBackup);
    EXPECT_EQ(change("nobody-yet", "Pw-001", "Pw-002").body, reply::kNoBackup);

    // The first write sets the account's password.
    write("seller", "Right-Pw", "CONTENT-0001");
    const Answer wrong = read("seller", "Wrong-Pw");
    EXPECT_EQ(wrong.status, 403);
    EXPECT_EQ(wrong.body, reply::kWrongPassword);
    // A write with the wrong password is refused and leaves the stored text as it was.
    EXPECT_EQ(write("seller", "Wrong-Pw", "CONTENT-0002").status, 403);
    EXPECT_EQ(read("seller", "Right-Pw").body, "CONTENT-0001");
}

TEST_F(RunningServer, FailuresLockTheAccountUntilTheDelayHasPassed)
{
    // After 2 failures the account is locked for 1000 ms, and the cap of 1000 ms keeps the delay
    // from growing.
    start({"--lockout-after", "2", "--lockout-delay-ms", "1000", "--lockout-max-ms", "1000"});
    write("seller", "Right-Pw", "CONTENT-0001");
    // With --lockout-after 2 all three wrong reads still answer 403; the lock shows only on the
    // request after them.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(read("seller", "Wrong-Pw").status, 403);

    // While locked, even the right password is refused.
    const Answer locked = read("seller", "Right-Pw");
    EXPECT_EQ(locked.status, 429);
    EXPECT_EQ(locked.body, "操作密码错误次数太多,请1秒后再试。");
    // Retry-After gives the delay in whole seconds, 1000 ms giving 1, as in the message.
    EXPECT_EQ(locked.retryAfter, "1");
    // Another account is not concerned.
    EXPECT_EQ(write("other", "Other-Pw", "CONTENT-0002").status, 200);

    // The lock ends by itself.
    Answer after;
    // Polls every 20 ms, up to 150 tries or about 3 s, well past the 1 s lock; it can reach 200
    // only if these right-password tries do not renew the lock.
    for (int i = 0; i < 150; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        after = read("seller", "Right-Pw");
        if (after.status != 429)
            break;
    }
    EXPECT_EQ(after.status, 200);
    EXPECT_EQ(after.body, "CONTENT-0001");
    EXPECT_NE(finalLog().find("result=locked"), std::string::npos);
}

TEST_F(RunningServer, ForwardedAddressCountsOnlyBehindATrustedProxy)
{
    // Only the address counter can trip here: 100 failures per account are out of reach, and a
    // 10-minute lock cannot run out during the test.
    start({"--trusted-proxy", "127.0.0.1", "--address-lockout-after", "2", "--lockout-after", "100",
           "--lockout-delay-ms", "600000", "--lockout-max-ms", "600000"});
    const httplib::Headers first{{"X-Forwarded-For", "203.0.113.7"}};
    const httplib::Headers second{{"X-Forwarded-For", "203.0.113.8"}};
    // The writes come from the second forwarded address and add nothing to the first one's count.
    for (const char *user : {"a", "b", "c"})
        write(user, "Right-Pw", "CONTENT-000A", second);
    // One wrong read per account keeps each account under its limit while the first forwarded
    // address passes 2.
    for (const char *user : {"a", "b", "c"})
        EXPECT_EQ(read(user, "Wrong-Pw", first).status, 403);
    EXPECT_EQ(read("a", "Right-Pw", first).status, 429);
    // The address lock also refuses a write for an account it has never seen.
    EXPECT_EQ(write("fresh", "Fresh-Pw", "CONTENT-000F", first).status, 429);
    // The same account from the other forwarded address still works, so the lock follows the
    // forwarded address, not the proxy's loopback peer.
    const Answer other = read("a", "Right-Pw", second);
    EXPECT_EQ(other.status, 200);
    EXPECT_EQ(other.body, "CONTENT-000A");
    // What the client itself put in front of the proxy's entry does not count.
    EXPECT_EQ(read("a", "Right-Pw", {{"X-Forwarded-For", "203.0.113.8, 203.0.113.7"}}).status, 429);
    // The log names the forwarded address as the client.
    EXPECT_NE(finalLog().find(" 203.0.113.7 POST "), std::string::npos);
}

TEST_F(RunningServer, ForwardingHeaderFromAnUntrustedPeerIsIgnored)
{
    // No trusted proxy is given, so every request counts against the loopback peer address.
    start({"--address-lockout-after", "2", "--lockout-after", "100", "--lockout-delay-ms", "600000",
           "--lockout-max-ms", "600000"});
    for (const char *user : {"a", "b", "c"})
        write(user, "Right-Pw", "CONTENT-000A");
    for (const char *user : {"a", "b", "c"})
        EXPECT_EQ(read(user, "Wrong-Pw", {{"X-Forwarded-For", "203.0.113.7"}}).status, 403);
    // A new header does not give a new address.
    EXPECT_EQ(read("a", "Right-Pw", {{"X-Forwarded-For", "203.0.113.8"}}).status, 429);
    // The header's value does not reach the log either.
    EXPECT_EQ(finalLog().find("203.0.113.7"), std::string::npos);
}

TEST_F(RunningServer, OversizedBodyIsRefusedAndChangesNothing)
{
    start({"--max-body", "4K"});
    const std::string head = writeBody("seller", "Right-Pw", "");
    noteSecret("Right-Pw");
    // fits brings the body to exactly 4096 bytes, so 4K means 4096 and one more byte is over the
    // limit.
    const std::string fits(4096 - head.size(), 'F');
    EXPECT_EQ(post(head + fits).status, 200);

    const Answer tooLarge = post(head + fits + "X");
    EXPECT_EQ(tooLarge.status, 413);
    EXPECT_EQ(tooLarge.body, reply::kTooLarge);
    // A body without a length, or compressed, is measured as it arrives, decompressed.
    httplib::Client client("127.0.0.1", server.port());
    // A content provider with no length makes httplib send the body chunked, here in 1000-byte
    // pieces.
    auto chunked = [&client](std::string body) {
        return client.Post(
            "/2/List.asp",
            [body](size_t, httplib::DataSink &sink) {
                for (size_t at = 0; at < body.size(); at += 1000)
                    sink.write(body.data() + at, std::min<size_t>(1000, body.size() - at));
                sink.done();
                return true;
            },
            "application/x-www-form-urlencoded");
    };
    // Three requests go through this client, outside post(), and are counted by hand.
    requests += 3;
    noteSecret("Other-Pw");
    const auto small = chunked(writeBody("chunked", "Other-Pw", "SMALL"));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->status, 200);
    const auto large = chunked(writeBody("chunked", "Other-Pw", fits + "X"));
    // The server may drop the connection instead of answering, so no response is accepted as well
    // as 413.
    EXPECT_TRUE(!large || large->status == 413);
    // The compressed body is small on the wire but inflates past 1 MiB, so 413 shows the limit
    // applies to the inflated size.
    client.set_compress(true);
    const auto compressed = client.Post("/2/List.asp", head + std::string(1 << 20, 'F'),
                                        "application/x-www-form-urlencoded");
    ASSERT_TRUE(compressed);
    EXPECT_EQ(compressed->status, 413);
    // The refused chunked write left the earlier small backup in place.
    EXPECT_EQ(read("chunked", "Other-Pw").body, "SMALL");

    // Still serving, and the stored backup is the one that fitted.
    EXPECT_EQ(read("seller", "Right-Pw").body, fits);
    EXPECT_NE(finalLog().find("status=413"), std::string::npos);
}

TEST_F(RunningServer, AccountsAreKeptApart)
{
    start();
    write("alice", "Shared-Pw", "ALICE-PHRASES");
    // Both accounts share one password, so only the account name keeps them apart.
    write("bob", "Shared-Pw", "BOB-PHRASES");
    EXPECT_EQ(read("alice", "Shared-Pw").body, "ALICE-PHRASES");
    EXPECT_EQ(read("bob", "Shared-Pw").body, "BOB-PHRASES");
    // Bob's new password opens nothing of Alice's, and changes nothing of hers.
    EXPECT_EQ(change("bob", "Shared-Pw", "Bob-Own-Pw").status, 200);
    EXPECT_EQ(read("alice", "Bob-Own-Pw").status, 403);
    EXPECT_EQ(write("alice", "Bob-Own-Pw", "BOB-WAS-HERE").status, 403);
    EXPECT_EQ(read("alice", "Shared-Pw").body, "ALICE-PHRASES");
    EXPECT_EQ(read("bob", "Bob-Own-Pw").body, "BOB-PHRASES");
}

TEST_F(RunningServer, PasswordChangeTakesEffectAtOnce)
{
    start();
    // & and = in both passwords again test the form decoding.
    write(kUser, "Old-Pw&1", "PHRASES-0001");
    // Checked once, so remembered: the change must end that.
    EXPECT_EQ(read(kUser, "Old-Pw&1").status, 200);
    // A change with the wrong old password is refused and sets nothing, so the new password opens
    // nothing yet.
    EXPECT_EQ(change(kUser, "Not-It", "New-Pw=2").body, reply::kWrongPassword);
    EXPECT_EQ(read(kUser, "New-Pw=2").status, 403);

    const Answer changed = change(kUser, "Old-Pw&1", "New-Pw=2");
    EXPECT_EQ(changed.status, 200);
    EXPECT_EQ(changed.body, reply::kPasswordChanged);
    // The old password, accepted a moment ago, no longer opens the backup.
    EXPECT_EQ(read(kUser, "Old-Pw&1").status, 403);
    EXPECT_EQ(read(kUser, "New-Pw=2").body, "PHRASES-0001");
    EXPECT_EQ(write(kUser, "New-Pw=2", "PHRASES-0002").body, reply::kWritten);
}

TEST_F(RunningServer, RestartKeepsBackupsPasswordsAndCounts)
{
    // With --lockout-after 1 and a 10-minute delay, the two wrong reads lock the account well past
    // the restart.
    start({"--lockout-after", "1", "--lockout-delay-ms", "600000", "--lockout-max-ms", "600000"});
    write("seller", "Right-Pw", "PHRASES-0001");
    write("locked", "Locked-Pw", "PHRASES-0002");
    read("locked", "Wrong-Pw");
    read("locked", "Wrong-Pw");
    // restart passes only the flags it is given, so the lockout settings are repeated.
    restart({"--lockout-after", "1", "--lockout-delay-ms", "600000", "--lockout-max-ms", "600000"});
    EXPECT_EQ(read("seller", "Right-Pw").body, "PHRASES-0001");
    // One wrong read after the restart stays at 403, not yet a lock.
    EXPECT_EQ(read("seller", "Wrong-Pw").status, 403);
    // 429 with the right password shows the failure count survived the restart.
    EXPECT_EQ(read("locked", "Locked-Pw").status, 429);
    // The default storage keeps its SQLite file under the data directory.
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "kavro.sqlite3"));
}

TEST_F(RunningServer, ServesHttpsWithTheGivenCertificate)
{
    ASSERT_TRUE(writeSelfSignedCertificate(dir / "cert.pem", dir / "key.pem"));
    start({"--cert", (dir / "cert.pem").string(), "--key", (dir / "key.pem").string()});
    EXPECT_TRUE(server.url().starts_with("https://"));

    httplib::SSLClient tls("127.0.0.1", server.port());
    // Trusting only the certificate just made, with verification on, a success shows the server
    // presents that certificate.
    tls.set_ca_cert_path((dir / "cert.pem").c_str());
    tls.enable_server_certificate_verification(true);
    noteSecret("Tls-Pw");
    // Two requests go through the TLS client, outside post().
    requests += 2;
    const auto w = tls.Post("/2/List.asp", writeBody("seller", "Tls-Pw", "PHRASES-TLS"),
                            "application/x-www-form-urlencoded");
    ASSERT_TRUE(w) << httplib::to_string(w.error());
    EXPECT_EQ(w->body, reply::kCreated);
    const auto r = tls.Post("/2/List.asp", readBody("seller", "Tls-Pw"), "application/x-www-form-urlencoded");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body, "PHRASES-TLS");

    // Plain http gets no answer from it.
    httplib::Client plain("127.0.0.1", server.port());
    // The 5 s read timeout keeps a TLS server waiting on plain bytes from stalling the test.
    plain.set_read_timeout(5);
    const auto p = plain.Post("/2/List.asp", readBody("seller", "Tls-Pw"), "application/x-www-form-urlencoded");
    // Either no response at all, or one without the stored phrase text.
    EXPECT_TRUE(!p || p->body != "PHRASES-TLS");
}

TEST(CommandLine, HelpVersionAndRefusals)
{
    using testing::runProgram;
    const auto help = runProgram({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // Help starts with the name and version, a blank line, then the usage.
    EXPECT_TRUE(help.out.starts_with("kavro-server " KAVRO_SERVER_VERSION "\n\nUsage: kavro-server")) << help.out;
    for (const char *flag : {"--address", "--port", "--storage", "--data", "--database", "--cert", "--key",
                             "--max-body", "--trusted-proxy", "--threads", "--keep-alive-max",
                             "--keep-alive-timeout", "--hash-threads", "--lockout-after"})
        EXPECT_NE(help.out.find(flag), std::string::npos) << flag;

    const auto version = runProgram({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "kavro-server " KAVRO_SERVER_VERSION "\n");

    TempDir dir;
    // A file that is neither a certificate nor a key.
    std::ofstream(dir / "not-a-cert.pem") << "nothing";
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--nope"}, "kavro-server: unknown option --nope"},
        {{"--port", "x"}, "kavro-server: --port takes"},
        {{"--port", "0", "--data", (dir / "d").string(), "--cert", (dir / "not-a-cert.pem").string(), "--key",
          (dir / "not-a-cert.pem").string()},
         "kavro-server: cannot use the certificate"},
        {{"--port", "0", "--storage", "postgres", "--database",
          "host=" + (dir / "none").string() + " password=Sekret-Db-Pw connect_timeout=2"},
         "kavro-server: cannot connect to PostgreSQL"},
    };
    // Every bad start exits with 2 and an error that begins with the expected prefix; the
    // PostgreSQL case points at a path with no server and bounds the wait with connect_timeout 2.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error);
        const auto r = runProgram(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.starts_with(c.error)) << r.err;
        // The database password given on the command line must not be echoed in the error.
        EXPECT_EQ(r.err.find("Sekret-Db-Pw"), std::string::npos);
    }

    // A port in use.
    ServerProcess first;
    ASSERT_TRUE(first.start({"--data", (dir / "d").string()}, dir / "first.log"));
    // Same port as the running server but its own data directory, so only the port clashes.
    const auto busy = runProgram({"--port", std::to_string(first.port()), "--data", (dir / "d2").string()});
    EXPECT_EQ(busy.exitCode, 2);
    EXPECT_NE(busy.err.find("cannot listen"), std::string::npos) << busy.err;
}

} // namespace

} // namespace kavro::server::test
