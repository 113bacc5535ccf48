#pragma once
// The edit boxes of a category's name and description stop taking characters once the
// text is longer than 21 code-page bytes (eleven two-byte characters fill it), unless
// part of it is selected and will be replaced.
#include <QString>

namespace kavro::phrases {

inline constexpr int kCaptionMaxBytes = 21;

// Whether a typed character may go into a box holding text.
bool captionTakesCharacter(const QString &text, bool hasSelection);

} // namespace kavro::phrases
