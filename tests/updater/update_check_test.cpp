/*
 * Drives RunUpdateCheck end to end on a temporary program folder. The fixture builds signed update
 * lists whose file lines point at a local TestServer. The list fetch is replaced by a lambda, or
 * by the product's own fetch aimed at a misbehaving server, and program starts are recorded
 * instead of run. Tests check which files are fetched, replaced or left alone, what gets
 * registered, the texts and errors a RecordingView receives, the outcome, and the release stored
 * in the INI file. SetUp shortens waits and fixes the clock; TearDown restores the clock, the
 * replace failure and the download time-outs.
 */
#include "updater/update_check.h"

#include "files/file_bytes.h"
#include "modules/create_module.h"
#include "raw_server.h"
#include "support/http/raw_reply_server.h"
#include "support/http/run_task.h"
#include "support/http/test_server.h"
#include "updater/download.h"
#include "updater/file_version.h"
#include "updater/release_state.h"
#include "updater/update_list.h"
#include "web/clock.h"
#include "web/http.h"
#include "web/reply_caps.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace kavro::updater;
using kavro::modules::WindowStyle;
using kavro::test::RawServer;
using kavro::test::Reply;
using kavro::test::runTask;
using kavro::test::TestServer;
using namespace Qt::StringLiterals;

namespace {

// What the window would have shown, in order.
class RecordingView : public CheckView
{
public:
    void setBarValue(int value) override { values.append(value); }
    void setBarText(const QString &text) override { texts.append(text); }
    void showError(const QString &text) override { errors.append(text); }

