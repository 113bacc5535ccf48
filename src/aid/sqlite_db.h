#pragma once
// A small owner of SQLCipher connections and statements. SQLCipher is linked into this
// library with its symbols kept private, so another SQLite in the process (the browser
// engine's, Qt SQL's) never answers these calls; Open checks that the cipher is there.
#include <QByteArray>
#include <QString>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace kavro::aid::sql {

class Statement;

class Database {
public:
    enum class Mode { ReadOnly, ReadWrite, Create };

    Database() = default;
    Database(Database &&) noexcept;
    Database &operator=(Database &&) noexcept;
    ~Database();

    // Opens the file. A non-empty key encrypts it (and must be the key it was written
    // with); with an empty key the file is a plain one. False with error() set when the
    // file cannot be opened, is not a database, or the key is wrong.
    bool Open(const QString &path, Mode mode, const QByteArray &key = {});
    void Close();
    bool isOpen() const { return m_db != nullptr; }

    // Runs statements without results; false with error() set on failure.
    bool Exec(const char *sql);
    Statement Prepare(const char *sql);

    // The cipher library's version, empty when the SQLite answering is a plain one.
    QString CipherVersion();

    const QString &error() const { return m_error; }
    void setError(const QString &error) { m_error = error; }
    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
    QString m_error;
};

class Statement {
public:
    Statement() = default;
    Statement(Database *db, sqlite3_stmt *stmt) : m_db(db), m_stmt(stmt) {}
    Statement(Statement &&) noexcept;
    Statement &operator=(Statement &&) noexcept;
    ~Statement();

    bool isValid() const { return m_stmt != nullptr; }

    // Values are bound, never written into the SQL text. Indexes start at 1.
    void Bind(int index, const QString &text);
    void Bind(int index, qint64 value);
    // True while there is a row; false at the end or on an error (error() tells).
    bool Step();
    bool Reset();
    bool failed() const { return m_failed; }

    QString Text(int column) const;
    qint64 Int(int column) const;

private:
    Database *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    bool m_failed = false;
};

// The LIKE pattern "%text%" with "%", "_" and the escape character "\" escaped; use it with
// "LIKE ? ESCAPE '\'".
QString ContainsPattern(const QString &text);

} // namespace kavro::aid::sql
