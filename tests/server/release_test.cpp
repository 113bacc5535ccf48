// A release made with kavro-release and served by a running kavro-server on a loopback
// port, checked with the update check's own code (src/updater): the list verifies with
// the key kavro-release made, a changed list does not, both request forms get their
// list, the files and the release page come back byte for byte, and nothing outside the
// release folder is served.
#include "server/release_layout.h"
#include "server/testing/server_process.h"
#include "temp_dir.h"
#include "updater/file_version.h"
#include "updater/update_list.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <QString>
#include <QStringList>

#include <arpa/inet.h>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kavro::server::test {
namespace {

namespace fs = std::filesystem;
using namespace Qt::StringLiterals;
using testing::readFile;
using testing::RunResult;
using testing::ServerProcess;

constexpr const char *kReleaseProgram = KAVRO_RELEASE_PROGRAM;
// The page, text contents with CRLF line ends, and a name with non-ASCII characters and a blank
// together check that bytes and names pass through unchanged.
constexpr std::string_view kPage = "<html><body>Kavro 2.0.7 发布说明</body></html>";
constexpr std::string_view kTextFile = "规则 1\r\n规则 2\r\n";
constexpr std::string_view kTextName = "plugins/说明 文件.txt";

void writeFile(const fs::path &path, std::string_view bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs kavro-release with the given arguments and returns its exit code and its output.
RunResult release(const std::vector<std::string> &args)
{
    return testing::runProgram(args, kReleaseProgram);
}

// Computes SHA-256 through libsodium and returns it as lowercase hex; the buffer holds two
// characters per digest byte plus the NUL that sodium_bin2hex writes.
std::string sha256Hex(std::string_view bytes)
{
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
    char hex[sizeof digest * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

// Key files hold hex text; trimmed drops the line end before decoding.
QByteArray keyFromHexFile(const fs::path &file)
{
    return QByteArray::fromHex(QByteArray::fromStdString(readFile(file)).trimmed());
}

struct Reply {
    // -1 marks a reply that could not be read: no connection, a short send, or no status line with
    // a header end.
    int status = -1;
    std::string headers;
    std::string body;
};

// One GET with the request target sent exactly as given (no client library in between
// that might tidy a path up).
Reply rawGet(int port, const std::string &target)
{
    Reply reply;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A failed socket or connect returns the -1 reply, closing the descriptor only when one was
    // opened.
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        if (fd >= 0)
            ::close(fd);
        return reply;
    }
    // Connection: close makes the server end the stream after one reply, so reading to end of file
    // collects the whole answer.
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE, and a partial send counts as a
    // failure.
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size())) {
        ::close(fd);
        return reply;
    }
    std::string all;
    char buffer[65536];
    // Reads until the server closes the connection or recv fails.
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        all.append(buffer, std::size_t(n));
    ::close(fd);
    const std::size_t end = all.find("\r\n\r\n");
    if (!all.starts_with("HTTP/1.1 ") || end == std::string::npos)
        return reply;
    // The status is the three digits after the nine characters of "HTTP/1.1 ", so "HTTP/1.1 404
    // Not Found" gives 404.
    reply.status = std::stoi(all.substr(9, 3));
    // headers keeps the status line and every header line with its CRLF, which header depends on;
    // the body is everything after the blank line, taken as is.
    reply.headers = all.substr(0, end + 2);
    reply.body = all.substr(end + 4);
    return reply;
}

std::string header(const Reply &reply, const std::string &name)
{
    // Searching for a CRLF before the name matches only a whole header name at the start of a
    // line, never the status line; the match is case-sensitive.
    const std::size_t at = reply.headers.find("\r\n" + name + ": ");
    if (at == std::string::npos)
        return {};
    // Four covers the leading CRLF, the colon and the blank; the value runs to the next CRLF,
    // which is always there because headers keeps the last line's CRLF.
    const std::size_t start = at + name.size() + 4;
    return reply.headers.substr(start, reply.headers.find("\r\n", start) - start);
}

// What the update check's service request asks, in both forms.
std::string listTarget(std::string_view ver)
{
    // For example, "130401" gives the list path followed by "?Ver=130401&Pctime&13:05:09".
    return std::string(release::kListPath) + "?Ver=" + std::string(ver) + "&Pctime&" + "13:05:09";
}

std::optional<updater::VerifiedList> verify(const std::string &bytes, const QByteArray &publicKey)
{
    // The check decodes the reply as UTF-8 text and verifies that.
    return updater::VerifyList(QString::fromUtf8(bytes), publicKey);
}

class PublishedRelease : public ::testing::Test {
protected:
    // Makes a key pair, lays out a plugin, a text file and a page, starts the server on the
    // release folder, and publishes with host build 130402 and release time 1000.
    void SetUp() override
    {
        ASSERT_GE(sodium_init(), 0);
        const RunResult keygen = release({"--keygen", (dir / "keys").string()});
        ASSERT_EQ(keygen.exitCode, 0) << keygen.err;
        publicKey = keyFromHexFile(dir / "keys/public.key");
        // The decoded public key must be 32 bytes.
        ASSERT_EQ(publicKey.size(), 32);
        // --keygen also prints the public key as a -DKAVRO_UPDATE_PUBLIC_KEY define in hex.
        EXPECT_NE(keygen.out.find("-DKAVRO_UPDATE_PUBLIC_KEY=" + publicKey.toHex().toStdString()),
                  std::string::npos)
            << keygen.out;

        root = dir / "release";
        plugin = readFile(KAVRO_TEST_VERSIONED_PLUGIN);
        ASSERT_FALSE(plugin.empty());
        writeFile(root / "files/KavroMessage.so", plugin);
        writeFile(root / "files" / kTextName, kTextFile);
        writeFile(root / "Updata.htm", kPage);

        std::string error;
        ASSERT_TRUE(server.start({"--data", (dir / "data").string(), "--release-dir", root.string()},
                                 dir / "server.log", &error))
            << error;
        // Publishing comes after the server starts because the download addresses in the list are
        // built from server.url().
        publish({"--host-build", "130402", "--released", "1000"});
    }

