#pragma once
// Searching the phrases of the current category highlights rows; it never hides any.
#include "phrases/phrase_records.h"

#include <QList>
#include <QStringView>

namespace kavro::phrases {

// Whether the phrase's text or description contains the search text (letter case
// counts). An empty search text matches nothing.
bool phraseMatches(const Phrase &phrase, QStringView searchText);

// One highlight per phrase, in order.
QList<bool> searchHighlights(const QList<Phrase> &phrases, QStringView searchText);

} // namespace kavro::phrases
