/*
 * Keeps phrase backups and failed-attempt counters in one SQLite file behind the Storage
 * interface. The constructor opens the file, sets WAL and full sync, creates both tables when
 * missing and prepares every statement once. Each method then takes the mutex, binds a prepared
 * statement through a Use guard that resets it afterwards, and steps it. Conditional writes report
 * success through sqlite3_changes, read while the lock is still held. Statements are finalized
 * before the connection closes, both after a failed start and in the destructor.
 */
#include "sqlite_storage.h"

#include <sqlite3.h>

#include <mutex>

namespace kavro::server {

namespace {

// Plain SQL that the oldest SQLite we build against (SQLCipher's) understands.
constexpr const char *kSchema = R"sql(
CREATE TABLE IF NOT EXISTS kavro_phrase_backups (
  account BLOB PRIMARY KEY,
  password_hash TEXT NOT NULL,
  content BLOB NOT NULL,
  updated_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS kavro_login_failures (
  scope INTEGER NOT NULL,
  key BLOB NOT NULL,
  failures INTEGER NOT NULL,
  last_failure_ms INTEGER NOT NULL,
  PRIMARY KEY (scope, key));
)sql";

// Owns one prepared statement and turns every SQLite failure into StorageError. One instance is
// reused across calls, which is why every use must end in reset().
class Statement {
public:
    Statement(sqlite3 *db, const char *sql) : db_(db)
    {
        // Throws when the SQL does not compile, for instance when a named table or column is
        // missing.
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            throw StorageError(std::string("sqlite prepare: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Binds in order; blobs and texts are copied, so the views may die before step().
    Statement &blob(int i, std::string_view bytes)
    {
        // A zero-length blob must not be bound as NULL.
        check(sqlite3_bind_blob64(stmt_, i, bytes.empty() ? "" : bytes.data(), bytes.size(), SQLITE_TRANSIENT));
        return *this;
    }
    Statement &text(int i, std::string_view value)
    {
        check(sqlite3_bind_text64(stmt_, i, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
        return *this;
    }
    Statement &integer(int i, std::int64_t value)
    {
        check(sqlite3_bind_int64(stmt_, i, value));
        return *this;
    }

    // True while a row is there.
    bool step()
    {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw StorageError(std::string("sqlite step: ") + sqlite3_errmsg(db_));
    }
    std::string column(int i)
    {
        // The blob pointer is fetched before the byte count, the order SQLite needs for the count
        // to match the returned bytes. A NULL or empty value comes back as an empty string. TEXT
        // columns are read the same way.
        const auto *data = static_cast<const char *>(sqlite3_column_blob(stmt_, i));
        const int size = sqlite3_column_bytes(stmt_, i);
        return data ? std::string(data, size_t(size)) : std::string();
    }
    std::int64_t columnInt(int i) { return sqlite3_column_int64(stmt_, i); }

    void reset()
    {
        // Clearing the bindings as well means a later use cannot step with a value left over from
        // an earlier call.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

private:
    void check(int rc)
    {
        if (rc != SQLITE_OK)
            throw StorageError(std::string("sqlite bind: ") + sqlite3_errmsg(db_));
    }
    sqlite3 *db_;
    sqlite3_stmt *stmt_ = nullptr;
};

// Resets a statement however the use of it ends.
struct Use {
    explicit Use(Statement &s) : s(s) {}
    ~Use() { s.reset(); }
    Statement &s;
};

class SqliteStorage final : public Storage {
public:
    explicit SqliteStorage(const std::filesystem::path &file) : path_(file)
    {
        // NOMUTEX drops SQLite's own locking of the connection; mutex_ serializes every use
        // instead.
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr)
            != SQLITE_OK) {
            // SQLite normally returns a handle carrying the error even when opening fails; only
            // when out of memory is there none. Closing a null handle does nothing.
            const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw StorageError("cannot open " + file.string() + ": " + why);
        }
        try {
            // Another process (a second instance, an operator's sqlite3 shell) may hold
            // the file for a moment.
            sqlite3_busy_timeout(db_, 5000);
            exec("PRAGMA journal_mode=WAL");
            exec("PRAGMA synchronous=FULL");
            exec(kSchema);
            prepare();
        } catch (...) {
            // Statements must be finalized before sqlite3_close, or the close finds the connection
            // still busy.
            statements_ = {};
            sqlite3_close(db_);
            throw;
        }
    }

    ~SqliteStorage() override
    {
        // Same order as after a failed start: finalize every statement first, then close.
        statements_ = {};
        sqlite3_close(db_);
    }

    std::string describe() const override { return "sqlite " + path_.string(); }

    std::optional<std::string> passwordHash(std::string_view account) override
    {
        std::lock_guard lock(mutex_);
        Use use(*statements_.hash);
        use.s.blob(1, account);
        if (!use.s.step())
            return std::nullopt;
        return use.s.column(0);
    }

    std::optional<StoredBackup> backup(std::string_view account) override
    {
        std::lock_guard lock(mutex_);
        Use use(*statements_.backup);
        use.s.blob(1, account);
        if (!use.s.step())
            return std::nullopt;
        return StoredBackup{use.s.column(0), use.s.column(1)};
    }

    bool createAccount(std::string_view account, std::string_view hash, std::string_view content,
                       std::int64_t nowMs) override
    {
        std::lock_guard lock(mutex_);
        Use use(*statements_.create);
        // INSERT OR IGNORE leaves an existing row untouched and changes nothing. So one changed
        // row means this call created the account, and a second create for the same bytes returns
        // false.
        use.s.blob(1, account).text(2, hash).blob(3, content).integer(4, nowMs).step();
        return sqlite3_changes(db_) == 1;
    }

    bool replaceContent(std::string_view account, std::string_view expectedHash, std::string_view content,
                        std::int64_t nowMs) override
    {
        std::lock_guard lock(mutex_);
        Use use(*statements_.content);
        // Binding order follows the ?n numbers in prepare(): content, time, then the two WHERE
        // values. Zero changed rows means either no such account or a hash that no longer matches.
        use.s.blob(1, content).integer(2, nowMs).blob(3, account).text(4, expectedHash).step();
        return sqlite3_changes(db_) == 1;
    }

    bool replacePassword(std::string_view account, std::string_view expectedHash, std::string_view newHash,
                         std::int64_t nowMs) override
    {
        std::lock_guard lock(mutex_);
        Use use(*statements_.password);
        use.s.text(1, newHash).integer(2, nowMs).blob(3, account).text(4, expectedHash).step();
        return sqlite3_changes(db_) == 1;
    }

    FailureCount failures(FailureScope scope, std::string_view key) override
    {
        std::lock_guard lock(mutex_);
        // readFailures takes no lock itself, so every caller holds mutex_ first; std::mutex is not
        // recursive.
        return readFailures(scope, key);
    }

    FailureCount recordFailure(FailureScope scope, std::string_view key, std::int64_t nowMs,
                               std::int64_t forgetBeforeMs) override
    {
        std::lock_guard lock(mutex_);
        // An immediate transaction holds the write lock from the read on, so instances
        // on the same file never lose a count.
        exec("BEGIN IMMEDIATE");
        try {
            FailureCount count = readFailures(scope, key);
            // A count continues only while its last failure is newer than forgetBeforeMs. With 3
            // failures, the last at 1000, a forgetBeforeMs of 900 gives 4 and a forgetBeforeMs of
            // 1000 gives 1. A missing row reads as {0, 0} and also starts at 1.
            count.failures = count.failures > 0 && count.lastFailureMs > forgetBeforeMs ? count.failures + 1 : 1;
            count.lastFailureMs = nowMs;
            Use use(*statements_.putFailures);
            // INSERT OR REPLACE overwrites the row keyed by (scope, key), or creates it on the
            // first failure.
            use.s.integer(1, int(scope)).blob(2, key).integer(3, count.failures).integer(4, nowMs).step();
            exec("COMMIT");
            return count;
        } catch (...) {
            // Called directly rather than through exec(), so a failing rollback cannot throw over
            // the original exception.
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

    void clearFailures(FailureScope scope, std::string_view key) override
    {
        std::lock_guard lock(mutex_);
        Use use(*statements_.clearFailures);
        // Deleting a key that has no row is not an error; nothing changes.
        use.s.integer(1, int(scope)).blob(2, key).step();
    }

    void pruneFailures(std::int64_t forgetBeforeMs) override
    {
        std::lock_guard lock(mutex_);
        Use use(*statements_.pruneFailures);
        use.s.integer(1, forgetBeforeMs).step();
    }

private:
    void exec(const char *sql)
    {
        char *error = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string why = error ? error : sqlite3_errmsg(db_);
            sqlite3_free(error);
            throw StorageError("sqlite: " + why);
        }
    }

    FailureCount readFailures(FailureScope scope, std::string_view key)
    {
        // Must run under mutex_, which each caller already holds.
        Use use(*statements_.failures);
        use.s.integer(1, int(scope)).blob(2, key);
        if (!use.s.step())
            return {};
        // Both columns are read before the guard resets the statement, because the return value is
        // built before the destructor runs.
        return {int(use.s.columnInt(0)), use.s.columnInt(1)};
    }

    void prepare()
    {
        // Each statement is compiled once here and then reused. A compile that fails throws, and
        // the constructor's catch finalizes those already made.
        auto make = [this](const char *sql) { return std::make_unique<Statement>(db_, sql); };
        statements_.hash = make("SELECT password_hash FROM kavro_phrase_backups WHERE account = ?1");
        statements_.backup = make("SELECT password_hash, content FROM kavro_phrase_backups WHERE account = ?1");
        statements_.create = make("INSERT OR IGNORE INTO kavro_phrase_backups (account, password_hash, content, "
                                  "updated_ms) VALUES (?1, ?2, ?3, ?4)");
        statements_.content = make("UPDATE kavro_phrase_backups SET content = ?1, updated_ms = ?2 "
                                   "WHERE account = ?3 AND password_hash = ?4");
        statements_.password = make("UPDATE kavro_phrase_backups SET password_hash = ?1, updated_ms = ?2 "
                                    "WHERE account = ?3 AND password_hash = ?4");
        statements_.failures =
            make("SELECT failures, last_failure_ms FROM kavro_login_failures WHERE scope = ?1 AND key = ?2");
        statements_.putFailures = make("INSERT OR REPLACE INTO kavro_login_failures (scope, key, failures, "
                                       "last_failure_ms) VALUES (?1, ?2, ?3, ?4)");
        statements_.clearFailures = make("DELETE FROM kavro_login_failures WHERE scope = ?1 AND key = ?2");
        // Matches "at or before", the same boundary recordFailure uses when it restarts a count.
        statements_.pruneFailures = make("DELETE FROM kavro_login_failures WHERE last_failure_ms <= ?1");
    }

    std::filesystem::path path_;
    sqlite3 *db_ = nullptr;
    std::mutex mutex_;
    // Held as pointers so the whole set can be finalized in one assignment before sqlite3_close.
    struct {
        std::unique_ptr<Statement> hash, backup, create, content, password, failures, putFailures, clearFailures,
            pruneFailures;
    } statements_;
};

} // namespace

std::unique_ptr<Storage> openSqliteStorage(const std::filesystem::path &file)
{
    // Throws StorageError when the file cannot be opened or set up; the connection is already
    // closed by then.
    return std::make_unique<SqliteStorage>(file);
}

} // namespace kavro::server
