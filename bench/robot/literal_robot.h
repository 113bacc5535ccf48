#pragma once
// The answer robot done the plain way, step by step as its rules read: the question cut by
// asking the dictionary table for one piece at a time, the learned pairs fetched with one
// LIKE condition over the whole table (rows in table order), every row scored, and the
// whole list put in order by the recursive quicksort. The benchmark's baseline and the
// tests' oracle. Values are bound and the LIKE wildcards escaped, as in the product.
#include "aid/clean_text.h"
#include "aid/robot_store.h"
#include "aid/sqlite_db.h"

#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

namespace kavro::aid::literal {

// Forward longest match, 5 down to 2 characters, one query per piece.
inline QStringList CutWordsByQuery(sql::Database &dictionary, const QString &question)
{
    const QString q = CleanText(question, CleanMode::Match);
    QStringList words;
    qsizetype start = 0;
    while (start < q.size()) {
        qsizetype length = std::min<qsizetype>(5, q.size() - start);
        bool found = false;
        while (length >= 2) {
            const QString piece = q.mid(start, length);
            // Each piece opens and closes its own query.
            sql::Statement s = dictionary.Prepare("SELECT * FROM ChineseWord WHERE Word = ?");
            s.Bind(1, piece);
            if (s.Step()) {
                words.append(piece);
                start += length;
                found = true;
                break;
            }
            --length;
        }
        if (!found)
            ++start;
    }
    return words;
}

inline void QuickSortLiterally(std::vector<RobotRow> &list, qsizetype lo, qsizetype hi)
{
    const int32_t pivot = list[size_t((lo + hi) / 2)].score;
    qsizetype i = lo;
    qsizetype j = hi;
    while (i <= j) {
        while (list[size_t(i)].score > pivot)
            ++i;
        while (pivot > list[size_t(j)].score)
            --j;
        if (i <= j) {
            std::swap(list[size_t(i)], list[size_t(j)]);
            ++i;
            --j;
        }
    }
    if (lo < j)
        QuickSortLiterally(list, lo, j);
    if (i < hi)
        QuickSortLiterally(list, i, hi);
}

struct LiteralResult {
    std::vector<RobotRow> rows; // every candidate, in the quicksort's order
    bool ok = true;
};

// Every pair whose AskMsg holds any word (LIKE), in table order, scored and sorted.
inline LiteralResult SearchLiterally(sql::Database &robotData, const QStringList &words)
{
    LiteralResult result;
    if (words.isEmpty())
        return result;
    QByteArray sql = "SELECT * FROM RobotData WHERE ";
    for (qsizetype k = 0; k < words.size(); ++k) {
        if (k)
            sql += " OR ";
        sql += "AskMsg LIKE ? ESCAPE '\\'";
    }
    sql::Statement s = robotData.Prepare(sql.constData());
    if (!s.isValid()) {
        result.ok = false;
        return result;
    }
    for (qsizetype k = 0; k < words.size(); ++k)
        s.Bind(int(k + 1), sql::ContainsPattern(words[k]));
    while (s.Step()) {
        RobotRow row{s.Text(0), s.Text(1), s.Text(2), s.Text(3), s.Text(4), s.Text(5), 0};
        for (const QString &w : words) {
            if (row.AskMsg.contains(w))
                row.score += int32_t(w.size());
        }
        result.rows.push_back(std::move(row));
    }
    result.ok = !s.failed();
    if (!result.rows.empty())
        QuickSortLiterally(result.rows, 0, qsizetype(result.rows.size()) - 1);
    return result;
}

} // namespace kavro::aid::literal
