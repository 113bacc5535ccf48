/*
 * Tests DownLoad against local HTTP servers: progress reports per block, large bodies, header
 * lookup, every failure path, a target that cannot be replaced, cancellation, redirects, reuse,
 * and the execute bit on program files. fetch drives one download in a fixed order, Execute,
 * GetHeader, then StartDownLoad, and gathers its GetData, ErrMassage and DownLoadOver signals into
 * a Record. SetUp shortens the timeouts, and TearDown restores them along with the size limit and
 * any pending replace failure, so these settings do not leak into the next test.
 */
#include "updater/download.h"

#include "files/file_bytes.h"
#include "raw_server.h"
#include "support/http/raw_reply_server.h"
#include "support/http/run_task.h"
#include "support/http/test_server.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kavro::updater;
using kavro::test::RawServer;
using kavro::test::Reply;
using kavro::test::runTask;
using kavro::test::TestServer;
using namespace Qt::StringLiterals;

namespace {

QByteArray bodyOf(int size)
{
    QByteArray body(size, '\0');
    // Bytes cycle through 23 letters, 'a' to 'w', so a body's content depends on each byte's
    // offset and any shifted or truncated data shows up in a comparison.
    for (int i = 0; i < size; ++i)
        body[i] = char('a' + i % 23);
    return body;
}

QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// What one download reported.
struct Record {
    QList<qint64> received;
    QStringList errors;
    // over counts DownLoadOver signals; a successful download must give exactly one, and a failed
    // one none.
    int over = 0;
    bool result = false;
};

class Download : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(server.start());
        target = dir.filePath(u"KavroOrder.dll"_s);
        DownloadTimeouts::headersMs = 2000;
        DownloadTimeouts::stallMs = 2000;
    }
    void TearDown() override
    {
        DownloadTimeouts::headersMs = DownloadTimeouts::kHeadersMs;
        DownloadTimeouts::stallMs = DownloadTimeouts::kStallMs;
        DownloadLimits::maxFileBytes = DownloadLimits::kMaxFileBytes;
        kavro::files::clearReplaceFailure();
    }

    void writeTarget(const QByteArray &bytes)
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray targetBytes() const
    {
        QFile f(target);
        // A missing file reads as "<missing>", so it compares unequal to any expected body,
        // including an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Everything in the folder: a failed download leaves no temporary file behind.
    QStringList folderEntries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    Record fetch(DownLoad &d, const QString &url, const QByteArray &expectedSha = {})
    {
        Record r;
        // These lambdas capture the local Record by reference, which is why they are disconnected
        // before fetch returns.
        QObject::connect(&d, &DownLoad::GetData, [&r](qint64 n) { r.received.append(n); });
        QObject::connect(&d, &DownLoad::ErrMassage, [&r](const QString &t) { r.errors.append(t); });
        QObject::connect(&d, &DownLoad::DownLoadOver, [&r] { ++r.over; });
        d.setURL(url);
        d.setSaveFile(target);
        d.setExpectedSha256(expectedSha);
        // runTask waits for each coroutine to finish. Execute's result is ignored, and a download
        // is judged by StartDownLoad's result and the signals.
        runTask(d.Execute());
        // GetHeader is called between the two steps with its value unused, so every fetch includes
        // a header lookup before the body is read.
        d.GetHeader(u"Content-Length"_s);
        r.result = runTask(d.StartDownLoad());
        // Disconnecting everything stops the lambdas, whose Record is about to go away, from
        // running during a later fetch on the same object.
        QObject::disconnect(&d, nullptr, nullptr, nullptr);
        return r;
    }
    Record fetch(const QString &url, const QByteArray &expectedSha = {})
    {
        DownLoad d;
        return fetch(d, url, expectedSha);
    }

    QTemporaryDir dir;
    TestServer server;
    QString target;
};

struct BlockCase {
    int size;
    QList<qint64> received;
};

class Blocks : public Download, public testing::WithParamInterface<BlockCase> {};