    void publish(std::vector<std::string> extra)
    {
        // The folder goes last, after any extra flags.
        std::vector<std::string> args{"--secret-key", (dir / "keys/secret.key").string(), "--url",
                                      server.url() + "/2/files/"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(root.string());
        const RunResult r = release(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }

    TempDir dir;
    fs::path root;
    ServerProcess server;
    QByteArray publicKey;
    std::string plugin;
};

TEST_F(PublishedRelease, ListVerifiesWithTheUpdateCheckAndNamesEveryFileAsServed)
{
    // Updata gets the plain list, so the body must equal list.txt byte for byte.
    const Reply reply = rawGet(server.port(), listTarget("Updata"));
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, readFile(root / "list.txt"));
    const auto list = verify(reply.body, publicKey);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->released, 1000);

    struct Expected {
        QString fileName;
        QString ver;
        std::string bytes;
    };
    // The list writes folder separators as backslashes, so the expected name swaps each / for a
    // backslash; the plugin carries its product version 2.0.7, while the text file is listed with
    // Ver "no".
    const Expected expected[] = {
        {u"KavroMessage.so"_s, u"2.0.7"_s, plugin},
        {QString::fromUtf8(kTextName).replace(u'/', u'\\'), u"no"_s, std::string(kTextFile)},
    };
    std::vector<updater::FileLine> files;
    // Lines that ParseFileLine cannot read as a file leave fileName empty and are skipped, so only
    // file lines are counted.
    for (const QString &line : list->lines) {
        const updater::FileLine file = updater::ParseFileLine(line);
        if (!file.fileName.isEmpty())
            files.push_back(file);
    }
    // The plain list answered for Updata has no RunUpdata line.
    EXPECT_FALSE(list->lines.contains(QString::fromLatin1(updater::kRunUpdataLine.toLatin1())));
    ASSERT_EQ(files.size(), std::size(expected));
    for (const Expected &want : expected) {
        SCOPED_TRACE(want.fileName.toStdString());
        const auto file = std::find_if(files.begin(), files.end(), [&](const updater::FileLine &f) {
            return f.fileName == want.fileName;
        });
        ASSERT_NE(file, files.end());
        EXPECT_TRUE(updater::IsSafeFileName(file->fileName));
        EXPECT_EQ(file->ver, want.ver);
        EXPECT_EQ(file->sha256.toStdString(), sha256Hex(want.bytes));
        // modName is the file name without its folder and extension, so KavroMessage.so gives
        // KavroMessage.
        EXPECT_EQ(file->modName,
                  QString::fromUtf8(want.fileName == u"KavroMessage.so" ? "KavroMessage" : "说明 文件"));
        // The address the check downloads from serves exactly the file the hash names.
        const std::string prefix = server.url();
        ASSERT_TRUE(file->downUrl.toStdString().starts_with(prefix + "/2/files/"))
            << file->downUrl.toStdString();
        // The download address is cut to the part after the server URL and sent unchanged through
        // rawGet.
        const Reply download = rawGet(server.port(), file->downUrl.toStdString().substr(prefix.size()));
        EXPECT_EQ(download.status, 200);
        EXPECT_EQ(download.body, want.bytes);
        // Content-Length must equal the file's size.
        EXPECT_EQ(header(download, "Content-Length"), std::to_string(want.bytes.size()));
    }
    // The version the list names is the one the check reads from the file.
    EXPECT_EQ(updater::ProductVersionOf(QString::fromStdString((root / "files/KavroMessage.so").string())),
              u"2.0.7");
}

TEST_F(PublishedRelease, AChangedListOrAnotherKeyFailsVerification)
{
    const std::string list = readFile(root / "list.txt");
    ASSERT_TRUE(verify(list, publicKey));
    // Replaces the first occurrence of from; if it is missing, the miss is reported and the
    // unchanged list is returned.
    const auto replaced = [&](std::string_view from, std::string_view to) {
        std::string changed = list;
        const std::size_t at = changed.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? changed : changed.replace(at, from.size(), to);
    };
    // Seven skips "Sha256=" to the first digit, which is switched between 0 and 1 so the text
    // always changes.
    const std::size_t hashAt = list.find("Sha256=") + 7;
    std::string otherHash = list;
    otherHash[hashAt] = otherHash[hashAt] == '0' ? '1' : '0';
    // lastLine is the CRLF before the Signature line; the second line is erased together with its
    // CRLF, and the first line is kept.
    const std::size_t lastLine = list.rfind("\r\nSignature=");
    const std::size_t secondLine = list.find("\r\n") + 2;
    std::string withoutAFile = list;
    withoutAFile.erase(secondLine, list.find("\r\n", secondLine) + 2 - secondLine);

    // Each case changes the signed text in one way: a value, a line, the order of lines or the
    // signature itself, and every one must fail to verify.
    const struct {
        const char *what;
        std::string text;
    } cases[] = {
        {"a hash digit", otherHash},
        {"a version", replaced("Ver=2.0.7&", "Ver=2.0.8&")},
        {"the release time", replaced("Released=1000&", "Released=9000&")},
        {"a download address", replaced("/2/files/KavroMessage.so", "/2/files/KavroMessage.sx")},
        {"a file line dropped", withoutAFile},
        {"RunUpdata put in front", "RunUpdata\r\n" + list},
        {"a line added before the signature",
         list.substr(0, lastLine) + "\r\nmodName=x&fileName=x.dll&Ver=1&" + list.substr(lastLine)},
        {"no signature line", list.substr(0, lastLine + 2)},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(verify(c.text, publicKey)) << c.what;

    // Signed with another maker's key.
    ASSERT_EQ(release({"--keygen", (dir / "other").string()}).exitCode, 0);
    // A key pair made separately does not verify the list signed with the first one.
    EXPECT_FALSE(verify(list, keyFromHexFile(dir / "other/public.key")));
}

TEST_F(PublishedRelease, OlderHostsAreSentToTheUpdaterAndTheUpdaterGetsTheFiles)
{
    const struct {
        std::string ver;
        bool runUpdata;
    } cases[] = {{"Updata", false}, {"130401", true}, {"130402", false}, {"130500", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ver);
        const Reply reply = rawGet(server.port(), listTarget(c.ver));
        ASSERT_EQ(reply.status, 200);
        EXPECT_EQ(header(reply, "Content-Type"), "text/plain; charset=utf-8");
        const auto list = verify(reply.body, publicKey);
        ASSERT_TRUE(list);
        EXPECT_EQ(!list->lines.isEmpty() && list->lines.first() == updater::kRunUpdataLine, c.runUpdata);
        // Both lists name the same files.
        EXPECT_EQ(list->lines.filter(u"fileName=").size(), 2);
    }

    // A later release without a host build sends nobody to the updater any more.
    publish({"--released", "2000"});
    EXPECT_FALSE(fs::exists(root / release::kRunUpdataListFile));
    const auto list = verify(rawGet(server.port(), listTarget("130401")).body, publicKey);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->released, 2000);
    EXPECT_FALSE(list->lines.contains(QStringLiteral("RunUpdata")));
}

TEST_F(PublishedRelease, ARequestWithoutAVersionOrWithoutAListGetsAnEmptyAnswer)
{
    // The bare list path has no Ver and "latest" is not a build, so both get 400 with an empty
    // body.
    for (const std::string &target : {std::string(release::kListPath), listTarget("latest")}) {
        const Reply reply = rawGet(server.port(), target);
        EXPECT_EQ(reply.status, 400) << target;
        EXPECT_TRUE(reply.body.empty()) << target;
    }
    fs::remove(root / release::kListFile);
    const Reply none = rawGet(server.port(), listTarget("Updata"));
    EXPECT_EQ(none.status, 404);
    // Empty, so the check says the service did not answer instead of refusing a list.
    EXPECT_TRUE(none.body.empty());
}

TEST_F(PublishedRelease, ReleasePageIsServedAndNothingOutsideTheFilesFolder)
{
    const Reply page = rawGet(server.port(), std::string(release::kPagePath));
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, kPage);
    // The page is sent as text/html.
    EXPECT_EQ(header(page, "Content-Type"), "text/html");

