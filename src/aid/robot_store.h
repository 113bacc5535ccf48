#pragma once
// The account's learned-answer database RobotData.db: one table RobotData of six long-text
// columns (id, DataDate, AskName, AskMsg, ReplyName, ReplyMsg, in this order), encrypted with
// the RobotDataPassword setting. Rows are only ever appended, so table order is rowid order.
#include "aid/sqlite_db.h"

#include <QList>
#include <QString>

#include <functional>

namespace kavro::aid {

struct RobotRow {
    QString id;
    QString DataDate;
    QString AskName;
    QString AskMsg;
    QString ReplyName;
    QString ReplyMsg;
    int32_t score = 0;
    friend bool operator==(const RobotRow &, const RobotRow &) = default;
};

inline constexpr char16_t kRobotDataFile[] = u"RobotData.db";

class RobotStore {
public:
    // program folder + "/" + account folder + "/RobotData.db"
    static QString FilePath(const QString &programFolder, const QString &userName);

    // Opens the file with the password; Create also makes the file and its table when the
    // file does not exist yet. False with error() set otherwise (wrong password included).
    bool Open(const QString &path, const QString &password, bool create);
    void Close()
    {
        m_fetch = {};
        m_db.Close();
    }
    bool isOpen() const { return m_db.isOpen(); }
    const QString &error() const { return m_db.error(); }

    // Appends the rows in one transaction: all of them or none.
    bool Append(const QList<RobotRow> &rows);
    // The highest rowid, 0 for an empty table; -1 on an error.
    qint64 LastRowid();
    // Calls back with every row after the given rowid, in table order: (rowid, AskMsg).
    bool ReadAfter(qint64 rowid, const std::function<void(qint64, const QString &)> &row);
    // The row with this rowid, its six columns read by position.
    bool Fetch(qint64 rowid, RobotRow &row);

    sql::Database &database() { return m_db; }

private:
    sql::Database m_db;
    sql::Statement m_fetch;
};

} // namespace kavro::aid