TEST_P(Blocks, ReportsEveryBlockAndEndsWithAShortOne)
{
    const BlockCase &c = GetParam();
    writeTarget(bodyOf(9000)); // longer than any new body
    const QByteArray body = bodyOf(c.size);
    server.setReply("/f", Reply(200, body));
    const Record r = fetch(server.url(u"/f"_s), sha256(body));
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.received, c.received);
    EXPECT_EQ(r.over, 1);
    EXPECT_TRUE(r.errors.isEmpty()) << r.errors.join(u'|').toStdString();
    EXPECT_EQ(targetBytes(), body);
    EXPECT_EQ(folderEntries(), QStringList{u"KavroOrder.dll"_s});
}

// A report comes every 1024 bytes and once more at the end: 3100 gives 1024, 2048, 3072, then
// 3100. A multiple of 1024 repeats its final count, for example 2048 gives 1024, 2048, 2048. An
// empty body reports 0 once.
INSTANTIATE_TEST_SUITE_P(Sizes, Blocks,
                         testing::Values(BlockCase{0, {0}}, BlockCase{1, {1}}, BlockCase{1023, {1023}},
                                         BlockCase{1024, {1024, 1024}}, BlockCase{1025, {1024, 1025}},
                                         BlockCase{2048, {1024, 2048, 2048}},
                                         BlockCase{3100, {1024, 2048, 3072, 3100}}));

// The network layer holds only a small buffer of the body ahead of the file: a body many
// times that size still arrives whole, block by block.
TEST_F(Download, ABodyFarLongerThanTheReadBufferArrivesWhole)
{
    // The body is 700 KiB plus 3 bytes, so it spans many blocks and ends with a short one.
    const QByteArray body = bodyOf(700 * 1024 + 3);
    server.setReply("/big", Reply(200, body));
    const Record r = fetch(server.url(u"/big"_s), sha256(body));
    EXPECT_TRUE(r.result);
    EXPECT_TRUE(r.errors.isEmpty()) << r.errors.join(u'|').toStdString();
    ASSERT_FALSE(r.received.isEmpty());
    // The final report equals the full size, so no bytes were lost at block boundaries.
    EXPECT_EQ(r.received.last(), body.size());
    EXPECT_EQ(targetBytes(), body);
}

TEST_F(Download, WithoutAnExpectedHashTheBodyIsStillWrittenWhole)
{
    server.setReply("/f", Reply(200, bodyOf(1500)));
    const Record r = fetch(server.url(u"/f"_s));
    EXPECT_TRUE(r.result);
    EXPECT_EQ(targetBytes(), bodyOf(1500));
}

TEST_F(Download, GetHeaderFindsTheKnownHeadersInAnyLetterCase)
{
    server.setReply("/f", Reply(200, bodyOf(2048), {{"Server", "kavro-test"}, {"Content-Type", "application/x-dll"}}));
    DownLoad d;
    // Before Execute nothing is open, and any header reads as "0".
    EXPECT_EQ(d.GetHeader(u"Content-Length"_s), u"0"_s) << "not open";
    d.setURL(server.url(u"/f"_s));
    d.setSaveFile(target);
    runTask(d.Execute());
    ASSERT_TRUE(d.busy());
    EXPECT_EQ(d.GetHeader(u"content-length"_s), u"2048"_s);
    EXPECT_EQ(d.GetHeader(u"CONTENT-LENGTH"_s), u"2048"_s);
    EXPECT_EQ(d.GetHeader(u"server"_s), u"kavro-test"_s);
    EXPECT_EQ(d.GetHeader(u"Content-Type"_s), u"application/x-dll"_s);
    EXPECT_EQ(d.GetHeader(u"Last-Modified"_s), u"0"_s) << "not sent";
    EXPECT_EQ(d.GetHeader(u"Connection"_s), u"0"_s) << "not one of the five";
    // An empty name returns the raw header block, which starts with the status line, puts a NUL
    // after each header, and ends with one.
    const QString raw = d.GetHeader(QString());
    EXPECT_TRUE(raw.startsWith(u"HTTP/1.1 200"_s)) << raw.toStdString();
    EXPECT_TRUE(raw.contains(u"Content-Length: 2048\0"_s));
    EXPECT_TRUE(raw.endsWith(QChar(u'\0')));
    // Cancel after Execute closes the request: busy drops, headers read "0" again, and
    // StartDownLoad returns false.
    d.Cancel();
    EXPECT_FALSE(d.busy());
    EXPECT_EQ(d.GetHeader(u"Content-Length"_s), u"0"_s);
    EXPECT_FALSE(runTask(d.StartDownLoad()));
}

