#pragma once
// Phrase suggestions for what the seller is typing.
#include <QList>
#include <QString>

namespace kavro::aid {

class PhraseTable;
class SuggestionRows;

struct PhraseHit {
    qsizetype entry; // index into the table
    int score;
    friend bool operator==(const PhraseHit &, const PhraseHit &) = default;
};

inline constexpr int kDescriptionMatch = 12000; // the typed text is in the description
inline constexpr int kTextMatch = 10000;        // the typed text is in the phrase text
inline constexpr int kStrongMatchLimit = 8;     // the scan stops at the eighth of these

// The phrases to show for the typed text, best first, at most eight.
// The typed text and every phrase are compared after CleanText(Match). A phrase holding the
// whole text is a strong match (12000 in its description, else 10000); only the first eight
// strong matches in file order count, and entries after the eighth are not scored. Any other
// phrase scores, for each position p of the typed text, 1 when its character occurs in the
// phrase text and 3 when the two characters from p do (the last position: its character
// again). A phrase is shown when its score exceeds the typed length; equal scores keep
// file order.
QList<PhraseHit> RankPhrases(const PhraseTable &table, const QString &typed);

// Fills the rows with RankPhrases of the typed text, or shows the tip when nothing matches,
// and clears the keyboard selection. Nothing happens before any phrase line was ever
// loaded; an empty text only hides the rows.
void MatchPhrases(SuggestionRows &rows, const PhraseTable &table, bool phrasesLoaded,
                  const QString &typed);

} // namespace kavro::aid
