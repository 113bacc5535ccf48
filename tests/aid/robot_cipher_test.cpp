// The learned-answer database is encrypted even in a process where the browser engine and a
// plain SQLite are loaded: the order module's browser shares the host's process, and a plain
// SQLite answering our calls would write the answers in the clear without a word.
#include "aid/robot_store.h"
#include "aid/sqlite_db.h"
#include "browser/browser.h"
#include "robot_fixture.h"
#include "support/http/test_server.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace kavro;
using namespace Qt::StringLiterals;

namespace {

// The plain library's own entry points, looked up in it alone.
struct PlainSqlite {
    void *handle = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_GLOBAL);
    using Open = int (*)(const char *, void **, int, const char *);
    using Exec = int (*)(void *, const char *, void *, void *, char **);
    using Close = int (*)(void *);
    using Version = const char *(*)();

    template <typename F>
    F get(const char *name) const
    {
        return handle ? reinterpret_cast<F>(dlsym(handle, name)) : nullptr;
    }

    // True when the plain library reads the schema of the file.
    bool reads(const QString &path) const
    {
        auto open = get<Open>("sqlite3_open_v2");
        auto exec = get<Exec>("sqlite3_exec");
        auto close = get<Close>("sqlite3_close");
        void *db = nullptr;
        if (!open || open(path.toUtf8().constData(), &db, 1 /* read-only */, nullptr) != 0)
            return false;
        const bool ok = exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == 0;
        close(db);
        return ok;
    }
};

class RobotCipherTest : public test::RobotFixture {};

TEST_F(RobotCipherTest, TheFileIsEncryptedBesideTheBrowserAndAPlainSqlite)
{
    // The engine up and a page loaded: its libraries (NSS and the SQLite it brings) are in.
    test::TestServer server;
    ASSERT_TRUE(server.start());
    server.setReply("/", test::Reply(200, "<html><body>ok</body></html>", {{"Content-Type", "text/html"}}));
    browser::Browser page;
    QSignalSpy complete(&page, &browser::Browser::documentComplete);
    page.open(server.url(u"/"_s));
    ASSERT_TRUE(complete.wait(20000));

    // And a plain SQLite in the global scope, where a shared library would find it first.
    PlainSqlite plain;
    ASSERT_NE(plain.handle, nullptr) << dlerror();
    ASSERT_NE(plain.get<PlainSqlite::Version>("sqlite3_libversion"), nullptr);

    aid::sql::Database probe;
    ASSERT_TRUE(probe.Open(u":memory:"_s, aid::sql::Database::Mode::Create));
    EXPECT_FALSE(probe.CipherVersion().isEmpty()) << "a plain SQLite answers our calls";

    learn({test::Pair(u"什么时候发货"_s, u"明天发"_s)});

    QFile file(databasePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray head = file.read(16);
    EXPECT_EQ(head.size(), 16);
    EXPECT_NE(head, QByteArray("SQLite format 3", 16));
    EXPECT_FALSE(file.readAll().contains(u"明天发"_s.toUtf8()));
    EXPECT_FALSE(plain.reads(databasePath()));
    dictionary({u"发货"_s}); // a file without a key: the plain library does read that one
    EXPECT_TRUE(plain.reads(dictionaryPath()));

    aid::RobotStore wrong;
    EXPECT_FALSE(wrong.Open(databasePath(), u"qomrj"_s, false));
    EXPECT_FALSE(wrong.Open(databasePath(), QString(), false));

    aid::RobotStore right;
    ASSERT_TRUE(right.Open(databasePath(), QString::fromUtf16(test::kPassword), false)) << right.error().toStdString();
    aid::RobotRow row;
    ASSERT_TRUE(right.Fetch(1, row));
    EXPECT_EQ(row.AskMsg, u"什么时候发货"_s);
    EXPECT_EQ(row.ReplyMsg, u"明天发"_s);
}

#ifdef KAVRO_AID_PLUGIN
// The module library keeps SQLCipher's entry points to itself: loaded beside another SQLite,
// neither answers for the other.
TEST(RobotCipherPlugin, ExportsNoSqliteEntryPoints)
{
    void *plugin = dlopen(KAVRO_AID_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(plugin, nullptr) << dlerror();
    for (const char *name : {"sqlite3_open_v2", "sqlite3_key", "sqlite3_exec", "sqlite3_prepare_v2"})
        EXPECT_EQ(dlsym(plugin, name), nullptr) << name;
    dlclose(plugin);
}
#endif

} // namespace
