/*
 * Admits a character if text is selected or fits 21 code-page bytes.
 */
#include "phrases/caption_limit.h"

#include "web/codepage.h"

namespace kavro::phrases {

bool captionTakesCharacter(const QString &text, bool hasSelection)
{
    return hasSelection || web::AnsiLength(text) <= kCaptionMaxBytes;
}

} // namespace kavro::phrases
