// The updater program: its layout, what its main button does (through the view and the
// runner seams), and the window against a loopback service whose list is signed with
// this build folder's key.
#include "updater/app/updater_flow.h"
#include "updater/app/updater_form.h"
#include "updater/app/updater_layout.h"

#include "browser/browser.h"
#include "controls/message_box.h"
#include "modules/run_program.h"
#include "support/http/run_task.h"
#include "support/http/test_server.h"
#include "updater/build_signing.h"
#include "updater/file_version.h"
#include "updater/progress_strip.h"
#include "updater/update_list.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace kavro::updater;
using kavro::controls::MessageBox;
using kavro::modules::WindowStyle;
using kavro::test::Reply;
using kavro::test::runTask;
using kavro::test::TestServer;
using namespace Qt::StringLiterals;

namespace {

TEST(UpdaterLayout, PartsFollowTheInnerSize)
{
    // The expected rectangles for one inner size. page is placed relative to the page area, starts
    // at -2,-2 and is 22 pixels wider and taller than that area. bar is relative to the progress
    // area.
    struct Case {
        QSize inner;
        QRect titleStrip, closeButton, pageArea, page, progressArea, bar, mainButton;
    };
    // For 640x406 the 50-high progress area starts at 406-1-50=355 and the page area fills
    // 355-31=324 between it and the title strip. The main button is centred at (640-150)/2=245, 7
    // below 355. In the tiny case the page area's height is clamped to 0, the progress area keeps
    // what is left (40-1-31=8), and the bar's width is clamped to 0 while x positions may still go
    // negative.
    const Case cases[] = {
        // The designed size: the main button's top at 362.
        {{640, 406},
         {1, 1, 638, 30},
         {613, 4, 24, 24},
         {1, 31, 638, 324},
         {-2, -2, 660, 346},
         {1, 355, 638, 50},
         {12, 14, 614, 22},
         {245, 362, 150, 36}},
        {{800, 600},
         {1, 1, 798, 30},
         {773, 4, 24, 24},
         {1, 31, 798, 518},
         {-2, -2, 820, 540},
         {1, 549, 798, 50},
         {12, 14, 774, 22},
         {325, 556, 150, 36}},
        // Smaller than the title strip and the progress area: nothing negative.
        {{20, 40},
         {1, 1, 18, 30},
         {-7, 4, 24, 24},
         {1, 31, 18, 0},
         {-2, -2, 40, 22},
         {1, 31, 18, 8},
         {12, -7, 0, 22},
         {-65, 38, 150, 36}},
    };
    for (const Case &c : cases) {
        const UpdaterLayout l = LayoutUpdater(c.inner);
        // The trace names the inner size in each failure, so a failure shows which row broke.
        SCOPED_TRACE(testing::Message() << c.inner.width() << "x" << c.inner.height());
        EXPECT_EQ(l.titleStrip, c.titleStrip);
        EXPECT_EQ(l.closeButton, c.closeButton);
        EXPECT_EQ(l.pageArea, c.pageArea);
        EXPECT_EQ(l.page, c.page);
        EXPECT_EQ(l.progressArea, c.progressArea);
        EXPECT_EQ(l.bar, c.bar);
        EXPECT_EQ(l.mainButton, c.mainButton);
    }
}

// One recorded runner call: its four arguments, compared field by field by the defaulted
// operator==.
struct Started {
    QString commandLine;
    WindowStyle style;
    bool wait;
    bool pump;
    bool operator==(const Started &) const = default;
};

TEST(StartHostAfterUpdate, StartsTheHostFromTheGivenFolderOnlyWhenItIsThere)
{
    struct Case {
        const char *name;
        bool hostFile;
        bool hostFolder; // a folder with the host's name
        bool started;
    };
    // Only a regular file with the host's name counts. A directory with that name starts nothing.
    const Case cases[] = {
        {"host beside the updater", true, false, true},
        {"no host", false, false, false},
        {"a folder named like the host", false, true, false},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // The host path lies in the same temporary folder that StartHostAfterUpdate is given.
        const QString host = dir.filePath(HostProgramName());
        if (c.hostFile) {
            QFile f(host);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        if (c.hostFolder) {
            ASSERT_TRUE(QDir(dir.path()).mkdir(HostProgramName()));
        }
        QList<Started> started;
        // Each call is recorded and nothing is started. Returning a process value lets the call
        // count as a start.
        const ProgramRunner runner = [&](const QString &commandLine, WindowStyle style, bool wait,
                                         bool pump) {
            started.append({commandLine, style, wait, pump});
            return qint64(7);
        };
        EXPECT_EQ(StartHostAfterUpdate(dir.path(), runner), c.started) << c.name;
        // When started, the one expected call is the host's native path quoted as a single
        // argument, in a normal focused window, with no waiting and no pumping.
        const QList<Started> expected =
            c.started ? QList<Started>{{kavro::modules::quoteArgument(QDir::toNativeSeparators(host)),
                                        WindowStyle::NormalFocus, false, false}}
                      : QList<Started>{};
        EXPECT_EQ(started, expected) << c.name;
    }
}

// What the window would have shown, as its last state and the boxes on the way.
class RecordingUpdaterView : public UpdaterView {
public:
    void setBarValue(int value) override { barValue = value; }
    // Every bar text is kept in order, so tests can check the last one and not only the final
    // state.
    void setBarText(const QString &text) override { texts.append(text); }
    // Errors are collected in a list and not shown in a box.
    void showError(const QString &text) override { errors.append(text); }
    void setMainButtonVisible(bool visible) override { buttonVisible = visible; }
    void setMainButtonText(const QString &text) override { buttonText = text; }
    void setBarVisible(bool visible) override { barVisible = visible; }

    // The starting values match a fresh window: the button visible with the download caption and
    // the bar hidden. Whatever differs afterwards was set by the flow.
    bool buttonVisible = true;
    QString buttonText = DownloadCaption();
    bool barVisible = false;
    int barValue = 0;
    QStringList texts;
    QStringList errors;
};

// Two releases of one plugin, and a program folder holding the older one.
class UpdaterFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(server.start());
        // Message boxes stay in test mode for each test and are switched back in TearDown.
        MessageBox::setTestMode(true);
        // Class-wide CheckTimings values are cut: the service-error wait to 1 ms and both skip
        // waits to zero, so failing runs end quickly.
        CheckTimings::serviceErrorMs = 1;
        CheckTimings::skipFirstMs = 0;
        CheckTimings::skipSecondMs = 0;
        // The program folder starts with the older plugin. Its 7.7.1 version is checked here
        // because every case compares against it.
        ASSERT_TRUE(QFile::copy(QStringLiteral(KAVRO_TEST_VERSION_PLUGIN), pluginPath()));
        ASSERT_EQ(ProductVersionOf(pluginPath()), u"7.7.1"_s);
    }
    void TearDown() override { MessageBox::setTestMode(false); }

