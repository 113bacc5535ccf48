#pragma once
// Phrase ranking done the plain way: every phrase cleaned and searched character by character
// on every keystroke, then a stable sort. The benchmark's baseline and the tests' oracle.
#include "aid/clean_text.h"
#include "aid/phrase_match.h"
#include "aid/phrase_table.h"

#include <algorithm>
#include <vector>

namespace kavro::aid::literal {

// Nothing occurs in an empty text; the empty text occurs in any other.
inline bool OccursIn(const QString &needle, const QString &haystack)
{
    return !haystack.isEmpty() && haystack.contains(needle);
}

inline QList<PhraseHit> RankPhrasesLiterally(const QList<Phrase> &entries, const QString &typed)
{
    const QString find = CleanText(typed, CleanMode::Match);
    const qsizetype length = find.size();
    std::vector<PhraseHit> work;
    work.reserve(size_t(entries.size()));
    for (qsizetype j = 0; j < entries.size(); ++j)
        work.push_back(PhraseHit{j, 0});

    int strong = 0;
    for (PhraseHit &w : work) {
        const QString text = CleanText(entries[w.entry].text, CleanMode::Match);
        const QString description = CleanText(entries[w.entry].description, CleanMode::Match);
        if (OccursIn(find, description) || OccursIn(find, text)) {
            if (OccursIn(find, text))
                w.score = kTextMatch;
            if (OccursIn(find, description))
                w.score = kDescriptionMatch;
            if (++strong == kStrongMatchLimit)
                break;
        } else {
            for (qsizetype p = 0; p < length; ++p) {
                if (OccursIn(find.mid(p, 1), text))
                    w.score += 1;
                if (OccursIn(find.mid(p, 2), text))
                    w.score += 3;
            }
        }
    }
    std::stable_sort(work.begin(), work.end(),
                     [](const PhraseHit &a, const PhraseHit &b) { return a.score > b.score; });
    QList<PhraseHit> shown;
    for (size_t k = 0; k < 8 && k < work.size(); ++k) {
        if (work[k].score > length)
            shown.append(work[k]);
    }
    return shown;
}

} // namespace kavro::aid::literal
