/*
 * Builds the one-line form of a phrase row: bracketed description, where the text starts, and the
 * text without CR or LF.
 */
#include "phrases/phrase_row_text.h"

#include "web/codepage.h"

namespace kavro::phrases {

QString bracketedDescription(const QString &description)
{
    if (description.isEmpty())
        return {};
    return u'[' + description + u']';
}

int phraseTextLeft(const QString &description)
{
    if (description.isEmpty())
        return kPhraseRowTextLeft;
    const qsizetype bytes = web::AnsiLength(bracketedDescription(description));
    // Description "ab": "[ab]" is 4 code-page bytes, so the text starts at 6*(4+2) = 36 pixels.
    return static_cast<int>(kPhraseRowPixelsPerByte * (bytes + 2));
}

QString singleLine(const QString &text)
{
    QString line = text;
    line.remove(u'\r');
    line.remove(u'\n');
    return line;
}

} // namespace kavro::phrases
