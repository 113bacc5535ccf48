/*
 * Marks which phrases of a list contain the search text, one flag per phrase in list order.
 */
#include "phrases/phrase_search.h"

namespace kavro::phrases {

bool phraseMatches(const Phrase &phrase, QStringView searchText)
{
    // Every text contains an empty view, so without this all rows would light up.
    if (searchText.isEmpty())
        return false;
    return phrase.text.contains(searchText) || phrase.description.contains(searchText);
}

QList<bool> searchHighlights(const QList<Phrase> &phrases, QStringView searchText)
{
    QList<bool> highlights;
    highlights.reserve(phrases.size());
    for (const Phrase &phrase : phrases)
        highlights.append(phraseMatches(phrase, searchText));
    return highlights;
}

} // namespace kavro::phrases