    QString pluginPath() const { return folder.filePath(u"KavroMessage.so"_s); }
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        // "<missing>" stands in for an unreadable file, so a comparison with real contents fails.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // The newer plugin's line; its body comes from the test server.
    QByteArray newPluginLine()
    {
        // The newer plugin's bytes are served at /files/KavroMessage.so, and the line is built
        // with that address and the SHA-256 of the same bytes, so the listed digest always matches
        // what is served.
        newPlugin = readAll(QStringLiteral(KAVRO_TEST_NEW_VERSION_PLUGIN));
        server.setReply("/files/KavroMessage.so", Reply(200, newPlugin));
        return "modName=快捷短语&fileName=KavroMessage.so&Ver=7.7.2&DownUrl=" +
               server.url(u"/files/KavroMessage.so"_s).toUtf8() +
               "&Sha256=" + QCryptographicHash::hash(newPlugin, QCryptographicHash::Sha256).toHex() + "&\r\n";
    }
    // The product's updater check (settings' key: the build's), its list from the test
    // server, the runner recorded.
    CheckSetup setup()
    {
        // Starts from the updater's defaults and points the folder, service, ini file and runner
        // at this fixture. The runner appends each call to started and returns 4242.
        CheckSetup s = CheckSetup::forProgram(CheckMode::Updater);
        s.programFolder = folder.path();
        s.serviceAddress = server.origin();
        s.iniFile = folder.filePath(u"Kavro.ini"_s);
        s.runProgram = [this](const QString &commandLine, WindowStyle style, bool wait, bool pump) {
            started.append({commandLine, style, wait, pump});
            return qint64(4242);
        };
        return s;
    }
    std::optional<QByteArray> buildKey() const
    {
        // Gives no value when the build has no secret key file, and callers turn that into a skip.
        return kavro::updater::test::BuildSecretKey(QStringLiteral(KAVRO_TEST_BUILD_SECRET_KEY));
    }
    int fileRequests() const
    {
        int n = 0;
        for (const auto &r : server.requests())
            n += r.path.startsWith("/files/");
        return n;
    }

