// The host's start-up check against a loopback update service whose lists are signed
// with this build folder's key: the product's own check, with only the program runner
// recorded.
#include "host/host.h"

#include "controls/message_box.h"
#include "host_fixture.h"
#include "modules/create_module.h"
#include "modules/run_program.h"
#include "support/http/test_server.h"
#include "updater/build_signing.h"
#include "updater/file_version.h"
#include "updater/update_check.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace kavro::host::test {
namespace {

using kavro::test::Reply;
using kavro::test::TestServer;
using modules::WindowStyle;

struct Started {
    QString commandLine;
    WindowStyle style;
    bool wait;
    bool operator==(const Started &) const = default;
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class HostUpdateTest : public HostTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env().isValid());
        secretKey_ = updater::test::BuildSecretKey(QStringLiteral(KAVRO_TEST_BUILD_SECRET_KEY));
        if (!secretKey_)
            GTEST_SKIP() << "built with the maker's public key: no key here to sign lists with";
        ASSERT_TRUE(server.start());
        // The plugin of the last release lies in the program folder.
        ASSERT_TRUE(QFile::copy(QStringLiteral(KAVRO_TEST_OLD_PLUGIN), pluginPath()));
        ASSERT_EQ(updater::ProductVersionOf(pluginPath()), QStringLiteral("2.0.1"));
    }

    QString pluginPath() const
    {
        return QDir(env_->folder().path()).filePath(QStringLiteral("KavroUpdateFixture.so"));
    }

    // The list the service gives this build: lines, then release time and signature.
    void serveList(const QByteArray &lines)
    {
        server.setReply("/2/config.asp", Reply(200, updater::test::SignedList(lines, *secretKey_)));
    }
    // The new plugin's line, its body served by the test server.
    QByteArray newPluginLine()
    {
        newPlugin = readAll(QStringLiteral(KAVRO_TEST_NEW_PLUGIN));
        server.setReply("/files/KavroUpdateFixture.so", Reply(200, newPlugin));
        return "modName=更新样例&fileName=KavroUpdateFixture.so&Ver=2.0.2&DownUrl=" +
               server.url(QStringLiteral("/files/KavroUpdateFixture.so")).toUtf8() +
               "&Sha256=" + QCryptographicHash::hash(newPlugin, QCryptographicHash::Sha256).toHex() + "&\r\n";
    }

    // The product's check (settings, built-in key) against the test server.
    void startHost()
    {
        updater::CheckSetup setup = updater::CheckSetup::forProgram(updater::CheckMode::Host);
        setup.serviceAddress = server.origin();
        setup.runProgram = [this](const QString &commandLine, WindowStyle style, bool wait, bool) {
            started.append({commandLine, style, wait});
            return qint64(4242);
        };
        host.setCheckSetup(setup);
        host.start();
    }
    int fileRequests() const
    {
        int n = 0;
        for (const auto &r : server.requests())
            n += r.path.startsWith("/files/");
        return n;
    }

    TestServer server;
    Host host;
    QList<Started> started;
    QByteArray newPlugin;

private:
    std::optional<QByteArray> secretKey_;
};

TEST_F(HostUpdateTest, NewPluginVersionReplacesTheOldOneAndIsRegisteredBeforeTheTray)
{
    serveList(newPluginLine());
    QSignalSpy exited(&host, &Host::exited);
    startHost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.trayForm() != nullptr; }, 10000));
    EXPECT_TRUE(controls::MessageBox::calls().isEmpty());
    EXPECT_EQ(readAll(pluginPath()), newPlugin);
    EXPECT_EQ(updater::ProductVersionOf(pluginPath()), QStringLiteral("2.0.2"));
    // Registered through the runner, hidden, waiting for the end.
    const QString registration =
        modules::registrationCommand(env_->folder().path(), QStringLiteral("KavroUpdateFixture.so"));
    EXPECT_EQ(started, (QList<Started>{{registration, WindowStyle::Hide, true}}));
    EXPECT_EQ(exited.size(), 0);
    // The request carried this build's number.
    ASSERT_FALSE(server.requests().isEmpty());
    EXPECT_EQ(server.requests().first().path, "/2/config.asp");
    EXPECT_TRUE(server.requests().first().query.startsWith("Ver=130401&Pctime&"));
}

TEST_F(HostUpdateTest, RunUpdataStartsTheUpdaterAndEndsTheHostWithoutTray)
{
    serveList("RunUpdata\r\n" + newPluginLine());
    QSignalSpy exited(&host, &Host::exited);
    startHost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return exited.size() == 1; }, 10000));
    const QString updater = QDir(env_->folder().path()).filePath(updater::UpdaterProgramName());
    EXPECT_EQ(started, (QList<Started>{{modules::quoteArgument(QDir::toNativeSeparators(updater)),
                                        WindowStyle::NormalFocus, false}}));
    // No file line after it was looked at, no tray, not even later.
    QTest::qWait(100);
    EXPECT_EQ(host.trayForm(), nullptr);
    EXPECT_EQ(fileRequests(), 0);
    EXPECT_EQ(updater::ProductVersionOf(pluginPath()), QStringLiteral("2.0.1"));
    // The host has ended: starting again does nothing.
    host.start();
    QTest::qWait(100);
    EXPECT_EQ(host.trayForm(), nullptr);
}

TEST_F(HostUpdateTest, AListNotSignedWithTheBuildsKeyChangesNothingAndTheTrayFollows)
{
    // Signed, but with a key the build does not trust.
    const updater::UpdateKeyPair other = updater::MakeUpdateKeyPair();
    server.setReply("/2/config.asp", Reply(200, updater::test::SignedList(newPluginLine(), other.secretKey)));
    startHost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.trayForm() != nullptr; }, 10000));
    ASSERT_EQ(controls::MessageBox::calls().size(), 1);
    EXPECT_EQ(controls::MessageBox::calls().first().text, updater::SignatureInvalidText());
    EXPECT_EQ(fileRequests(), 0);
    EXPECT_EQ(updater::ProductVersionOf(pluginPath()), QStringLiteral("2.0.1"));
    EXPECT_TRUE(started.isEmpty());
}

} // namespace
} // namespace kavro::host::test
