/*
 * Wraps a sql::Database for the RobotData table. Open checks the file exists unless creating,
 * opens it with the password and makes sure the table exists. Append inserts in one immediate
 * transaction, and LastRowid and ReadAfter feed the index sync. Fetch reads one row through a
 * statement kept between calls. Errors land in the database's error text, which callers read after
 * a false return.
 */
#include "robot_store.h"

#include <QDir>
#include <QFileInfo>

namespace kavro::aid {

using namespace Qt::StringLiterals;

QString RobotStore::FilePath(const QString &programFolder, const QString &userName)
{
    return programFolder + u'/' + userName + u'/' + QString::fromUtf16(kRobotDataFile);
}

bool RobotStore::Open(const QString &path, const QString &password, bool create)
{
    // The kept fetch statement belongs to the previous connection, so it is dropped before that
    // connection is replaced.
    m_fetch = {};
    const bool exists = QFileInfo::exists(path);
    if (!exists && !create) {
        m_db.Close();
        m_db.setError(u"no database file"_s);
        return false;
    }
    if (!m_db.Open(path, exists ? sql::Database::Mode::ReadWrite : sql::Database::Mode::Create, password.toUtf8()))
        return false;
    if (!m_db.Exec("CREATE TABLE IF NOT EXISTS RobotData (id TEXT, DataDate TEXT, AskName TEXT, "
                   "AskMsg TEXT, ReplyName TEXT, ReplyMsg TEXT)")) {
        const QString error = m_db.error();
        m_db.Close();
        m_db.setError(error);
        return false;
    }
    return true;
}

bool RobotStore::Append(const QList<RobotRow> &rows)
{
    // IMMEDIATE takes the write lock up front, so a locked database fails here before any insert.
    if (!m_db.Exec("BEGIN IMMEDIATE"))
        return false;
    sql::Statement insert = m_db.Prepare(
        "INSERT INTO RobotData (id, DataDate, AskName, AskMsg, ReplyName, ReplyMsg) VALUES (?, ?, ?, ?, ?, ?)");
    bool ok = insert.isValid();
    for (qsizetype i = 0; ok && i < rows.size(); ++i) {
        const RobotRow &r = rows[i];
        insert.Reset();
        insert.Bind(1, r.id);
        insert.Bind(2, r.DataDate);
        insert.Bind(3, r.AskName);
        insert.Bind(4, r.AskMsg);
        insert.Bind(5, r.ReplyName);
        insert.Bind(6, r.ReplyMsg);
        insert.Step();
        ok = !insert.failed();
    }
    insert = {};
    if (ok && m_db.Exec("COMMIT"))
        return true;
    // ROLLBACK may replace the error text, so the first error is saved and set again afterwards.
    const QString error = m_db.error();
    m_db.Exec("ROLLBACK");
    m_db.setError(error);
    return false;
}

qint64 RobotStore::LastRowid()
{
    sql::Statement s = m_db.Prepare("SELECT max(rowid) FROM RobotData");
    if (!s.isValid())
        return -1;
    if (!s.Step())
        return s.failed() ? -1 : 0;
    return s.Int(0);
}

bool RobotStore::ReadAfter(qint64 rowid, const std::function<void(qint64, const QString &)> &row)
{
    sql::Statement s = m_db.Prepare("SELECT rowid, AskMsg FROM RobotData WHERE rowid > ? ORDER BY rowid");
    if (!s.isValid())
        return false;
    s.Bind(1, rowid);
    while (s.Step())
        row(s.Int(0), s.Text(1));
    return !s.failed();
}

bool RobotStore::Fetch(qint64 rowid, RobotRow &row)
{
    if (!m_fetch.isValid()) {
        m_fetch = m_db.Prepare("SELECT * FROM RobotData WHERE rowid = ?");
        if (!m_fetch.isValid())
            return false;
    }
    m_fetch.Reset();
    m_fetch.Bind(1, rowid);
    // A step that ends without failing means the rowid is gone, for instance after the file was
    // replaced, so an error text is set for the caller to report.
    if (!m_fetch.Step()) {
        if (!m_fetch.failed())
            m_db.setError(u"row not found"_s);
        return false;
    }
    row.id = m_fetch.Text(0);
    row.DataDate = m_fetch.Text(1);
    row.AskName = m_fetch.Text(2);
    row.AskMsg = m_fetch.Text(3);
    row.ReplyName = m_fetch.Text(4);
    row.ReplyMsg = m_fetch.Text(5);
    // Reset after reading so the statement keeps no read open between calls.
    m_fetch.Reset();
    return true;
}

} // namespace kavro::aid