    QTemporaryDir folder;
    TestServer server;
    QByteArray newPlugin;
    QList<Started> started;
};

using UpdaterDownload = UpdaterFixture;

TEST_F(UpdaterDownload, EndsWithTheFinishButtonOnlyWhenEveryLineWasHandled)
{
    const std::optional<QByteArray> key = buildKey();
    if (!key)
        GTEST_SKIP() << "built with the maker's public key: no key here to sign lists with";
    const UpdateKeyPair stranger = MakeUpdateKeyPair();
    // list builds the config reply and runs once per case. Building a list with newPluginLine also
    // sets the file reply for that case's run.
    struct Case {
        const char *name;
        std::function<QByteArray()> list;
        CheckOutcome outcome;
        bool replaced;
        QString lastText; // empty: any
        QStringList errors;
    };
    const Case cases[] = {
        // "RunUpdata" is the host's business: the updater goes on with the file lines.
        {"RunUpdata first, then the new plugin",
         [&] { return test::SignedList("RunUpdata\r\n" + newPluginLine(), *key); },
         CheckOutcome::Finished,
         true,
         u"全部完成"_s,
         {}},
        {"no list",
         [] { return QByteArray(); },
         CheckOutcome::ServiceFailed,
         false,
         u"链接服务器失败,请关闭后重试。"_s,
         {}},
        {"signed with a stranger's key",
         [&] { return test::SignedList(newPluginLine(), stranger.secretKey); },
         CheckOutcome::ListRefused,
         false,
         {},
         {SignatureInvalidText()}},
        {"a file line changed after signing",
         [&] {
             // The version is changed after signing, so the signature no longer matches and the
             // run ends as ListRefused with the signature error.
             QByteArray list = test::SignedList(newPluginLine(), *key);
             list.replace("Ver=7.7.2", "Ver=7.7.3");
             return list;
         },
         CheckOutcome::ListRefused,
         false,
         {},
         {SignatureInvalidText()}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from the older plugin, no ini file and no recorded starts, so one
        // case's results cannot carry into the next.
        QFile::remove(pluginPath());
        ASSERT_TRUE(QFile::copy(QStringLiteral(KAVRO_TEST_VERSION_PLUGIN), pluginPath()));
        QFile::remove(folder.filePath(u"Kavro.ini"_s));
        started.clear();
        // c.list() runs before the download, so any file reply it registers is in place when the
        // plugin is requested.
        server.setReply("/2/config.asp", Reply(200, c.list()));
        auto view = std::make_shared<RecordingUpdaterView>();
        // runTask drives the download to its end and yields its CheckOutcome.
        EXPECT_EQ(runTask(RunUpdaterDownload(setup(), view)), c.outcome);
        // Only Finished shows the button with the finish caption and hides the bar. Every other
        // outcome leaves the button hidden with the download caption and the bar showing its text.
        const bool finished = c.outcome == CheckOutcome::Finished;
        EXPECT_EQ(view->buttonVisible, finished);
        EXPECT_EQ(view->buttonText, finished ? FinishCaption() : DownloadCaption());
        EXPECT_EQ(view->barVisible, !finished);
        if (!c.lastText.isEmpty()) {
            ASSERT_FALSE(view->texts.isEmpty());
            EXPECT_EQ(view->texts.last(), c.lastText);
        }
        EXPECT_EQ(view->errors, c.errors);
        EXPECT_EQ(ProductVersionOf(pluginPath()), c.replaced ? u"7.7.2"_s : u"7.7.1"_s);
        if (c.replaced) {
            EXPECT_EQ(readAll(pluginPath()), newPlugin);
        }
        // Neither the updater nor the host is started by the download; a plugin is
        // registered after its download.
        for (const Started &s : started) {
            EXPECT_EQ(s.style, WindowStyle::Hide) << s.commandLine.toStdString();
            EXPECT_FALSE(s.commandLine.contains(UpdaterProgramName())) << s.commandLine.toStdString();
        }
        // There is one hidden start, the registration, when the plugin was replaced, and none
        // otherwise.
        EXPECT_EQ(started.size(), c.replaced ? 1 : 0);
    }
    // Every request for the list names the updater, not a build.
    int lists = 0;
    // Requests are counted over all cases, so each case made exactly one list request, and every
    // query starts with the updater's marker.
    for (const auto &r : server.requests()) {
        if (r.path == "/2/config.asp") {
            ++lists;
            EXPECT_TRUE(r.query.startsWith("Ver=Updata&Pctime&")) << r.query.toStdString();
        }
    }
    EXPECT_EQ(lists, int(std::size(cases)));
}

// The window itself, its page from the test server.
class UpdaterWindow : public UpdaterFixture {
protected:
    void SetUp() override
    {
        // GTEST_SKIP inside SetUp also skips the test body, so tests never run without a key.
        UpdaterFixture::SetUp();
        key = buildKey();
        if (!key)
            GTEST_SKIP() << "built with the maker's public key: no key here to sign lists with";
        ASSERT_TRUE(ownFolder.isValid());
        // ownFolder is passed to the form as the updater's own folder. It gets an empty file with
        // the host's name, so the finish button has a host to start there.
        QFile host(ownFolder.filePath(HostProgramName()));
        ASSERT_TRUE(host.open(QIODevice::WriteOnly));
        // The release page is served as UTF-8 HTML under the service origin, the address the form
        // is expected to load.
        server.setReply("/2/Updata.htm",
                        Reply(200, "<html><body style='height:3000px'><h1>Kavro 2.1</h1></body></html>",
                              {{"Content-Type", "text/html; charset=utf-8"}}));
    }

    QTemporaryDir ownFolder;
    std::optional<QByteArray> key;
};

TEST_F(UpdaterWindow, DownloadsTheNewReleaseThenStartsTheHostFromItsOwnFolder)
{
    server.setReply("/2/config.asp", Reply(200, test::SignedList("RunUpdata\r\n" + newPluginLine(), *key)));
    UpdaterForm form(setup(), ownFolder.path());
    form.show();
    EXPECT_EQ(form.windowTitle(), u"Kavro升级"_s);
    EXPECT_EQ(form.titleLabel()->text(), u"Kavro升级"_s);
    EXPECT_EQ(form.size(), kUpdaterSize);
    // 362 is the main button's top in the designed layout from LayoutUpdater.
    EXPECT_EQ(form.mainButton()->geometry().top(), 362);
    EXPECT_EQ(form.mainButton()->text(), u"下载最新版本"_s);
    EXPECT_TRUE(form.bar()->isHidden());
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(form.releasePageAddress(), server.url(u"/2/Updata.htm"_s));
    // The page view shows once the release page has loaded, without a context menu.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.page()->isHidden(); }, 20000));
    EXPECT_EQ(form.page()->contextMenuPolicy(), Qt::NoContextMenu);

    // The spy is attached before the click so the downloadEnded signal cannot be missed.
    QSignalSpy ended(&form, &UpdaterForm::downloadEnded);
    form.mainButton()->click();
    // Right after the click, before the download has run, the button is already hidden and the bar
    // shown.
    EXPECT_TRUE(form.mainButton()->isHidden());
    EXPECT_FALSE(form.bar()->isHidden());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.size() == 1; }, 10000));
    // downloadEnded carries the CheckOutcome as its first argument.
    EXPECT_EQ(ended.first().first().value<CheckOutcome>(), CheckOutcome::Finished);
    EXPECT_EQ(readAll(pluginPath()), newPlugin);
    EXPECT_EQ(ProductVersionOf(pluginPath()), u"7.7.2"_s);
    EXPECT_EQ(form.mainButton()->text(), u"完    成"_s);
    EXPECT_FALSE(form.mainButton()->isHidden());
    EXPECT_TRUE(form.bar()->isHidden());
    EXPECT_EQ(form.bar()->text(), u"全部完成"_s);
    EXPECT_TRUE(MessageBox::calls().isEmpty());

    // "完    成": the host from the updater's own folder, not from the program folder.
    started.clear();
    form.mainButton()->click();
    const QString host = QDir::toNativeSeparators(ownFolder.filePath(HostProgramName()));
    EXPECT_EQ(started, (QList<Started>{
                           {kavro::modules::quoteArgument(host), WindowStyle::NormalFocus, false, false}}));
    // Starting the host also closes the updater window.
    EXPECT_FALSE(form.isVisible());
}

