// The PostgreSQL back end against a private PostgreSQL server that this program starts
// once in a temporary folder and stops at its end: the storage suite, and two
// kavro-server instances sharing one database.
#include "client.h"
#include "server/list_service.h"
#include "server/postgres_storage.h"
#include "server/testing/pg_cluster.h"
#include "server/testing/server_process.h"
#include "storage_conformance.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace kavro::server::test {

namespace {

using testing::PgCluster;
using testing::ServerProcess;

// A global environment that starts one PostgreSQL cluster before any test and stops it after all
// of them. A missing installation is kept in missing so tests can skip, and a failed start is kept
// in failure so tests fail.
class PgEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // An empty binDir means no initdb was found, and the cluster is never started.
        if (PgCluster::binDir().empty()) {
            missing = "PostgreSQL is not installed (no /usr/lib/postgresql/N/bin/initdb): "
                      "the PostgreSQL back end is not tested";
            return;
        }
        std::string error;
        if (!cluster.start(error))
            failure = error;
    }
    void TearDown() override { cluster.stop(); }

    // A new database for each test, so none sees another's rows.
    std::string newDatabase()
    {
        // The counter only ever grows, so every database name is new within one run.
        const std::string name = "kavro_test_" + std::to_string(++databases);
        std::string error;
        if (!cluster.createDatabase(name, error)) {
            ADD_FAILURE() << error;
            // An empty conninfo tells callers that no database was made; they assert that it is
            // not empty.
            return {};
        }
        return cluster.conninfo(name);
    }

    PgCluster cluster;
    std::string missing;
    std::string failure;
    int databases = 0;
};

// Set in main before RUN_ALL_TESTS. GoogleTest owns the object after AddGlobalTestEnvironment, so
// tests read it without a null check.
PgEnvironment *pg = nullptr;

// Skips when PostgreSQL is absent but fails when it is installed and did not start, so a broken
// setup is never mistaken for a missing one. It is a macro because GTEST_SKIP and ASSERT_EQ return
// only from the function they appear in.
#define REQUIRE_POSTGRES()                                                                                        \
    do {                                                                                                          \
        if (!pg->missing.empty())                                                                                 \
            GTEST_SKIP() << pg->missing;                                                                          \
        ASSERT_EQ(pg->failure, "") << "the PostgreSQL test server did not start";                                \
    } while (false)

// Plugs into the typed StorageConformance suite: SetUp gives each test its own new database, and
// open connects to it with 2 as the second argument of openPostgresStorage.
struct PostgresStore {
    void SetUp()
    {
        REQUIRE_POSTGRES();
        conninfo = pg->newDatabase();
        ASSERT_FALSE(conninfo.empty());
    }
    void TearDown() {}
    std::unique_ptr<Storage> open() { return openPostgresStorage(conninfo, 2); }
    std::string conninfo;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Postgres, StorageConformance, PostgresStore);

TEST(PostgresStorage, SchemaIsCreatedOnceByInstancesStartingTogether)
{
    REQUIRE_POSTGRES();
    const std::string conninfo = pg->newDatabase();
    std::vector<std::thread> threads;
    std::atomic<int> opened{0};
    // Four threads open the same fresh database at once, and each must succeed, so creating the
    // schema concurrently must not raise StorageError in any of them.
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            try {
                openPostgresStorage(conninfo, 1);
                ++opened;
            } catch (const StorageError &e) {
                ADD_FAILURE() << e.what();
            }
        });
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(opened, 4);
}

TEST(PostgresStorage, ConnectionFailureIsAStorageErrorWithoutTheConnectionString)
{
    TempDir dir;
    try {
        // The host names a socket folder that does not exist inside the temporary folder, so
        // connecting fails; connect_timeout caps the wait at 2 seconds.
        openPostgresStorage("host=" + (dir / "no-server").string() + " password=Sekret-Db-Pw connect_timeout=2", 1);
        ADD_FAILURE() << "opened";
    } catch (const StorageError &e) {
        // The error text must not carry the password taken from the connection string.
        EXPECT_EQ(std::string(e.what()).find("Sekret-Db-Pw"), std::string::npos) << e.what();
    }
}

class SharedDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        conninfo = pg->newDatabase();
        ASSERT_FALSE(conninfo.empty());
    }
    void startInstance(ServerProcess &instance, const std::string &name)
    {
        std::string error;
        // One free failure and a delay and maximum of 600000 ms, which is ten minutes, so once an
        // account is throttled it stays throttled for the rest of the test.
        ASSERT_TRUE(instance.start({"--storage", "postgres", "--database", conninfo, "--lockout-after", "1",
                                    "--lockout-delay-ms", "600000", "--lockout-max-ms", "600000"},
                                   dir / (name + ".log"), &error))
            << error;
    }
    std::string conninfo;
    TempDir dir;
};

TEST_F(SharedDatabase, TwoInstancesShareBackupsPasswordsAndLocks)
{
    ServerProcess a, b;
    startInstance(a, "a");
    startInstance(b, "b");
    const std::string file = toListMsg(twoCategoryPhraseFile());
    const std::string user = "%D5%C5%C8%FD=1";

    EXPECT_EQ(postList(a, writeBody(user, "Pw&=1", file)).body, reply::kCreated);
    EXPECT_EQ(postList(b, readBody(user, "Pw&=1")).body, file);
    // B remembers its successful check; A's change must still count there at once.
    EXPECT_EQ(postList(a, changeBody(user, "Pw&=1", "Pw&=2")).body, reply::kPasswordChanged);
    // A 403 shows that B rejects the old password despite its remembered check, once A has changed
    // it.
    EXPECT_EQ(postList(b, readBody(user, "Pw&=1")).status, 403);
    EXPECT_EQ(postList(b, readBody(user, "Pw&=2")).body, file);

    // Failures counted by one instance lock the account on the other.
    postList(a, readBody(user, "Wrong-1"));
    postList(a, readBody(user, "Wrong-2"));
    // B answers 429 even for the right password, because the two failures counted on A exceed the
    // one free failure.
    EXPECT_EQ(postList(b, readBody(user, "Pw&=2")).status, 429);

    // Accounts stay apart in the shared database.
    EXPECT_EQ(postList(b, writeBody("other", "Pw&=2", "OTHER")).body, reply::kCreated);
    EXPECT_EQ(postList(a, readBody("other", "Pw&=2")).body, "OTHER");

    // A new instance on the same database finds everything.
    a.stop();
    b.stop();
    ServerProcess c;
    startInstance(c, "c");
    EXPECT_EQ(postList(c, readBody("other", "Pw&=2")).body, "OTHER");
    // The lockout lives in the database, so a new instance still answers 429.
    EXPECT_EQ(postList(c, readBody(user, "Pw&=2")).status, 429);
    c.stop();

    // No log may contain any of the passwords, raw or percent-encoded, nor the start of the stored
    // list body.
    for (const char *name : {"a", "b", "c"}) {
        const std::string log = testing::readFile(dir / (std::string(name) + ".log"));
        for (const char *secret : {"Pw&=1", "Pw%26%3D1", "Pw&=2", "Pw%26%3D2", "Wrong-1"})
            EXPECT_EQ(log.find(secret), std::string::npos) << name << ": " << secret;
        EXPECT_EQ(log.find(file.substr(0, 60)), std::string::npos);
    }
}

} // namespace

} // namespace kavro::server::test

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    kavro::server::test::pg = new kavro::server::test::PgEnvironment;
    ::testing::AddGlobalTestEnvironment(kavro::server::test::pg);
    return RUN_ALL_TESTS();
}
