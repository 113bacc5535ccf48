#pragma once
// Category and phrase records and their lines in the phrase file:
//   <Name="E(name)",Tag="E(description)",MsgMd5="E(id)",>
//   <Msg="E(text)",Tag="E(description)",TagColor="E(colour)",>
// each followed by CR LF, E being EncodeText. Position is the only identity: the order
// of the lines is the display order.
#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace kavro::phrases {

struct Category {
    QString name;
    QString description;
    // Key of the category's phrase section; a random number, not a digest.
    qint32 MsgMd5 = 0;

    bool operator==(const Category &) const = default;
};

struct Phrase {
    QString text;        // may contain line breaks
    QString description; // shown as "[description]" before the text; may be empty
    // Windows colour 0x00BBGGRR of the description.
    qint32 TagColor = 0;

    bool operator==(const Phrase &) const = default;
};

// What to do with a line that does not turn into a record: loading the library stops
// there (the rows before it stay); a restore skips it and tries the next.
enum class BadLine { Stop, Skip };

QString categoryLine(const Category &category);
QString phraseLine(const Phrase &phrase);
// A phrase line with the colour given as text ("&H0" for imported phrases).
QString phraseLine(const QString &text, const QString &description, const QString &colourText);
// The same lines appended to out in the code page, for building a whole section at once.
void appendCategoryLine(QByteArray &out, const Category &category);
void appendPhraseLine(QByteArray &out, const Phrase &phrase);
void appendPhraseLine(QByteArray &out, QStringView text, QStringView description, QStringView colourText);

// The lines of a section (joined by CR LF, as the store reads them) as records.
QList<Category> parseCategories(const QString &section, BadLine bad = BadLine::Stop);
QList<Phrase> parsePhrases(const QString &section, BadLine bad = BadLine::Stop);

// A stored number: decimal text, or hexadecimal after "&H" (the colour of imported
// phrases is "&H0"); blanks around it are allowed. Empty when it is not a 32-bit number.
std::optional<qint32> numberFromText(QStringView text);

} // namespace kavro::phrases
