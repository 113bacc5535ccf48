/*
 * Builds and queries the robot's inverted index. Add gives each row the next entry number and
 * posts it under every folded dictionary word in its question. For spans flagged as having
 * letters, it also posts under the exact-case word. Candidates marks every entry in the folded
 * lists of the question's words with the current stamp and adds each word's weight for entries in
 * its exact list. It returns the marked entries in table order.
 */
#include "robot_index.h"

#include <algorithm>

namespace kavro::aid {

RobotIndex::RobotIndex(std::shared_ptr<const WordDictionary> dictionary)
    : m_dictionary(std::move(dictionary))
    , m_folded(m_dictionary ? m_dictionary->foldedSize() : 0)
{
}

// Entries arrive in increasing order, so a repeat of the same row can only be the last element; a
// word found twice in one question is listed once.
void RobotIndex::addTo(Postings &list, uint32_t entry)
{
    if (list.empty() || list.back() != entry)
        list.push_back(entry);
}

void RobotIndex::Add(qint64 rowid, const QString &askMsg)
{
    const auto entry = uint32_t(m_rowids.size());
    m_rowids.push_back(rowid);
    if (!m_dictionary)
        return;
    const WordDictionary &dict = *m_dictionary;
    const auto *text = reinterpret_cast<const char16_t *>(askMsg.utf16());
    const int n = int(askMsg.size());
    for (int p = 0; p + WordDictionary::kShortest <= n; ++p) {
        bool letters = false;
        const int longest = dict.LongestFoldedFrom(text[p], text[p + 1]);
        for (int length = 1; length <= longest && p + length <= n; ++length) {
            const char16_t c = text[p + length - 1];
            // letters becomes true once any character so far folds to another or is an ASCII
            // capital, and stays true for longer spans from the same start; only such spans get an
            // exact-case lookup.
            letters = letters || FoldLetter(c) != c || (c >= u'A' && c <= u'Z');
            if (length < WordDictionary::kShortest)
                continue;
            const int32_t folded = dict.FindFolded(text + p, length);
            if (folded < 0)
                continue;
            addTo(m_folded[size_t(folded)], entry);
            if (letters) {
                const int32_t word = dict.Find(text + p, length);
                if (word >= 0)
                    addTo(m_lettered[word], entry);
            }
        }
    }
}

std::vector<RobotCandidate> RobotIndex::Candidates(const QStringList &words) const
{
    std::vector<RobotCandidate> out;
    if (!m_dictionary || m_rowids.empty())
        return out;
    const WordDictionary &dict = *m_dictionary;

    // Each distinct word once, weighted by its length times its repeats.
    struct Weighted {
        int32_t word;
        int32_t weight;
    };
    std::vector<Weighted> weighted;
    for (const QString &w : words) {
        // Words not in the dictionary are dropped and repeats add their length again; words ab,
        // ab, c give ab a weight of 4 and c a weight of 1.
        const int32_t id = dict.Find(reinterpret_cast<const char16_t *>(w.utf16()), int(w.size()));
        if (id < 0)
            continue;
        auto it = std::find_if(weighted.begin(), weighted.end(), [id](const Weighted &x) { return x.word == id; });
        if (it == weighted.end())
            weighted.push_back(Weighted{id, int32_t(w.size())});
        else
            it->weight += int32_t(w.size());
    }

    // The work arrays grow with the index and never shrink; new slots start at stamp 0, which no
    // live generation uses.
    if (m_stamp.size() < m_rowids.size()) {
        m_stamp.resize(m_rowids.size(), 0);
        m_score.resize(m_rowids.size(), 0);
    }
    // When the counter wraps to 0 every stamp is cleared and counting restarts at 1, so a stale
    // stamp can never equal the current one.
    if (++m_generation == 0) {
        std::fill(m_stamp.begin(), m_stamp.end(), 0);
        m_generation = 1;
    }
    const uint32_t stamp = m_generation;

    std::vector<uint32_t> entries;
    for (const Weighted &w : weighted) {
        for (const uint32_t e : m_folded[size_t(dict.FoldedOf(w.word))]) {
            if (m_stamp[e] != stamp) {
                m_stamp[e] = stamp;
                m_score[e] = 0;
                entries.push_back(e);
            }
        }
    }
    static const Postings none;
    for (const Weighted &w : weighted) {
        // For a word with letters only its exact-case list scores, possibly none, so a row
        // matching it only in another case is still a candidate but gains 0 from that word.
        const Postings *exact = &m_folded[size_t(dict.FoldedOf(w.word))];
        if (dict.HasLetters(w.word)) {
            const auto it = m_lettered.find(w.word);
            exact = it == m_lettered.end() ? &none : &it->second;
        }
        for (const uint32_t e : *exact)
            m_score[e] += w.weight;
    }

    // Table order: a sort for few rows, a pass over the stamps for many.
    if (weighted.size() > 1) {
        // Sorting pays when candidates are under a sixteenth of the rows: 50 of 1000 rows are
        // sorted, 100 of 1000 come from a scan of all stamps.
        if (entries.size() * 16 < m_rowids.size()) {
            std::sort(entries.begin(), entries.end());
        } else {
            entries.clear();
            for (uint32_t e = 0; e < uint32_t(m_rowids.size()); ++e) {
                if (m_stamp[e] == stamp)
                    entries.push_back(e);
            }
        }
    }
    out.reserve(entries.size());
    for (const uint32_t e : entries)
        out.push_back(RobotCandidate{e, m_score[e]});
    return out;
}

} // namespace kavro::aid
