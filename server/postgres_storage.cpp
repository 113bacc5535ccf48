/*
 * Stores phrase backups and login-failure counters in PostgreSQL through a fixed set of libpq
 * connections opened up front. The constructor connects them all and creates the tables in one
 * transaction under an advisory lock. Each public method builds a Params list, and run() leases an
 * idle connection and executes the statement with bound parameters and binary results. After
 * resetting a broken connection, run() retries the statement once. Writes are single conditional
 * statements whose affected-row count tells the caller whether they took effect.
 */
#include "postgres_storage.h"

#include <libpq-fe.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <endian.h>
#include <mutex>
#include <vector>

namespace kavro::server {

namespace {

// Several statements in one text are accepted by PQexec but not by PQexecParams, hence exec's
// simple flag.
constexpr const char *kSchema = R"sql(
CREATE TABLE IF NOT EXISTS kavro_phrase_backups (
  account bytea PRIMARY KEY,
  password_hash text NOT NULL,
  content bytea NOT NULL,
  updated_ms bigint NOT NULL);
CREATE TABLE IF NOT EXISTS kavro_login_failures (
  scope integer NOT NULL,
  key bytea NOT NULL,
  failures integer NOT NULL,
  last_failure_ms bigint NOT NULL,
  PRIMARY KEY (scope, key));
)sql";

// Instances starting together would race on CREATE TABLE; one advisory lock orders them.
constexpr const char *kSchemaLock = "SELECT pg_advisory_xact_lock(7419370113)";

struct ResultDeleter {
    // Result frees the PGresult on every path, including when exec throws after reading its
    // status.
    void operator()(PGresult *r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// Parameters of one statement. Blobs go as binary (no escaping at all), numbers and texts
// as text.
class Params {
public:
    // Format 1 sends the bytes as they are with their length, so zero bytes in a blob survive.
    Params &bytes(std::string_view v) { return add(v, 1); }
    Params &text(std::string_view v) { return add(v, 0); }
    Params &integer(std::int64_t v)
    {
        // Kept as decimal text in numbers_; values_ gets an empty placeholder and the index is
        // recorded for values().
        numbers_.push_back(std::to_string(v));
        return add(std::string_view(), 0, numbers_.size() - 1);
    }

    int count() const { return int(values_.size()); }
    // Pointers into numbers_ are taken only here, after every push_back.
    const char *const *values()
    {
        // exec and run take Params by value, so this runs on the copy and points into that copy's
        // own numbers_.
        for (size_t i = 0; i < values_.size(); ++i) {
            if (numberIndex_[i] != kNone)
                values_[i] = numbers_[numberIndex_[i]].c_str();
        }
        return values_.data();
    }
    const int *lengths() const { return lengths_.data(); }
    const int *formats() const { return formats_.data(); }

private:
    static constexpr size_t kNone = size_t(-1);
    Params &add(std::string_view v, int format, size_t numberIndex = kNone)
    {
        // libpq takes a null pointer as SQL NULL; an empty value must not become one.
        values_.push_back(v.data() ? v.data() : "");
        lengths_.push_back(int(v.size()));
        formats_.push_back(format);
        numberIndex_.push_back(numberIndex);
        return *this;
    }
    std::vector<const char *> values_;
    std::vector<int> lengths_, formats_;
    std::vector<size_t> numberIndex_;
    std::vector<std::string> numbers_;
};

std::string errorText(PGconn *conn)
{
    std::string text = PQerrorMessage(conn);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::string value(const PGresult *r, int row, int column)
{
    // The explicit length keeps binary values whole, zero bytes included.
    return std::string(PQgetvalue(r, row, column), size_t(PQgetlength(r, row, column)));
}

// Results come in binary form: integers big-endian.
std::int64_t int8Value(const PGresult *r, int row, int column)
{
    std::uint64_t v = 0;
    // Only eight-byte integers are accepted, which is why the queries cast failures to int8.
    if (PQgetlength(r, row, column) != 8)
        throw StorageError("postgres: unexpected integer width");
    std::memcpy(&v, PQgetvalue(r, row, column), 8);
    return std::int64_t(be64toh(v));
}

std::int64_t affected(const PGresult *r)
{
    // PQcmdTuples gives the row count of INSERT, UPDATE or DELETE as text; strtoll turns an empty
    // string into 0.
    return std::strtoll(PQcmdTuples(const_cast<PGresult *>(r)), nullptr, 10);
}

class PostgresStorage final : public Storage {
public:
    PostgresStorage(const std::string &conninfo, int connections) : conninfo_(conninfo)
    {
        try {
            // At least one connection is opened, even when asked for zero or fewer.
            for (int i = 0; i < std::max(1, connections); ++i)
                all_.push_back(connect());
            idle_ = all_;
            Lease lease(*this);
            exec(lease.conn, "BEGIN", Params());
            try {
                // pg_advisory_xact_lock holds until COMMIT or ROLLBACK, so a second instance waits
                // here until the first has created the tables.
                exec(lease.conn, kSchemaLock, Params());
                exec(lease.conn, kSchema, Params(), /*simple=*/true);
                exec(lease.conn, "COMMIT", Params());
            } catch (...) {
                // The ROLLBACK result is discarded; the first error is the one rethrown.
                Result(PQexec(lease.conn, "ROLLBACK"));
                throw;
            }
        } catch (...) {
            // all_ holds every connection opened before the failure, and the lease has already
            // been given back as the exception left its scope.
            for (PGconn *c : all_)
                PQfinish(c);
            throw;
        }
    }

    ~PostgresStorage() override
    {
        for (PGconn *c : all_)
            PQfinish(c);
    }

    std::string describe() const override { return "postgres (" + std::to_string(all_.size()) + " connections)"; }

    std::optional<std::string> passwordHash(std::string_view account) override
    {
        Result r = run("SELECT password_hash FROM kavro_phrase_backups WHERE account = $1",
                       Params().bytes(account));
        if (PQntuples(r.get()) == 0)
            return std::nullopt;
        return value(r.get(), 0, 0);
    }

    std::optional<StoredBackup> backup(std::string_view account) override
    {
        Result r = run("SELECT password_hash, content FROM kavro_phrase_backups WHERE account = $1",
                       Params().bytes(account));
        if (PQntuples(r.get()) == 0)
            return std::nullopt;
        return StoredBackup{value(r.get(), 0, 0), value(r.get(), 0, 1)};
    }

    bool createAccount(std::string_view account, std::string_view hash, std::string_view content,
                       std::int64_t nowMs) override
    {
        // An existing account makes DO NOTHING affect 0 rows, so of two instances creating the
        // same account only one gets true.
        Result r = run("INSERT INTO kavro_phrase_backups (account, password_hash, content, updated_ms) "
                       "VALUES ($1, $2, $3, $4) ON CONFLICT (account) DO NOTHING",
                       Params().bytes(account).text(hash).bytes(content).integer(nowMs));
        return affected(r.get()) == 1;
    }

    bool replaceContent(std::string_view account, std::string_view expectedHash, std::string_view content,
                        std::int64_t nowMs) override
    {
        // Content changes only while the stored hash is still the one the caller checked; a
        // password changed meanwhile, or a missing account, affects no row and gives false.
        Result r = run("UPDATE kavro_phrase_backups SET content = $1, updated_ms = $2 "
                       "WHERE account = $3 AND password_hash = $4",
                       Params().bytes(content).integer(nowMs).bytes(account).text(expectedHash));
        return affected(r.get()) == 1;
    }

    bool replacePassword(std::string_view account, std::string_view expectedHash, std::string_view newHash,
                         std::int64_t nowMs) override
    {
        Result r = run("UPDATE kavro_phrase_backups SET password_hash = $1, updated_ms = $2 "
                       "WHERE account = $3 AND password_hash = $4",
                       Params().text(newHash).integer(nowMs).bytes(account).text(expectedHash));
        return affected(r.get()) == 1;
    }

    FailureCount failures(FailureScope scope, std::string_view key) override
    {
        Result r = run("SELECT failures::int8, last_failure_ms FROM kavro_login_failures "
                       "WHERE scope = $1 AND key = $2",
                       Params().integer(int(scope)).bytes(key));
        // No row gives a default FailureCount.
        if (PQntuples(r.get()) == 0)
            return {};
        return {int(int8Value(r.get(), 0, 0)), int8Value(r.get(), 0, 1)};
    }

    FailureCount recordFailure(FailureScope scope, std::string_view key, std::int64_t nowMs,
                               std::int64_t forgetBeforeMs) override
    {
        // One statement: instances counting the same key at once each add their own.
        Result r = run("INSERT INTO kavro_login_failures AS f (scope, key, failures, last_failure_ms) "
                       "VALUES ($1, $2, 1, $3) ON CONFLICT (scope, key) DO UPDATE SET "
                       "failures = CASE WHEN f.last_failure_ms <= $4 THEN 1 ELSE f.failures + 1 END, "
                       "last_failure_ms = $3 RETURNING failures::int8, last_failure_ms",
                       Params().integer(int(scope)).bytes(key).integer(nowMs).integer(forgetBeforeMs));
        // Example: a last failure at 1000 with forgetBeforeMs 5000 restarts the count at 1; with
        // forgetBeforeMs 500 it becomes failures + 1. RETURNING yields the row as written.
        return {int(int8Value(r.get(), 0, 0)), int8Value(r.get(), 0, 1)};
    }

    void clearFailures(FailureScope scope, std::string_view key) override
    {
        run("DELETE FROM kavro_login_failures WHERE scope = $1 AND key = $2",
            Params().integer(int(scope)).bytes(key));
    }

    void pruneFailures(std::int64_t forgetBeforeMs) override
    {
        // Uses the same at-or-before test that recordFailure uses to restart a count.
        run("DELETE FROM kavro_login_failures WHERE last_failure_ms <= $1", Params().integer(forgetBeforeMs));
    }

private:
    // One connection per statement at a time; libpq connections are not shared.
    struct Lease {
        explicit Lease(PostgresStorage &s) : s(s)
        {
            std::unique_lock lock(s.mutex_);
            // Waits without limit for a returned connection; at most all_.size() statements run at
            // once.
            s.available_.wait(lock, [&] { return !s.idle_.empty(); });
            conn = s.idle_.back();
            s.idle_.pop_back();
        }
        ~Lease()
        {
            {
                std::lock_guard lock(s.mutex_);
                // The lease is destroyed on every path, exceptions included, so a connection
                // always returns to idle_.
                s.idle_.push_back(conn);
            }
            s.available_.notify_one();
        }
        PostgresStorage &s;
        PGconn *conn;
    };

    PGconn *connect()
    {
        // PQconnectdb returns an object even on failure, which must still be finished, so the
        // message is read first.
        PGconn *conn = PQconnectdb(conninfo_.c_str());
        if (PQstatus(conn) != CONNECTION_OK) {
            const std::string why = errorText(conn);
            PQfinish(conn);
            throw StorageError("cannot connect to PostgreSQL: " + why);
        }
        // Notices ("relation ... already exists, skipping") are no errors and would
        // otherwise land in the request log.
        PQsetNoticeProcessor(conn, [](void *, const char *) {}, nullptr);
        return conn;
    }

    static Result exec(PGconn *conn, const char *sql, Params params, bool simple = false)
    {
        // resultFormat 1 asks for binary results, as value() and int8Value() expect; with no
        // parameter types the server infers each one from the statement.
        Result r(simple ? PQexec(conn, sql)
                        : PQexecParams(conn, sql, params.count(), nullptr, params.values(), params.lengths(),
                                       params.formats(), /*resultFormat=*/1));
        const ExecStatusType status = PQresultStatus(r.get());
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throw StorageError("postgres: " + errorText(conn));
        return r;
    }

    // A connection that broke (server restarted, network cut) is reset once and the
    // statement tried again. Repeating one that did run is harmless: the conditional
    // updates and the insert that ignores a conflict give the same end state, and a
    // failure counted twice only lengthens a delay.
    Result run(const char *sql, Params params)
    {
        Lease lease(*this);
        try {
            return exec(lease.conn, sql, params);
        } catch (const StorageError &) {
            // A connection still in order means the statement itself failed, so a retry would not
            // help.
            if (PQstatus(lease.conn) == CONNECTION_OK)
                throw;
        }
        // PQreset reconnects with the same parameters; the connection stays in the pool either
        // way.
        PQreset(lease.conn);
        if (PQstatus(lease.conn) != CONNECTION_OK)
            throw StorageError("postgres: connection lost: " + errorText(lease.conn));
        // A second failure propagates without further retry.
        return exec(lease.conn, sql, params);
    }

    std::string conninfo_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<PGconn *> idle_;
    std::vector<PGconn *> all_;
};

} // namespace

std::unique_ptr<Storage> openPostgresStorage(const std::string &conninfo, int connections)
{
    // Throws StorageError when any connection or the schema step fails.
    return std::make_unique<PostgresStorage>(conninfo, connections);
}

} // namespace kavro::server
