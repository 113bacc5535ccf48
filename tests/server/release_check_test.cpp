// The whole road of a release: kavro-release signs a release folder, kavro-server serves
// it on a loopback port, and the update check (src/updater, with its real HTTP request
// and downloader) brings a program folder up to that release. Nothing is started: the
// check's program runner records what it would start.
#include "modules/create_module.h"
#include "server/release_layout.h"
#include "server/testing/server_process.h"
#include "support/http/run_task.h"
#include "updater/download.h"
#include "updater/file_version.h"
#include "updater/update_check.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kavro::updater;
using kavro::modules::WindowStyle;
using kavro::server::testing::runProgram;
using kavro::server::testing::ServerProcess;
using namespace Qt::StringLiterals;

namespace {

// A relative path with non-ASCII characters and a blank, to check that such a name passes
// unchanged through the list, the download and the file write.
const QString kText = u"plugins/说明 文件.txt"_s;

// A view that ignores the bar value and records each bar text and error the check shows, for the
// tests to inspect afterwards.
class NoView : public CheckView {
public:
    void setBarValue(int) override {}
    void setBarText(const QString &text) override { texts.append(text); }
    void showError(const QString &text) override { errors.append(text); }
    QStringList texts;
    QStringList errors;
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file reads as "<missing>", so comparing it with real contents fails
    // instead of matching an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    // Creates the parent folders first so nested release paths can be written.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class ReleaseCheck : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        // Zero skip delays and a 1 ms service-error delay keep the check from waiting. These are
        // static settings shared by every test, and TearDown restores only the download timeouts.
        CheckTimings::skipFirstMs = 0;
        CheckTimings::skipSecondMs = 0;
        CheckTimings::serviceErrorMs = 1;
        DownloadTimeouts::headersMs = 5000;
        DownloadTimeouts::stallMs = 5000;

        // --keygen writes the key pair into keys; the public key file holds hex, which is decoded
        // here to the raw bytes the check verifies with.
        ASSERT_EQ(release({"--keygen", at(u"keys"_s).toStdString()}).exitCode, 0);
        publicKey = QByteArray::fromHex(readAll(at(u"keys/public.key"_s)).trimmed());

        newPlugin = readAll(QStringLiteral(KAVRO_TEST_VERSIONED_PLUGIN));
        writeAll(at(u"release/files/KavroMessage.so"_s), newPlugin);
        writeAll(at(u"release/files/"_s) + kText, "规则\r\n");
        writeAll(at(u"release/Updata.htm"_s), "<html></html>");

        // The program folder holds the previous release of the plugin.
        oldPlugin = readAll(QStringLiteral(KAVRO_TEST_OLD_PLUGIN));
        writeAll(program(u"KavroMessage.so"_s), oldPlugin);
        // The old plugin must report 2.0.6 so that the release's 2.0.7 is a real change.
        ASSERT_EQ(ProductVersionOf(program(u"KavroMessage.so"_s)), u"2.0.6"_s);

        std::string error;
        // The check's connection stays open; the server should not wait for it when it stops.
        ASSERT_TRUE(server.start({"--keep-alive-timeout", "0", "--data", at(u"data"_s).toStdString(),
                                  "--release-dir", at(u"release"_s).toStdString()},
                                 at(u"server.log"_s).toStdString(), &error))
            << error;
    }
    void TearDown() override
    {
        DownloadTimeouts::headersMs = DownloadTimeouts::kHeadersMs;
        DownloadTimeouts::stallMs = DownloadTimeouts::kStallMs;
    }

