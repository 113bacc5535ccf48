#pragma once
// The robot's search index over the learned questions, kept in memory beside the table: for
// every dictionary word, the rows whose question holds it. The robot asks only for words of
// the dictionary (the cut makes no others), so the lists answer the LIKE condition exactly:
// a row holds the word when its question does with ASCII letters in either case, as LIKE
// compares; scores look at the exact case, which differs only for words with letters.
#include "aid/robot_rank.h"
#include "aid/word_dictionary.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <unordered_map>
#include <vector>

namespace kavro::aid {

class RobotIndex {
public:
    explicit RobotIndex(std::shared_ptr<const WordDictionary> dictionary);

    const std::shared_ptr<const WordDictionary> &dictionary() const { return m_dictionary; }

    // Rows come in table order; the entry is the row's position in that order.
    void Add(qint64 rowid, const QString &askMsg);
    uint32_t size() const { return uint32_t(m_rowids.size()); }
    qint64 rowid(uint32_t entry) const { return m_rowids[entry]; }
    qint64 lastRowid() const { return m_rowids.empty() ? 0 : m_rowids.back(); }

    // Every row whose question holds one of the words (LIKE '%word%' for any of them), in
    // table order, each with its RobotScore. Words must be words of the dictionary.
    std::vector<RobotCandidate> Candidates(const QStringList &words) const;

private:
    using Postings = std::vector<uint32_t>;
    static void addTo(Postings &list, uint32_t entry);

    std::shared_ptr<const WordDictionary> m_dictionary;
    std::vector<qint64> m_rowids;
    std::vector<Postings> m_folded;                  // per folded word
    std::unordered_map<int32_t, Postings> m_lettered; // exact case, words with letters only
    // Work space of a search, stamped so it needs no clearing.
    mutable std::vector<uint32_t> m_stamp;
    mutable std::vector<int32_t> m_score;
    mutable uint32_t m_generation = 0;
};

} // namespace kavro::aid
