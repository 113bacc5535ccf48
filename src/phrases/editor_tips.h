#pragma once
// The tip line of the phrase editor: four texts in turn, keyed by the number the line
// carries.
#include <QString>

namespace kavro::phrases {

inline constexpr int kTipIntervalMs = 5000;

struct EditorTip {
    int number = 1;
    QString text;
};

// What the tip line shows when the editor is first made (number 1).
EditorTip firstTip();

// The tip that follows the one carrying number; a number outside 1..4 starts again at 1.
EditorTip nextTip(int number);

} // namespace kavro::phrases