    writeFile(dir / "secret.txt", "SECRET-OUTSIDE");
    // escape.so links to a file outside the release folder, and up links to the temporary folder
    // that holds it.
    fs::create_symlink(dir / "secret.txt", root / "files/escape.so");
    fs::create_symlink(dir.path(), root / "files/up");
    // These climb out with "..", plain or percent-encoded in either case, with encoded slashes or
    // backslashes, through links, with a double slash, or name the bare files folder. None may
    // answer 200, show the outside secret or return the signed list.
    const std::string targets[] = {
        "/2/files/../list.txt",
        "/2/files/%2e%2e/list.txt",
        "/2/files/%2E%2E/%2E%2E/secret.txt",
        "/2/files/plugins/../../Updata.htm",
        "/2/files/..%2f..%2fsecret.txt",
        "/2/files/..%5c..%5csecret.txt",
        "/2/files/escape.so",
        "/2/files/up/secret.txt",
        "/2/files//etc/passwd",
        "/2/files/",
    };
    for (const std::string &target : targets) {
        const Reply reply = rawGet(server.port(), target);
        EXPECT_NE(reply.status, 200) << target;
        EXPECT_EQ(reply.body.find("SECRET-OUTSIDE"), std::string::npos) << target;
        EXPECT_EQ(reply.body.find("Signature="), std::string::npos) << target;
    }
    // A link leading out is refused with 403, while a missing file gets 404.
    EXPECT_EQ(rawGet(server.port(), "/2/files/escape.so").status, 403);
    EXPECT_EQ(rawGet(server.port(), "/2/files/missing.so").status, 404);
    // A file name with percent-encoded Chinese and a blank is found.
    EXPECT_EQ(rawGet(server.port(), "/2/files/plugins/%E8%AF%B4%E6%98%8E%20%E6%96%87%E4%BB%B6.txt").body,
              kTextFile);
}

