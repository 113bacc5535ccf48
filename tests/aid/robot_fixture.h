#pragma once
// A program folder in a temporary directory with a small word dictionary and an account's
// learned-answer database, and the plain search of the robot's rules to compare with.
#include "aid/robot.h"
#include "aid/robot_store.h"
#include "aid/sqlite_db.h"
#include "literal_robot.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kavro::test {

inline constexpr char16_t kPassword[] = u"qomri";

// Writes a dictionary file with these words; true when written.
inline bool WriteDictionary(const QString &path, const QStringList &words)
{
    aid::sql::Database db;
    if (!db.Open(path, aid::sql::Database::Mode::Create))
        return false;
    if (!db.Exec("PRAGMA synchronous=OFF; BEGIN; CREATE TABLE ChineseWord (Word TEXT)"))
        return false;
    aid::sql::Statement insert = db.Prepare("INSERT INTO ChineseWord (Word) VALUES (?)");
    for (const QString &w : words) {
        insert.Reset();
        insert.Bind(1, w);
        insert.Step();
        if (insert.failed())
            return false;
    }
    insert = {};
    return db.Exec("COMMIT");
}

// A learned pair with only what the search looks at.
inline aid::RobotRow Pair(const QString &ask, const QString &reply)
{
    static int counter = 0;
    return aid::RobotRow{QString::number(++counter), QStringLiteral("2024-05-01"), QStringLiteral("买家"), ask,
                         QStringLiteral("店铺:客服"), reply, 0};
}

class RobotFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Library")));
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("shop")));
    }

    QString dictionaryPath() const { return folder.path() + QStringLiteral("/Library/Word.db"); }
    QString databasePath() const { return aid::RobotStore::FilePath(folder.path(), QStringLiteral("shop")); }
    aid::RobotPaths paths() const { return {databasePath(), dictionaryPath(), QString::fromUtf16(kPassword)}; }

    void dictionary(const QStringList &words) { ASSERT_TRUE(WriteDictionary(dictionaryPath(), words)); }

    // Appends through a connection of its own, as another window would.
    void learn(const QList<aid::RobotRow> &rows)
    {
        aid::RobotStore store;
        ASSERT_TRUE(store.Open(databasePath(), QString::fromUtf16(kPassword), true)) << store.error().toStdString();
        ASSERT_TRUE(store.Append(rows)) << store.error().toStdString();
    }

    // The plain search's eight best rows, with the words it cut.
    std::pair<QStringList, QList<aid::RobotRow>> literalTop(const QString &question)
    {
        // Kept open: deriving the key at every open would make the tests slow.
        if (!dict.isOpen()) {
            EXPECT_TRUE(dict.Open(dictionaryPath(), aid::sql::Database::Mode::ReadOnly));
        }
        const QStringList words = aid::literal::CutWordsByQuery(dict, question);
        if (!data.isOpen()) {
            EXPECT_TRUE(data.Open(databasePath(), aid::sql::Database::Mode::ReadOnly,
                                  QString::fromUtf16(kPassword).toUtf8()));
        }
        const aid::literal::LiteralResult all = aid::literal::SearchLiterally(data, words);
        EXPECT_TRUE(all.ok);
        QList<aid::RobotRow> top;
        for (size_t k = 0; k < all.rows.size() && k < 8; ++k)
            top.append(all.rows[k]);
        return {words, top};
    }

    QTemporaryDir folder;
    aid::sql::Database dict;
    aid::sql::Database data;
};

} // namespace kavro::test