TEST_F(UpdaterWindow, NoServiceLeavesTheWindowDownloadingWithTheFailureText)
{
    // An empty body counts as no list and ends the run with the service-failure text.
    server.setReply("/2/config.asp", Reply(200, QByteArray()));
    UpdaterForm form(setup(), ownFolder.path());
    form.show();
    QSignalSpy ended(&form, &UpdaterForm::downloadEnded);
    form.mainButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.size() == 1; }, 10000));
    EXPECT_TRUE(form.mainButton()->isHidden());
    EXPECT_FALSE(form.bar()->isHidden());
    EXPECT_EQ(form.bar()->text(), u"链接服务器失败,请关闭后重试。"_s);
    EXPECT_EQ(ProductVersionOf(pluginPath()), u"7.7.1"_s);
    // The close button ends it; nothing was started.
    form.closeButton()->click();
    EXPECT_FALSE(form.isVisible());
    // An empty started list also shows that no registration ran.
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(UpdaterWindow, AReleasePageThatDoesNotLoadLeavesThePageViewHidden)
{
    // A service on a port where nothing listens any more.
    CheckSetup s = setup();
    {
        // gone is destroyed at the end of this block, so its origin points at a closed port before
        // the form is made.
        TestServer gone;
        ASSERT_TRUE(gone.start());
        s.serviceAddress = gone.origin();
    }
    UpdaterForm form(s, ownFolder.path());
    // The spy is attached before show so the first documentComplete is caught. Its second argument
    // is the load's success flag.
    QSignalSpy loaded(form.page(), &kavro::browser::Browser::documentComplete);
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.size() >= 1; }, 20000));
    EXPECT_FALSE(loaded.last().at(1).toBool());
    EXPECT_TRUE(form.page()->isHidden());
    // The button still works: the list is not there either.
    QSignalSpy ended(&form, &UpdaterForm::downloadEnded);
    form.mainButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.size() == 1; }, 10000));
    // The same empty-service path as an empty list: the failure text on the bar.
    EXPECT_EQ(form.bar()->text(), u"链接服务器失败,请关闭后重试。"_s);
}

} // namespace
