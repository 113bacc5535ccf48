/*
 * Thin owners of the SQLCipher build of SQLite. Database holds one connection handle and the last
 * error text. Statement holds one prepared statement and points back at its Database to report
 * step errors. Open sets flags by mode and applies the key only when the library reports a cipher
 * version. It then reads the schema, so a wrong key or damaged file fails at open. Moves hand over
 * handles and leave the source empty.
 */
#include "sqlite_db.h"

#include <sqlcipher/sqlite3.h>

#include <cstdio>
#include <utility>

// The copy of SQLCipher linked here reads these instead of the C library's own variables.
extern "C" {
__attribute__((visibility("hidden"))) FILE *kavro_sqlcipher_stdout = stdout;
__attribute__((visibility("hidden"))) FILE *kavro_sqlcipher_stderr = stderr;
}

namespace kavro::aid::sql {

using namespace Qt::StringLiterals;

namespace {

QString lastError(sqlite3 *db)
{
    // sqlite3_open_v2 leaves a null handle only when it cannot allocate one, which is reported as
    // out of memory.
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : u"out of memory"_s;
}

} // namespace

Database::Database(Database &&other) noexcept
    : m_db(std::exchange(other.m_db, nullptr))
    , m_error(std::move(other.m_error))
{
}

Database &Database::operator=(Database &&other) noexcept
{
    if (this != &other) {
        Close();
        m_db = std::exchange(other.m_db, nullptr);
        m_error = std::move(other.m_error);
    }
    return *this;
}

Database::~Database()
{
    Close();
}

void Database::Close()
{
    // sqlite3_close_v2 defers the real close while statements are unfinalized, so closing before a
    // Statement is destroyed does not fail.
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

bool Database::Open(const QString &path, Mode mode, const QByteArray &key)
{
    Close();
    m_error.clear();
    int flags = SQLITE_OPEN_NOMUTEX; // each connection is used by one thread at a time
    switch (mode) {
    case Mode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    case Mode::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case Mode::Create:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    }
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    // The handle is kept even on failure because it carries the error message; Close releases it
    // afterwards.
    m_db = db;
    if (rc != SQLITE_OK) {
        m_error = lastError(db);
        Close();
        return false;
    }
    if (!key.isEmpty()) {
        // Without the cipher the key would be ignored and the file written in the clear.
        if (CipherVersion().isEmpty()) {
            m_error = u"the database library has no cipher"_s;
            Close();
            return false;
        }
        if (sqlite3_key(m_db, key.constData(), int(key.size())) != SQLITE_OK) {
            m_error = lastError(m_db);
            Close();
            return false;
        }
    }
    // The key (or a damaged file) shows only when the first page is read.
    if (!Exec("SELECT count(*) FROM sqlite_master")) {
        const QString error = m_error;
        Close();
        m_error = error;
        return false;
    }
    return true;
}

bool Database::Exec(const char *sql)
{
    if (!m_db) {
        m_error = u"not open"_s;
        return false;
    }
    char *message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        m_error = message ? QString::fromUtf8(message) : lastError(m_db);
        sqlite3_free(message);
        return false;
    }
    return true;
}

Statement Database::Prepare(const char *sql)
{
    sqlite3_stmt *stmt = nullptr;
    if (!m_db) {
        m_error = u"not open"_s;
        return {};
    }
    if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        m_error = lastError(m_db);
        sqlite3_finalize(stmt);
        return {};
    }
    return Statement(this, stmt);
}

QString Database::CipherVersion()
{
    Statement s = Prepare("PRAGMA cipher_version");
    // An empty version means the library has no cipher, which Open checks before keying.
    if (!s.isValid() || !s.Step())
        return {};
    return s.Text(0);
}

Statement::Statement(Statement &&other) noexcept
    : m_db(other.m_db)
    , m_stmt(std::exchange(other.m_stmt, nullptr))
    , m_failed(other.m_failed)
{
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = std::exchange(other.m_stmt, nullptr);
        m_failed = other.m_failed;
    }
    return *this;
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::Bind(int index, const QString &text)
{
    if (!m_stmt)
        return;
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, needed because utf8 is released when this call
    // returns.
    sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void Statement::Bind(int index, qint64 value)
{
    if (m_stmt)
        sqlite3_bind_int64(m_stmt, index, value);
}

bool Statement::Step()
{
    if (!m_stmt) {
        m_failed = true;
        return false;
    }
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    // Done returns false without setting failed; only other codes set it and copy the connection's
    // message, which lets LastRowid and Fetch tell the end of rows from an error.
    if (rc != SQLITE_DONE) {
        m_failed = true;
        if (m_db)
            m_db->setError(lastError(m_db->handle()));
    }
    return false;
}

bool Statement::Reset()
{
    if (!m_stmt)
        return false;
    m_failed = false;
    // Bindings are cleared with the reset, so every parameter must be bound again after Reset.
    sqlite3_clear_bindings(m_stmt);
    return sqlite3_reset(m_stmt) == SQLITE_OK;
}

QString Statement::Text(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    const int bytes = sqlite3_column_bytes(m_stmt, column);
    // A NULL column gives a null QString; the length comes from column_bytes, so embedded zero
    // bytes are kept.
    return text ? QString::fromUtf8(text, bytes) : QString();
}

qint64 Statement::Int(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

QString ContainsPattern(const QString &text)
{
    QString pattern = u"%"_s;
    for (const QChar ch : text) {
        // Escapes with a backslash, so a query using the pattern must declare backslash as its
        // LIKE escape; 5%_a becomes %5\%\_a%.
        if (ch == u'%' || ch == u'_' || ch == u'\\')
            pattern += u'\\';
        pattern += ch;
    }
    pattern += u'%';
    return pattern;
}

} // namespace kavro::aid::sql
