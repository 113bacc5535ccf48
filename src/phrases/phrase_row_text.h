#pragma once
// How a phrase row shows its phrase on one line: "[description]" in the description's
// colour, then the text, placed by the code-page width of the bracketed description.
#include <QString>

namespace kavro::phrases {

// Pixels from the top of the row to the top of its line.
inline constexpr int kPhraseRowTextTop = 9;
// Pixels from the left edge to the description (or to the text without one).
inline constexpr int kPhraseRowTextLeft = 5;
// Pixels per code-page byte: the row font is 12 pixels high, a two-byte character as wide.
inline constexpr int kPhraseRowPixelsPerByte = 6;

// "[" + description + "]"; empty for an empty description.
QString bracketedDescription(const QString &description);

// Pixels from the left edge to the phrase text.
int phraseTextLeft(const QString &description);

// The text as one line: its line breaks are not shown.
QString singleLine(const QString &text);

} // namespace kavro::phrases
