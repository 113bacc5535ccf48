#pragma once
// The phrases of the account's phrase file, as the typing aid sees them: every line of the
// file (but the first and the last) is one entry, so entries keep their file order.
#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace kavro::aid {

class PhraseIndex;

struct Phrase {
    QString text;        // put into the chat
    QString description; // label shown before the text, may be empty
};

class PhraseTable {
public:
    PhraseTable();

    // From the file's text in the code page. Entry i is line i + 1; lines that are not
    // phrase lines give empty entries.
    static PhraseTable FromFileText(const QString &text);
    static PhraseTable FromFileBytes(const QByteArray &bytes);
    // For tests and benchmarks: a table of exactly these entries.
    static PhraseTable FromEntries(QList<Phrase> entries);

    qsizetype size() const { return m_entries.size(); }
    const Phrase &at(qsizetype i) const { return m_entries.at(i); }
    const QList<Phrase> &entries() const { return m_entries; }
    // Whether at least one line of the file was a phrase line.
    bool hasPhraseLines() const { return m_hasPhraseLines; }
    const PhraseIndex &index() const { return *m_index; }

private:
    QList<Phrase> m_entries;
    bool m_hasPhraseLines = false;
    std::shared_ptr<const PhraseIndex> m_index; // shared: tables are copied, never changed
};

} // namespace kavro::aid
