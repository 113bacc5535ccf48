/*
 * Runs the shared storage conformance suite on the SQLite back end, with one database file per
 * test in a fresh temporary folder. It also checks that a file that is not a database, or a path
 * in a missing folder, throws StorageError.
 */
#include "server/sqlite_storage.h"
#include "storage_conformance.h"
#include "temp_dir.h"

#include <fstream>

namespace kavro::server::test {

namespace {

struct SqliteStore {
    void SetUp() {}
    void TearDown() {}
    std::unique_ptr<Storage> open() { return openSqliteStorage(dir / "kavro.sqlite3"); }
    TempDir dir;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Sqlite, StorageConformance, SqliteStore);

TEST(SqliteStorage, AFileThatIsNoDatabaseIsAnErrorNotACrash)
{
    TempDir dir;
    std::ofstream(dir / "junk.sqlite3") << std::string(4096, 'x');
    EXPECT_THROW(openSqliteStorage(dir / "junk.sqlite3"), StorageError);
    EXPECT_THROW(openSqliteStorage(dir / "missing-folder" / "x.sqlite3"), StorageError);
}

} // namespace

} // namespace kavro::server::test