// Every way a download can go wrong leaves the old file as it was and no temporary file.
TEST_F(Download, AFailedDownloadNeverTouchesTheTarget)
{
    const QByteArray old = bodyOf(700);
    const QByteArray body = bodyOf(3000);
    // This server announces 5000 bytes but sends 3000 and closes, so the body ends early.
    RawServer cut("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n" + body);
    ASSERT_TRUE(cut.start());
    server.setReply("/ok", Reply(200, body));
    server.setReply("/missing", Reply(404, "<html>not found</html>"));
    server.setReply("/broken", Reply(500, body));
    server.setReply("/silent", Reply::none());
    // Larger than the limit below, said or not; a body that stops coming.
    DownloadLimits::maxFileBytes = 100 * 1024;
    kavro::test::RawReplyServer large;
    ASSERT_TRUE(large.start());
    // 102401 is one byte over 100 * 1024, so the announced length alone exceeds the limit.
    large.setBytes("HTTP/1.1 200 OK\r\nContent-Length: 102401\r\n\r\n" + body);
    kavro::test::RawReplyServer unannounced;
    ASSERT_TRUE(unannounced.start());
    // No Content-Length is sent and 64 MiB is streamed, so the limit can only be caught while the
    // body is being counted.
    unannounced.setStream("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", 64 * 1024 * 1024);
    kavro::test::RawReplyServer stalled;
    ASSERT_TRUE(stalled.start());
    // Like cut, it announces 5000 bytes and sends 3000; this case expects the 300 ms stall timeout
    // set below to end the wait.
    stalled.setBytes("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + body, false);

    struct Case {
        const char *name;
        QString url;
        QByteArray sha;
        QString error;
    };
    // Each case fails in exactly one way and must yield exactly one error text. The two cut-short
    // cases show that the length check holds with or without an expected hash. "wrong hash" passes
    // the old file's hash for the new body.
    const Case cases[] = {
        {"not found", server.url(u"/missing"_s), sha256(body), statusErrorText(404)},
        {"server error", server.url(u"/broken"_s), sha256(body), statusErrorText(500)},
        {"cut short", cut.url(u"/f"_s), sha256(body), incompleteText()},
        {"cut short, unchecked", cut.url(u"/f"_s), {}, incompleteText()},
        {"wrong hash", server.url(u"/ok"_s), sha256(old), hashMismatchText()},
        {"no server", u"http://127.0.0.1:1/f"_s, sha256(body), connectFailedText()},
        {"no answer", server.url(u"/silent"_s), sha256(body), connectFailedText()},
        {"not a web address", u"file:///etc/passwd"_s, {}, connectFailedText()},
        {"larger than allowed, announced", large.url(u"/f"_s), sha256(body), tooLargeText()},
        {"larger than allowed, streamed", unannounced.url(u"/f"_s), {}, tooLargeText()},
        {"stalls in the body", stalled.url(u"/f"_s), sha256(body), incompleteText()},
    };
    // Short timeouts end the silent and stalled cases after 300 ms instead of the 2000 ms set in
    // SetUp.
    DownloadTimeouts::headersMs = 300;
    DownloadTimeouts::stallMs = 300;
    for (const Case &c : cases) {
        // The old file is rewritten before each case, so every case starts from the same target.
        writeTarget(old);
        const Record r = fetch(c.url, c.sha);
        EXPECT_FALSE(r.result) << c.name;
        EXPECT_EQ(r.errors, QStringList{c.error}) << c.name;
        EXPECT_EQ(r.over, 0) << c.name;
        EXPECT_EQ(targetBytes(), old) << c.name;
        EXPECT_EQ(folderEntries(), QStringList{u"KavroOrder.dll"_s}) << c.name;
    }
}

TEST_F(Download, ATargetThatCannotBeReplacedGivesTheRolesFileErrorText)
{
    const QByteArray body = bodyOf(1200);
    server.setReply("/f", Reply(200, body));
    for (DownloadRole role : {DownloadRole::Host, DownloadRole::Updater}) {
        writeTarget("old");
        // The body downloads correctly but cannot take the old file's place, so the error text is
        // the one for this object's role.
        kavro::files::failNextReplace();
        // A new object is built per role, because the role is fixed at construction.
        DownLoad d(role);
        const Record r = fetch(d, server.url(u"/f"_s), sha256(body));
        EXPECT_FALSE(r.result);
        EXPECT_EQ(r.errors, QStringList{fileErrorText(role)});
        EXPECT_EQ(r.over, 0);
        EXPECT_EQ(targetBytes(), QByteArray("old"));
        EXPECT_EQ(folderEntries(), QStringList{u"KavroOrder.dll"_s});
    }
    EXPECT_EQ(fileErrorText(DownloadRole::Host), u"模块文件正在使用,无法进行操作"_s);
    EXPECT_EQ(fileErrorText(DownloadRole::Updater),
              u"模块文件正在使用,无法进行操作,请关闭所有以运行的Kavro,或者注销一次电脑。"_s);

    // A folder that does not exist.
    target = dir.filePath(u"Missing/KavroOrder.dll"_s);
    // A target in a folder that does not exist gives the Host role's text, the one a default-built
    // DownLoad reports.
    const Record r = fetch(server.url(u"/f"_s), sha256(body));
    EXPECT_EQ(r.errors, QStringList{fileErrorText(DownloadRole::Host)});
}

TEST_F(Download, CancelFromAProgressHandlerStopsAndKeepsTheOldFile)
{
    writeTarget("old");
    const QByteArray body = bodyOf(10000);
    server.setReply("/f", Reply(200, body));
    DownLoad d;
    // This handler is connected before fetch connects its own, so it runs first and cancels at the
    // 2048 report. That report is still recorded, and no later block follows.
    QObject::connect(&d, &DownLoad::GetData, &d, [&d](qint64 n) {
        if (n >= 2048)
            d.Cancel();
    });
    const Record r = fetch(d, server.url(u"/f"_s), sha256(body));
    EXPECT_FALSE(r.result);
    EXPECT_EQ(r.received, (QList<qint64>{1024, 2048}));
    EXPECT_EQ(r.over, 0);
    EXPECT_TRUE(r.errors.isEmpty());
    EXPECT_EQ(targetBytes(), QByteArray("old"));
    EXPECT_EQ(folderEntries(), QStringList{u"KavroOrder.dll"_s});
}

TEST_F(Download, RedirectsAreFollowedAndOneObjectServesSeveralFiles)
{
    const QByteArray first = bodyOf(1500), second = bodyOf(2500);
    server.setReply("/old", Reply(302, {}, {{"Location", "/new"}}));
    server.setReply("/new", Reply(200, first));
    server.setReply("/second", Reply(200, second));
    DownLoad d;
    Record r = fetch(d, server.url(u"/old"_s), sha256(first));
    EXPECT_TRUE(r.result);
    EXPECT_EQ(targetBytes(), first);
    // The last request went to /new, which shows the 302 was followed.
    EXPECT_EQ(server.lastRequest().path, QByteArray("/new"));
    EXPECT_EQ(server.lastRequest().header("User-Agent"), QByteArray("Vostel"));

    // The same object downloads a second file. fetch disconnected the first Record's handlers, so
    // r receives only this run's reports.
    r = fetch(d, server.url(u"/second"_s), sha256(second));
    EXPECT_TRUE(r.result);
    EXPECT_EQ(targetBytes(), second);
    EXPECT_EQ(r.received.last(), 2500);
}

TEST_F(Download, ANewProgramFileIsMadeRunnable)
{
    // The body starts with the ELF magic bytes and the target has no extension; after the download
    // the file must be executable.
    const QByteArray program = QByteArray("\x7f" "ELF") + bodyOf(100);
    server.setReply("/p", Reply(200, program));
    target = dir.filePath(u"KavroUpdata"_s);
    ASSERT_TRUE(fetch(server.url(u"/p"_s), sha256(program)).result);
    EXPECT_TRUE(QFileInfo(target).isExecutable());
}

} // namespace