    // Every call appends, so tests can compare whole sequences, look for one entry or take the
    // last text.
    QList<int> values;
    QStringList texts;
    QStringList errors;
};

// One recorded runProgram call; defaulted equality lets a whole list of starts be compared at
// once.
struct Started {
    QString commandLine;
    WindowStyle style;
    bool wait;
    bool pump;
    bool operator==(const Started &) const = default;
};

// A deterministic body cycling through seven byte values from seed. For example, bodyOf(3, 'p') is
// "pqr". Different seeds give different bodies and so different hashes.
QByteArray bodyOf(int size, char seed)
{
    QByteArray body(size, '\0');
    for (int i = 0; i < size; ++i)
        body[i] = char(seed + i % 7);
    return body;
}

class UpdateCheck : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(server.start());
        // Near-zero pauses keep the service-error and skip waits from slowing each test.
        CheckTimings::serviceErrorMs = 1;
        CheckTimings::skipFirstMs = 0;
        CheckTimings::skipSecondMs = 0;
        DownloadTimeouts::headersMs = 2000;
        DownloadTimeouts::stallMs = 2000;
        // A fixed clock makes Clock::timeText predictable in the requested list address.
        kavro::web::Clock::setNowForTest(QDateTime(QDate(2026, 12, 13), QTime(14, 21, 37)));
    }
    void TearDown() override
    {
        kavro::web::Clock::setNowForTest(std::nullopt);
        kavro::files::clearReplaceFailure();
        DownloadTimeouts::headersMs = DownloadTimeouts::kHeadersMs;
        DownloadTimeouts::stallMs = DownloadTimeouts::kStallMs;
    }

    QString path(const QString &relative) const { return QDir(folder.path()).filePath(relative); }
    void writeFile(const QString &relative, const QByteArray &bytes)
    {
        QDir(folder.path()).mkpath(QFileInfo(relative).path());
        QFile f(path(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray fileBytes(const QString &relative) const
    {
        QFile f(path(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // A file line whose download the test server answers with body.
    QByteArray fileLine(const QByteArray &modName, const QByteArray &fileName, const QByteArray &ver,
                        const QByteArray &body, Reply reply = Reply(200, {}))
    {
        // Each line gets its own numbered path, so after the call files_ holds the number of the
        // path the latest line uses.
        const QByteArray urlPath = "/files/" + QByteArray::number(++files_);
        // A plain 200 reply serves the expected body. Any other reply is served as given while the
        // hash still comes from body, which is how the wrong-hash and 404 cases are built.
        if (reply.body.isEmpty() && reply.status == 200)
            reply.body = body;
        server.setReply(urlPath, reply);
        // fileName goes into the line unchanged, backslashes included, and Sha256 is the hex
        // digest of body.
        return "modName=" + modName + "&fileName=" + fileName + "&Ver=" + ver + "&DownUrl="
            + server.url(QString::fromLatin1(urlPath)).toUtf8() + "&Sha256="
            + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + "&\r\n";
    }
    QByteArray signedList(const QByteArray &lines, qint64 released = 1000)
    {
        // The release line is appended before signing, so the signature also covers it.
        return SignList(lines + ReleasedLine(released), keys.secretKey);
    }

    CheckOutcome run(const QByteArray &listText, CheckMode mode = CheckMode::Host)
    {
        CheckSetup setup = setupFor(mode);
        // Records the address the check asked for and returns the list text without touching the
        // network.
        setup.fetchList = [this, listText](const QString &address) -> QCoro::Task<QString> {
            requestedAddress = address;
            co_return QString::fromUtf8(listText);
        };
        // A fresh view per run, so texts and errors hold only this run's output.
        view = std::make_shared<RecordingView>();
        return runTask(RunUpdateCheck(setup, view));
    }
    CheckSetup setupFor(CheckMode mode)
    {
        CheckSetup setup;
        setup.mode = mode;
        setup.programFolder = folder.path();
        setup.serviceAddress = u"http://maker.example"_s;
        setup.iniFile = path(u"Kavro.ini"_s);
        setup.publicKey = keys.publicKey;
        setup.soLibraries = true;
        // Records the start instead of running anything, and always returns 4242.
        setup.runProgram = [this](const QString &commandLine, WindowStyle style, bool wait, bool pump) {
            started.append({commandLine, style, wait, pump});
            return qint64(4242);
        };
        return setup;
    }

    QString registration(const QString &relative) const
    {
        return kavro::modules::registrationCommand(folder.path(), relative);
    }
    int fileRequests() const
    {
        int n = 0;
        // Counts only downloads of file lines; other requests to the server are ignored.
        for (const auto &r : server.requests())
            n += r.path.startsWith("/files/");
        return n;
    }

    QTemporaryDir folder;
    TestServer server;
    UpdateKeyPair keys = MakeUpdateKeyPair();
    std::shared_ptr<RecordingView> view;
    QList<Started> started;
    QString requestedAddress;
    int files_ = 0;
};

TEST_F(UpdateCheck, AsksForTheListOfThisBuildOrOfTheUpdater)
{
    // Host mode asks with this build's number and the fixed clock's time text; Updater mode puts
    // Updata in place of the number.
    run(signedList({}));
    EXPECT_EQ(requestedAddress, u"http://maker.example/2/config.asp?Ver=130401&Pctime&"_s
                                    + kavro::web::Clock::timeText());
    run(signedList({}), CheckMode::Updater);
    EXPECT_TRUE(requestedAddress.startsWith(u"http://maker.example/2/config.asp?Ver=Updata&Pctime&"_s));
}

TEST_F(UpdateCheck, NewAndChangedFilesAreDownloadedAndLibrariesRegistered)
{
    // A plugin stamped 7.7.1 lies in the folder; the list asks for 7.7.2.
    ASSERT_TRUE(QFile::copy(QStringLiteral(KAVRO_TEST_VERSION_PLUGIN), path(u"KavroMessage.so"_s)));
    ASSERT_EQ(ProductVersionOf(path(u"KavroMessage.so"_s)), u"7.7.1"_s);
    const QByteArray plugin = bodyOf(3000, 'p'), grid = bodyOf(1500, 'g'), upper = bodyOf(10, 'u');
    // Three lines: an older stamped plugin, a missing file under a nested backslash path whose Ver
    // is the word no, and a file with an upper-case DLL extension.
    const QByteArray list = signedList(fileLine("快捷短语", "KavroMessage.so", "7.7.2", plugin)
                                       + fileLine("表格", "Sub\\Deep\\Grid.ocx", "no", grid)
                                       + fileLine("订单", "KavroOrder.DLL", "3", upper),
                                       1765594800);
    // Left behind by a download that was cut off by a crash long ago.
    const QString leftover = u"Sub/Deep/Grid.ocx"_s + QStringView(kavro::files::kTemporaryMarker) + u"Ab3dE9"_s;
    writeFile(leftover, "half a file");
    {
        QFile f(path(leftover));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Aged by an hour; the check is expected to delete it before downloading into that folder.
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(run(list), CheckOutcome::Finished);
    EXPECT_TRUE(view->errors.isEmpty()) << view->errors.join(u'|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(leftover)));
    EXPECT_EQ(fileBytes(u"KavroMessage.so"_s), plugin);
    EXPECT_EQ(fileBytes(u"Sub/Deep/Grid.ocx"_s), grid);
    EXPECT_EQ(fileBytes(u"KavroOrder.DLL"_s), upper);
    // Registered through the runner, hidden, waiting, without events; "DLL" is not.
    EXPECT_EQ(started, (QList<Started>{{registration(u"KavroMessage.so"_s), WindowStyle::Hide, true, false},
                                       {registration(u"Sub/Deep/Grid.ocx"_s), WindowStyle::Hide, true, false}}));
    EXPECT_EQ(view->texts.last(), u"全部完成"_s);
    EXPECT_EQ(LastAppliedRelease(path(u"Kavro.ini"_s)), 1765594800);
    // Progress of the first file, in whole percents of Content-Length.
    EXPECT_TRUE(view->texts.contains(u"检测快捷短语"_s));
    // Progress texts use whole percents of the 3000-byte body.
    EXPECT_TRUE(view->texts.contains(u"更新:快捷短语(7.7.2)34%"_s));
    EXPECT_TRUE(view->texts.contains(u"更新:快捷短语(7.7.2)100%"_s));
    EXPECT_TRUE(view->texts.contains(u"更新:表格100%"_s));
    EXPECT_TRUE(view->values.contains(68));
}

TEST_F(UpdateCheck, FilesThatAreUpToDateAreNotFetched)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(KAVRO_TEST_VERSION_PLUGIN), path(u"KavroMessage.so"_s)));
    writeFile(u"Library/Word.db"_s, "local words");
    const QByteArray before = fileBytes(u"KavroMessage.so"_s);
    // The plugin is listed at its own 7.7.1, and the existing file has Ver no; neither may be
    // downloaded.
    const QByteArray list = signedList(fileLine("短语", "KavroMessage.so", "7.7.1", bodyOf(100, 'x'))
                                       + fileLine("词库", "Library\\Word.db", "no", bodyOf(100, 'y')) + "\r\n");
    EXPECT_EQ(run(list), CheckOutcome::Finished);
    EXPECT_EQ(fileRequests(), 0);
    EXPECT_EQ(fileBytes(u"KavroMessage.so"_s), before);
    EXPECT_EQ(fileBytes(u"Library/Word.db"_s), QByteArray("local words"));
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(view->errors.isEmpty());
}

TEST_F(UpdateCheck, AFileWithoutVersionDataIsReplacedUnlessTheListsVersionIsEmptyToo)
{
    // A file without version data reads as an empty version, so any non-empty Ver differs from it.
    writeFile(u"KavroAidClass.so"_s, "no version here");
    const QByteArray body = bodyOf(500, 'a');
    EXPECT_EQ(run(signedList(fileLine("助手", "KavroAidClass.so", "1.0", body))), CheckOutcome::Finished);
    EXPECT_EQ(fileBytes(u"KavroAidClass.so"_s), body);
    // An empty Ver is what such a file has: nothing to do.
    writeFile(u"KavroAidClass.so"_s, "no version here");
    EXPECT_EQ(run(signedList(fileLine("助手", "KavroAidClass.so", "", body))), CheckOutcome::Finished);
    EXPECT_EQ(fileBytes(u"KavroAidClass.so"_s), QByteArray("no version here"));
}

TEST_F(UpdateCheck, RunUpdataStartsTheUpdaterAndEndsTheHostsCheck)
{
    writeFile(u"KavroOrder.dll"_s, "old");
    // In host mode, RunUpdata hands over to the updater before any file line is handled. The
    // updater starts visible and is not awaited, nothing is downloaded, and no release is stored.
    const QByteArray list = signedList("RunUpdata\r\n" + fileLine("订单", "KavroOrder.dll", "2", bodyOf(50, 'o')));
    EXPECT_EQ(run(list), CheckOutcome::StartedUpdater);
    const QString updater = kavro::modules::quoteArgument(QDir::toNativeSeparators(path(UpdaterProgramName())));
    EXPECT_EQ(started, (QList<Started>{{updater, WindowStyle::NormalFocus, false, false}}));
    EXPECT_EQ(fileBytes(u"KavroOrder.dll"_s), QByteArray("old"));
    EXPECT_EQ(LastAppliedRelease(path(u"Kavro.ini"_s)), 0) << "nothing was applied";

    // The updater skips the line and updates every file.
    started.clear();
    // The same list in Updater mode applies the file line; its progress text carries the updater's
    // own prefix.
    EXPECT_EQ(run(list, CheckMode::Updater), CheckOutcome::Finished);
    EXPECT_EQ(fileBytes(u"KavroOrder.dll"_s), bodyOf(50, 'o'));
    EXPECT_EQ(started, (QList<Started>{{registration(u"KavroOrder.dll"_s), WindowStyle::Hide, true, false}}));
    EXPECT_TRUE(view->texts.contains(u"下载订单(2)100%"_s));
}

TEST_F(UpdateCheck, NoListMeansNoUpdate)
{
    // With an empty list text, each mode shows its own connection error text and nothing else.
    EXPECT_EQ(run({}), CheckOutcome::ServiceFailed);
    EXPECT_EQ(view->texts, QStringList{u"服务连接错误"_s});
    EXPECT_EQ(run({}, CheckMode::Updater), CheckOutcome::ServiceFailed);
    EXPECT_EQ(view->texts, QStringList{u"链接服务器失败,请关闭后重试。"_s});
}

// The list through the product's request, from a service that fails in every way: what
// does not come whole is no list ("服务连接错误"), never a shorter list; what comes and is
// not the maker's is refused by its signature.
TEST_F(UpdateCheck, AListThatDoesNotComeWholeIsNoList)
{
    const QByteArray list = signedList({});
    // Wraps a body in a minimal 200 reply with a matching Content-Length.
    const auto ok = [](const QByteArray &body) -> QByteArray {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    };
    const qint64 cap = kavro::web::caps::kUpdateList;
    const struct {
        const char *name;
        std::function<void(kavro::test::RawReplyServer &)> serve;
        CheckOutcome outcome;
    } cases[] = {
        {"the list", [&](auto &s) { s.setBytes(ok(list)); }, CheckOutcome::Finished},
        {"no answer within the time-out", [](auto &s) { s.setSilent(); }, CheckOutcome::ServiceFailed},
        {"closed before a reply", [](auto &s) { s.setBytes({}); }, CheckOutcome::ServiceFailed},
        {"cut in the body", [&](auto &s) { s.setBytes(ok(list).chopped(10)); }, CheckOutcome::ServiceFailed},
        {"announced over the cap",
         [&](auto &s) {
             // The header announces one byte over the cap, so the reply fails on the announced
             // length alone, though the body that follows is short.
             s.setBytes("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(cap + 1) + "\r\n\r\n" + list);
         },
         CheckOutcome::ServiceFailed},
        {"over the cap without a length",
         [&](auto &s) { s.setStream("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + list, 2 * cap); },
         CheckOutcome::ServiceFailed},
        {"an error page", [](auto &s) { s.setBytes("HTTP/1.1 500 Oops\r\nContent-Length: 4\r\n\r\noops"); },
         CheckOutcome::ListRefused},
        {"garbage", [&](auto &s) { s.setBytes(ok(bodyOf(3000, '\x80'))); }, CheckOutcome::ListRefused},
    };
    // A short GET time-out lets the silent case fail quickly; it is set back after the loop.
    kavro::web::HttpTimeouts::getMs = 150;
    kavro::test::RawReplyServer service;
    ASSERT_TRUE(service.start());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.serve(service);
        CheckSetup setup = setupFor(CheckMode::Host);
        // Uses the product's own host-mode fetch, with only its address pointed at the raw server.
        setup.fetchList = CheckSetup::forProgram(CheckMode::Host).fetchList;
        setup.serviceAddress = service.url({});
        view = std::make_shared<RecordingView>();
        EXPECT_EQ(runTask(RunUpdateCheck(setup, view)), c.outcome);
        // Every way of not getting the whole list shows the same connection text. A reply that
        // arrives whole but fails the signature shows the signature error instead.
        if (c.outcome == CheckOutcome::ServiceFailed) {
            EXPECT_EQ(view->texts, QStringList{u"服务连接错误"_s});
        }
        if (c.outcome == CheckOutcome::ListRefused) {
            EXPECT_EQ(view->errors, QStringList{SignatureInvalidText()});
        }
    }
    kavro::web::HttpTimeouts::getMs = kavro::web::HttpTimeouts::kGetMs;
}

// A list that is not the maker's, or older than the one applied last, changes nothing.
TEST_F(UpdateCheck, UnsignedTamperedAndOlderListsAreRefusedWhole)
{
    writeFile(u"KavroOrder.dll"_s, "old");
    // With release 2000 already applied, every refused list must leave the INI at 2000.
    StoreAppliedRelease(path(u"Kavro.ini"_s), 2000);
    const QByteArray lines = "RunUpdata\r\n" + fileLine("订单", "KavroOrder.dll", "2", bodyOf(50, 'o'));
    QByteArray tampered = signedList(lines, 3000);
    // Editing a signed line after signing must invalidate the signature.
    tampered.replace("Ver=2", "Ver=3");
    const struct {
        const char *name;
        QByteArray list;
        QString error;
    } cases[] = {
        {"unsigned", lines + ReleasedLine(3000), SignatureInvalidText()},
        {"tampered", tampered, SignatureInvalidText()},
        {"another key", SignList(lines + ReleasedLine(3000), MakeUpdateKeyPair().secretKey), SignatureInvalidText()},
        {"older", signedList(lines, 1999), OlderListText()},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(run(c.list), CheckOutcome::ListRefused) << c.name;
        EXPECT_EQ(view->errors, QStringList{c.error}) << c.name;
        EXPECT_TRUE(started.isEmpty()) << c.name;
        EXPECT_EQ(fileRequests(), 0) << c.name;
        EXPECT_EQ(fileBytes(u"KavroOrder.dll"_s), QByteArray("old")) << c.name;
        EXPECT_EQ(LastAppliedRelease(path(u"Kavro.ini"_s)), 2000) << c.name;
    }
    EXPECT_EQ(SignatureInvalidText(), u"更新列表签名无效,本次没有更新任何文件。"_s);

    // The same release again is fine (a file may have gone missing since).
    EXPECT_EQ(run(signedList(fileLine("订单", "KavroOrder.dll", "2", bodyOf(50, 'o')), 2000)), CheckOutcome::Finished);
    EXPECT_EQ(fileBytes(u"KavroOrder.dll"_s), bodyOf(50, 'o'));
}

// One bad line shows its error, leaves its file alone, and the next line goes on.
TEST_F(UpdateCheck, ABadLineIsSkippedAndTheNextOneGoesOn)
{
    const QByteArray good = bodyOf(2000, 'g');
    RawServer cut("HTTP/1.1 200 OK\r\nContent-Length: 9000\r\nConnection: close\r\n\r\n" + good);
    ASSERT_TRUE(cut.start());
    QByteArray cutLine = fileLine("截断", "KavroOrder.dll", "2", good);
    // Points the line from the test server's latest file path to the raw server. That server
    // announces 9000 bytes but sends 2000 and closes, while the hash is still the one for good.
    cutLine.replace(QByteArray(server.origin().toUtf8() + "/files/" + QByteArray::number(files_)), cut.url(u"/f"_s).toUtf8());
    QByteArray noHash = fileLine("无校验", "KavroOrder.dll", "2", good);
    // Cuts from &Sha256= through the final ampersand but keeps the CRLF, so the line has no hash
    // field at all.
    noHash.replace(noHash.indexOf("&Sha256="), noHash.size() - noHash.indexOf("&Sha256=") - 2, "");
    const QString absolute = path(u"Absolute.dll"_s);

    const struct {
        const char *name;
        QByteArray line;
        QString description;
        bool replaceFails = false;
    } cases[] = {
        {"parent folder", fileLine("x", "..\\KavroOrder.dll", "2", good), UnsafeFileNameText(u"..\\KavroOrder.dll"_s)},
        {"inner parent folder", fileLine("x", "Sub/../../KavroOrder.dll", "2", good),
         UnsafeFileNameText(u"Sub/../../KavroOrder.dll"_s)},
        {"absolute", fileLine("x", absolute.toUtf8(), "2", good), UnsafeFileNameText(absolute)},
        {"root of the drive", fileLine("x", "\\KavroOrder.dll", "2", good), UnsafeFileNameText(u"\\KavroOrder.dll"_s)},
        {"drive letter", fileLine("x", "C:\\KavroOrder.dll", "2", good), UnsafeFileNameText(u"C:\\KavroOrder.dll"_s)},
        {"no hash", noHash, MissingHashText(u"KavroOrder.dll"_s)},
        {"wrong hash", fileLine("x", "KavroOrder.dll", "2", good, Reply(200, bodyOf(2000, 'h'))), hashMismatchText()},
        {"not found", fileLine("x", "KavroOrder.dll", "2", good, Reply(404, "missing")), statusErrorText(404)},
        {"cut short", cutLine, incompleteText()},
        {"cannot replace", fileLine("x", "KavroOrder.dll", "2", good), fileErrorText(DownloadRole::Host), true},
    };
    for (const auto &c : cases) {
        writeFile(u"KavroOrder.dll"_s, "old");
        writeFile(u"KavroMessage.so"_s, "old");
        started.clear();
        const QByteArray next = bodyOf(700, 'n');
        // The forced failure hits the first replacement, this case's own line, so the following
        // line still succeeds.
        if (c.replaceFails)
            kavro::files::failNextReplace();
        // Each case is followed by a good line for KavroMessage.so, which must still be downloaded
        // and registered.
        EXPECT_EQ(run(signedList(c.line + fileLine("短语", "KavroMessage.so", "2", next))), CheckOutcome::Finished)
            << c.name;
        EXPECT_EQ(view->errors, QStringList{ErrorBoxText(CheckMode::Host, c.description)}) << c.name;
        EXPECT_EQ(fileBytes(u"KavroOrder.dll"_s), QByteArray("old")) << c.name;
        // Nothing may appear outside the folder or at the absolute path either.
        EXPECT_FALSE(QFileInfo::exists(QDir(folder.path()).absoluteFilePath(u"../KavroOrder.dll"_s))) << c.name;
        EXPECT_FALSE(QFileInfo::exists(absolute)) << c.name;
        EXPECT_EQ(fileBytes(u"KavroMessage.so"_s), next) << c.name;
        // Only the line that went through is registered.
        EXPECT_EQ(started, (QList<Started>{{registration(u"KavroMessage.so"_s), WindowStyle::Hide, true, false}}))
            << c.name;
        // entryList without recursion looks only at the top of the folder for temporary download
        // files left by a failed line.
        const QStringList left = QDir(folder.path()).entryList(QDir::Files);
        EXPECT_FALSE(left.join(u'|').contains(QStringView(kavro::files::kTemporaryMarker))) << c.name;
    }
    // Host mode puts a longer advice text before the detail; Updater mode gives only a short
    // prefix.
    EXPECT_EQ(ErrorBoxText(CheckMode::Host, u"x"_s),
              u"更新错误:更新模块时请关闭所有已经打开的Kavro,如关闭后依然更新错误,请重启一次电脑后更新。\r\n错误详情:x"_s);
    EXPECT_EQ(ErrorBoxText(CheckMode::Updater, u"x"_s), u"更新错误:x"_s);
}

} // namespace
