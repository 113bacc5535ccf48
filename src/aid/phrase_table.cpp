/*
 * Builds phrase tables from a phrase file's bytes or text, or from ready entries. FromFileBytes
 * converts the code page to text. FromFileText splits it at CRLF and fills one entry per inner
 * line. FromEntries builds the shared PhraseIndex over the entries and stores them. FromFileText
 * then sets hasPhraseLines to whether any line began with the phrase prefix, because its entry
 * list is non-empty even when no line matched.
 */
#include "phrase_table.h"

#include "aid/phrase_index.h"
#include "files/text_codec.h"
#include "web/codepage.h"
#include "web/text_between.h"

namespace kavro::aid {

using namespace Qt::StringLiterals;

PhraseTable::PhraseTable()
    : m_index(std::make_shared<PhraseIndex>())
{
}

PhraseTable PhraseTable::FromFileText(const QString &text)
{
    static const QString kLineStart = u"<Msg="_s;
    static const QString kTextStart = u"<Msg=\""_s;
    static const QString kDescriptionStart = u"Tag=\""_s;
    static const QString kValueEnd = u"\","_s;

    // Only CRLF splits lines, so a file with bare LF line ends gives a single line and therefore
    // no entries.
    const QList<QStringView> lines = QStringView(text).split(u"\r\n");
    QList<Phrase> entries;
    bool phraseLines = false;
    // The first line is the file's lead-in and the last one follows the final line break.
    if (lines.size() > 2) {
        // The list is sized to the inner lines so entry i - 1 stays line i even when lines are
        // skipped; skipped lines keep default, empty entries.
        entries.resize(lines.size() - 2);
        for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
            if (!lines[i].startsWith(kLineStart))
                continue;
            const QString line = lines[i].toString();
            Phrase &p = entries[i - 1];
            p.text = files::DecodeText(web::TextBetween(line, kTextStart, kValueEnd));
            p.description = files::DecodeText(web::TextBetween(line, kDescriptionStart, kValueEnd));
            phraseLines = true;
        }
    }
    PhraseTable table = FromEntries(std::move(entries));
    table.m_hasPhraseLines = phraseLines;
    return table;
}

PhraseTable PhraseTable::FromFileBytes(const QByteArray &bytes)
{
    return FromFileText(web::FromAnsi(bytes));
}

PhraseTable PhraseTable::FromEntries(QList<Phrase> entries)
{
    PhraseTable table;
    table.m_index = std::make_shared<PhraseIndex>(entries);
    table.m_hasPhraseLines = !entries.isEmpty();
    table.m_entries = std::move(entries);
    return table;
}

} // namespace kavro::aid
