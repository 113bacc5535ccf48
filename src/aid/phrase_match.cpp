/*
 * Ranks phrases against the typed text using the prebuilt index. The index's rarest matching pair
 * narrows the candidates, containment is verified, and up to kStrongMatchLimit strong matches are
 * kept. Then character and pair weights are added to the phrase-text fields of entries before the
 * cutoff, and strong scores override those sums. Entries scoring above the typed length go through
 * Best, which keeps the top kShown in rank order. MatchPhrases writes the ranked hits into the
 * suggestion rows, or shows the tip when there are none.
 */
#include "phrase_match.h"

#include "aid/clean_text.h"
#include "aid/phrase_index.h"
#include "aid/phrase_table.h"
#include "aid/suggestion_rows.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <vector>

namespace kavro::aid {

namespace {

constexpr int kShown = SuggestionRows::kCount;

// The best rows so far; offered in entry order, so a later entry never passes an equal one.
class Best {
public:
    // The walk back passes only strictly lower scores, so an equal score stops it and the earlier
    // entry stays ahead. When full, the last hit is shifted out. For example, with scores [12000,
    // 10000, 5], offering 10000 inserts it at slot 2, after the existing 10000.
    void offer(uint32_t entry, int score)
    {
        int at = m_count;
        while (at > 0 && score > m_hits[at - 1].score)
            --at;
        // An insertion point past the last slot means the offer ranks below every kept hit.
        if (at >= kShown)
            return;
        const int last = std::min(m_count, kShown - 1);
        for (int i = last; i > at; --i)
            m_hits[i] = m_hits[i - 1];
        m_hits[at] = PhraseHit{entry, score};
        m_count = std::min(m_count + 1, kShown);
    }
    QList<PhraseHit> hits() const { return QList<PhraseHit>(m_hits.begin(), m_hits.begin() + m_count); }

private:
    std::array<PhraseHit, kShown> m_hits{};
    int m_count = 0;
};

// Empty typed text: the empty text is in every non-empty text and in no empty one.
QList<PhraseHit> rankEmpty(const PhraseIndex &index)
{
    Best best;
    int strong = 0;
    for (uint32_t e = 0; e < index.size() && strong < kStrongMatchLimit; ++e) {
        const uint32_t f = PhraseIndex::TextField(e);
        int score = 0;
        if (!index.field(f).isEmpty())
            score = kTextMatch;
        // A non-empty description overrides the text score, matching the description-first weight
        // of strong matches.
        if (!index.field(f + 1).isEmpty())
            score = kDescriptionMatch;
        if (score) {
            best.offer(e, score);
            ++strong;
        }
    }
    return best.hits();
}

struct Weighted {
    uint32_t key;
    int weight;
};

// A linear search is enough because the lists hold only the distinct characters and pairs of one
// typed text.
void addWeight(QVarLengthArray<Weighted, 16> &list, uint32_t key, int weight)
{
    for (Weighted &w : list) {
        if (w.key == key) {
            w.weight += weight;
            return;
        }
    }
    list.append(Weighted{key, weight});
}

} // namespace

QList<PhraseHit> RankPhrases(const PhraseTable &table, const QString &typed)
{
    const PhraseIndex &index = table.index();
    const QString find = CleanText(typed, CleanMode::Match);
    const qsizetype length = find.size();
    // CleanText can empty a non-empty typed text, which then ranks like empty input.
    if (length == 0)
        return rankEmpty(index);
    const char16_t *f = reinterpret_cast<const char16_t *>(find.utf16());

    // Strong matches: every field holding the text holds its rarest pair of characters (or
    // its one character), so only those fields need a look.
    std::span<const uint32_t> candidates;
    // With one or two characters, being in the list already proves the field holds the whole text,
    // so no containment check is needed.
    bool exact = length <= 2;
    if (length == 1) {
        candidates = index.FieldsWith(f[0]);
    } else {
        candidates = index.FieldsWith(f[0], f[1]);
        // Once a pair has no fields, no field can hold the text, so the search stops.
        for (qsizetype p = 1; p + 1 < length && !candidates.empty(); ++p) {
            const auto fields = index.FieldsWith(f[p], f[p + 1]);
            if (fields.size() < candidates.size())
                candidates = fields;
        }
    }
    struct Strong {
        uint32_t entry;
        int score;
    };
    QVarLengthArray<Strong, kStrongMatchLimit> strong;
    // Candidates ascend by field, so an entry's text field 2e and description field 2e + 1 arrive
    // together. This lets the description raise the last entry's score even after the limit is
    // reached.
    for (const uint32_t field : candidates) {
        const uint32_t e = PhraseIndex::EntryOf(field);
        const bool sameEntry = !strong.isEmpty() && strong.back().entry == e;
        if (strong.size() == kStrongMatchLimit && !sameEntry)
            break;
        if (!exact && !index.field(field).contains(QStringView(find)))
            continue;
        const int score = PhraseIndex::IsDescription(field) ? kDescriptionMatch : kTextMatch;
        if (sameEntry)
            strong.back().score = std::max(strong.back().score, score);
        else
            strong.append(Strong{e, score});
    }
    // The scan of the work list ends at the eighth strong match: later entries score 0.
    const uint32_t end = strong.size() == kStrongMatchLimit ? strong.back().entry + 1 : index.size();

    // Character scores, gathered per distinct character and pair of the typed text.
    QVarLengthArray<Weighted, 16> chars;
    QVarLengthArray<Weighted, 16> pairs;
    // For example, "ab" gives 'a' 1, 'b' 1 + 3 = 4 and the pair "ab" 3. A text holding only 'b'
    // scores 4 > 2 and is shown, while one holding only 'a' scores 1 and is not.
    for (qsizetype p = 0; p < length; ++p) {
        addWeight(chars, f[p], 1);
        if (p + 1 < length)
            addWeight(pairs, (uint32_t(f[p]) << 16) | f[p + 1], 3);
        else
            addWeight(chars, f[p], 3);
    }
    // Only entries before the cutoff get a score. Field lists ascend, so accumulate can stop at
    // the first entry past it.
    std::vector<int> score(end, 0);
    auto accumulate = [&](std::span<const uint32_t> fields, int weight) {
        for (const uint32_t field : fields) {
            const uint32_t e = PhraseIndex::EntryOf(field);
            if (e >= end)
                break;
            // Description fields add nothing to character scores.
            if (!PhraseIndex::IsDescription(field))
                score[e] += weight;
        }
    };
    for (const Weighted &w : chars)
        accumulate(index.FieldsWith(char16_t(w.key)), w.weight);
    for (const Weighted &w : pairs)
        accumulate(index.FieldsWith(char16_t(w.key >> 16), char16_t(w.key & 0xFFFF)), w.weight);
    // A strong match's score replaces whatever its characters added.
    for (const Strong &s : strong)
        score[s.entry] = s.score;

    Best best;
    for (uint32_t e = 0; e < end; ++e) {
        if (score[e] > length)
            best.offer(e, score[e]);
    }
    return best.hits();
}

void MatchPhrases(SuggestionRows &rows, const PhraseTable &table, bool phrasesLoaded,
                  const QString &typed)
{
    // Before any phrase was loaded, the rows are left exactly as they are, not even hidden.
    if (!phrasesLoaded)
        return;
    rows.HideAll();
    if (typed.isEmpty())
        return;
    const QList<PhraseHit> hits = RankPhrases(table, typed);
    const QString keyword = CleanText(typed, CleanMode::Highlight);
    // MsghotMax ends as the index of the last filled row, and the pre-increment fills rows 0, 1, 2
    // and so on in rank order.
    rows.MsghotMax = -1;
    for (const PhraseHit &hit : hits) {
        const Phrase &phrase = table.at(hit.entry);
        rows.Fill(++rows.MsghotMax, false, phrase.description, phrase.text, keyword);
    }
    if (rows.MsghotMax == -1)
        rows.ShowTip(QString::fromUtf16(kNoPhraseTip));
    rows.MsghotKeyIndex = -1;
}

} // namespace kavro::aid