TEST(ReleaseServer, WithoutAReleaseFolderTheReleaseAddressesAreNotFound)
{
    TempDir dir;
    ServerProcess server;
    // Without --release-dir, every release address gets 404 with an empty body.
    ASSERT_TRUE(server.start({"--data", (dir / "data").string()}, dir / "server.log"));
    for (const std::string &target :
         {listTarget("Updata"), std::string(release::kPagePath), std::string("/2/files/a")}) {
        const Reply reply = rawGet(server.port(), target);
        EXPECT_EQ(reply.status, 404) << target;
    }
    EXPECT_TRUE(rawGet(server.port(), listTarget("Updata")).body.empty());

    // The server's help lists --release-dir, and a release folder that does not exist makes it
    // exit with code 2 and say "is not a folder".
    EXPECT_NE(testing::runProgram({"--help"}).out.find("--release-dir DIR"), std::string::npos);
    const RunResult missing = testing::runProgram(
        {"--port", "0", "--data", (dir / "data").string(), "--release-dir", (dir / "none").string()});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("is not a folder"), std::string::npos) << missing.err;
}

TEST(ReleaseProgram, RefusesWhatWouldMakeABadListAndWritesNothing)
{
    TempDir dir;
    // Running --keygen again on a folder that already holds keys exits with 1 and leaves the
    // secret key unchanged; the secret key file is readable and writable by its owner only.
    ASSERT_EQ(release({"--keygen", (dir / "keys").string()}).exitCode, 0);
    // A second key pair never replaces the first.
    const std::string secret = readFile(dir / "keys/secret.key");
    const RunResult again = release({"--keygen", (dir / "keys").string()});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(readFile(dir / "keys/secret.key"), secret);
    EXPECT_EQ(fs::status(dir / "keys/secret.key").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // bad-key holds text that is not a secret key.
    writeFile(dir / "bad-key", "1234");
    const std::string key = (dir / "keys/secret.key").string();
    const std::string url = "http://127.0.0.1:9/2/files/";
    struct Case {
        const char *what;
        std::string addFile; // below files/
        std::vector<std::string> args;
        std::string error;
    };
    // Each case must exit with 1, name its reason and leave the earlier list.txt as it was. The
    // cases cover &, = and : in a file name, & in the address, a non-http address, a bad or
    // missing key, release time 10 below the 50 already published, and a host build that is not
    // digits.
    const Case cases[] = {
        {"a name with &",
         "a&b.dll",
         {"--secret-key", key, "--url", url},
         "a&b.dll: the name cannot go into a list"},
        {"a name with =",
         "Ver=1.dll",
         {"--secret-key", key, "--url", url},
         "Ver=1.dll: the name cannot go into a list"},
        {"a name with :",
         "c:d.dll",
         {"--secret-key", key, "--url", url},
         "c:d.dll: the name cannot go into a list"},
        {"an address with &",
         "",
         {"--secret-key", key, "--url", "http://x/?a=1&b"},
         "the download address may hold"},
        {"not http", "", {"--secret-key", key, "--url", "file:///tmp/"}, "the download address must be"},
        {"a bad key",
         "",
         {"--secret-key", (dir / "bad-key").string(), "--url", url},
         "does not hold a secret key"},
        {"no key", "", {"--url", url}, "give --secret-key"},
        {"older than published",
         "",
         {"--secret-key", key, "--url", url, "--released", "10"},
         "is older than"},
        {"a bad build", "", {"--secret-key", key, "--url", url, "--host-build", "x"}, "--host-build takes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path root = dir / "release";
        fs::remove_all(root);
        writeFile(root / "files/ok.dll", "ok");
        if (!c.addFile.empty())
            writeFile(root / "files" / c.addFile, "x");
        // A list already published at time 50, which every refused run must leave byte for byte.
        writeFile(root / "list.txt", "Released=50&\r\nSignature=00&\r\n");
        std::vector<std::string> args = c.args;
        args.push_back(root.string());
        const RunResult r = release(args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        EXPECT_EQ(readFile(root / "list.txt"), "Released=50&\r\nSignature=00&\r\n");
    }

    // A link in the files folder would be served as something else than the list says.
    const fs::path root = dir / "linked";
    writeFile(root / "files/ok.dll", "ok");
    fs::create_symlink(root / "files/ok.dll", root / "files/alias.dll");
    const RunResult linked = release({"--secret-key", key, "--url", url, root.string()});
    EXPECT_EQ(linked.exitCode, 1);
    EXPECT_NE(linked.err.find("alias.dll: a link"), std::string::npos) << linked.err;
    // The refused run writes no list at all.
    EXPECT_FALSE(fs::exists(root / "list.txt"));
}

TEST(ReleaseProgram, VersionAndHelp)
{
    const RunResult version = release({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The version output starts with the program name followed by "Build".
    EXPECT_TRUE(version.out.starts_with("kavro-release Build ")) << version.out;
    const RunResult help = release({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char *flag : {"--keygen", "--secret-key", "--url", "--host-build", "--released"})
        EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
    // An unknown option exits with 1 and names the option.
    const RunResult unknown = release({"--nope", "x"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.err.find("unknown option --nope"), std::string::npos) << unknown.err;
}

} // namespace
} // namespace kavro::server::test