    static kavro::server::testing::RunResult release(const std::vector<std::string> &args)
    {
        return runProgram(args, KAVRO_RELEASE_PROGRAM);
    }
    // Signs the release folder with the secret key and points the download addresses at this
    // server's /2/files/; the extra flags go before the folder, which is always the last argument.
    void publish(std::vector<std::string> extra)
    {
        std::vector<std::string> args{"--secret-key", at(u"keys/secret.key"_s).toStdString(), "--url",
                                      server.url() + "/2/files/"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(at(u"release"_s).toStdString());
        const auto r = release(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }

    QString at(const QString &relative) const { return QDir(work.path()).filePath(relative); }
    QString program(const QString &relative) const { return at(u"program/"_s + relative); }

    // Runs one update check to its end through runTask. runProgram only records the command line
    // and returns a made-up process id, so nothing is started, and a new view for each call means
    // texts and errors hold this check's output only.
    CheckOutcome check(CheckMode mode)
    {
        CheckSetup setup;
        setup.mode = mode;
        setup.programFolder = at(u"program"_s);
        setup.serviceAddress = QString::fromStdString(server.url());
        setup.iniFile = program(u"Kavro.ini"_s);
        setup.publicKey = publicKey;
        setup.soLibraries = true;
        setup.runProgram = [this](const QString &commandLine, WindowStyle, bool, bool) {
            started.append(commandLine);
            return qint64(4242);
        };
        // fetchList comes from the mode's own setup, so the check's real HTTP request reaches the
        // server.
        setup.fetchList = CheckSetup::forProgram(mode).fetchList;
        view = std::make_shared<NoView>();
        return kavro::test::runTask(RunUpdateCheck(setup, view));
    }

    QTemporaryDir work;
    ServerProcess server;
    QByteArray publicKey;
    QByteArray newPlugin;
    QByteArray oldPlugin;
    std::shared_ptr<NoView> view;
    QStringList started;
};

TEST_F(ReleaseCheck, HostBroughtUpToTheReleaseThenNothingMoreToDo)
{
    // --released 1000 sets the release time recorded in the list.
    publish({"--released", "1000"});
    ASSERT_EQ(check(CheckMode::Host), CheckOutcome::Finished);
    EXPECT_TRUE(view->errors.isEmpty()) << view->errors.join(u'\n').toStdString();
    EXPECT_EQ(readAll(program(u"KavroMessage.so"_s)), newPlugin);
    EXPECT_EQ(ProductVersionOf(program(u"KavroMessage.so"_s)), u"2.0.7"_s);
    EXPECT_EQ(readAll(program(kText)), "规则\r\n");
    // The only program the check starts is the registration command for the new plugin.
    EXPECT_EQ(started,
              QStringList{kavro::modules::registrationCommand(at(u"program"_s), u"KavroMessage.so")});

    // The same release again: every file is as the list says.
    started.clear();
    ASSERT_EQ(check(CheckMode::Host), CheckOutcome::Finished);
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(view->errors.isEmpty());
}

TEST_F(ReleaseCheck, OlderHostStartsTheUpdaterWhichBringsTheFiles)
{
    // With --host-build 130402, the check run in Host mode starts the updater instead of replacing
    // files, and the plugin stays the old one.
    publish({"--released", "1000", "--host-build", "130402"});
    ASSERT_EQ(check(CheckMode::Host), CheckOutcome::StartedUpdater);
    ASSERT_EQ(started.size(), 1);
    EXPECT_TRUE(started.first().contains(UpdaterProgramName())) << started.first().toStdString();
    EXPECT_EQ(readAll(program(u"KavroMessage.so"_s)), oldPlugin);

    started.clear();
    // Running the check in Updater mode then fetches and writes the files.
    ASSERT_EQ(check(CheckMode::Updater), CheckOutcome::Finished);
    EXPECT_TRUE(view->errors.isEmpty()) << view->errors.join(u'\n').toStdString();
    EXPECT_EQ(readAll(program(u"KavroMessage.so"_s)), newPlugin);
    EXPECT_EQ(readAll(program(kText)), "规则\r\n");
}

TEST_F(ReleaseCheck, ListChangedOnTheServerChangesNothing)
{
    publish({"--released", "1000"});
    const QString listFile = at(u"release/list.txt"_s);
    QByteArray list = readAll(listFile);
    // Someone with access to the release folder points the plugin at other bytes.
    writeAll(at(u"release/files/KavroMessage.so"_s), oldPlugin + "!");
    // Seven is the length of "Sha256=", so hashAt is the first hash digit; it becomes a, or b if
    // it already was a, so the text always changes.
    const qsizetype hashAt = list.indexOf("Sha256=") + 7;
    list[hashAt] = list[hashAt] == 'a' ? 'b' : 'a';
    writeAll(listFile, list);

    // The changed list fails its signature, so the check refuses it, shows exactly one error,
    // writes no file and starts nothing.
    ASSERT_EQ(check(CheckMode::Host), CheckOutcome::ListRefused);
    EXPECT_EQ(view->errors, QStringList{SignatureInvalidText()});
    EXPECT_EQ(readAll(program(u"KavroMessage.so"_s)), oldPlugin);
    EXPECT_FALSE(QFile::exists(program(kText)));
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(ReleaseCheck, NothingPublishedIsAServiceThatDidNotAnswer)
{
    // With nothing published the server answers 404 with an empty body, which the check reports
    // only through the bar text, with no error shown.
    ASSERT_EQ(check(CheckMode::Host), CheckOutcome::ServiceFailed);
    EXPECT_TRUE(view->errors.isEmpty());
    EXPECT_EQ(view->texts.last(), u"服务连接错误"_s);
    EXPECT_EQ(readAll(program(u"KavroMessage.so"_s)), oldPlugin);
}

} // namespace
