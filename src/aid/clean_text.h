#pragma once
// Text clean-up used to compare, match and highlight what the seller types.
#include <QString>

namespace kavro::aid {

enum class CleanMode : int {
    Match = 0,     // blanks, tabs and line breaks only: for matching phrases
    Highlight = 1, // also ASCII punctuation (but - [ \ ]) and a-z: the characters to highlight
    Compare = 2,   // also the client's emoticon codes and all punctuation: to compare box texts
};

// Removes, in this order: TAB, blank, CR LF pairs, VT, the remaining CR (a lone LF stays);
// in Compare mode the emoticon codes, one code after the other; then the mode's characters.
QString CleanText(const QString &text, CleanMode mode);

} // namespace kavro::aid
