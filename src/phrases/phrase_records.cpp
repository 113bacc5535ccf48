/*
 * Converts category and phrase records to and from their lines in the phrase file. Writing goes
 * through appendLine, which sizes the output once and encodes each value with files::EncodeTextTo
 * between fixed ASCII markers. Reading splits a section at CR LF with forEachLine and pulls each
 * value out with between and DecodeText, all on views of the section's UTF-16 data. A line counts
 * as a record only when its numeric field (MsgMd5 or TagColor) passes numberFromText, and BadLine
 * decides whether a failure ends the parse or skips the line.
 */
#include "phrase_records.h"

#include "files/text_codec.h"

#include <array>
#include <charconv>
#include <string_view>

using namespace Qt::StringLiterals;

namespace kavro::phrases {

using files::DecodeText;

namespace {

constexpr std::u16string_view kLineEnd = u"\r\n";
constexpr std::u16string_view kValueEnd = u"\",";

// The between-markers rule of web::TextBetween (both markers given: from after the first
// a up to the first b searched from where a starts), on views so that a section of ten
// thousand lines is parsed without a copy per line and field.
std::u16string_view between(std::u16string_view line, std::u16string_view a, std::u16string_view b)
{
    const size_t p = line.find(a);
    if (p == std::u16string_view::npos)
        return {};
    // b is searched from where a starts, not after it; a match that overlaps a gives an empty
    // value instead of a negative length.
    const size_t q = line.find(b, p);
    if (q == std::u16string_view::npos || q < p + a.size())
        return {};
    return line.substr(p + a.size(), q - p - a.size());
}

QString field(std::u16string_view line, std::u16string_view start)
{
    return DecodeText(QStringView(between(line, start, kValueEnd)));
}

std::optional<qint32> numberField(std::u16string_view line, std::u16string_view start)
{
    return numberFromText(field(line, start));
}

// Calls f on each line of a section split at CR LF.
template<typename F>
void forEachLine(const QString &section, F f)
{
    // The view points into section's own data, so it stays valid only for this call.
    std::u16string_view rest(reinterpret_cast<const char16_t *>(section.utf16()), size_t(section.size()));
    for (;;) {
        const size_t end = rest.find(kLineEnd);
        // A piece with no CR LF after it is still passed to f, so a section ending in CR LF hands
        // f a final empty line; f returning false stops the walk.
        if (!f(rest.substr(0, end)) || end == std::u16string_view::npos)
            return;
        rest.remove_prefix(end + kLineEnd.size());
    }
}

// The decimal text of a number without a heap allocation.
struct Decimal {
    explicit Decimal(qint32 value)
    {
        // Twelve units hold the longest qint32 text, "-2147483648", which has eleven.
        char digits[12];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        for (const char *c = digits; c != end; ++c)
            units[size++] = char16_t(*c);
    }
    QStringView view() const { return QStringView(units, size); }

    char16_t units[12] = {};
    qsizetype size = 0;
};

// A line of three values between four markers (all ASCII), sized once and written in
// place.
void appendLine(QByteArray &out, const std::array<std::u16string_view, 4> &markers,
                const std::array<QStringView, 3> &values)
{
    qsizetype size = 0;
    for (const std::u16string_view m : markers)
        size += qsizetype(m.size());
    for (const QStringView v : values)
        size += v.size() * 4;
    const qsizetype start = out.size();
    out.resize(start + size);
    char *d = out.data() + start;
    // Markers and values alternate: marker 0, value 0, marker 1, value 1, marker 2, value 2,
    // marker 3.
    for (size_t i = 0; i < markers.size(); ++i) {
        for (const char16_t c : markers[i])
            *d++ = char(c);
        if (i < values.size())
            d = files::EncodeTextTo(d, values[i]);
    }
}

} // namespace

void appendCategoryLine(QByteArray &out, const Category &category)
{
    appendLine(out, {u"<Name=\"", u"\",Tag=\"", u"\",MsgMd5=\"", u"\",>\r\n"},
               {category.name, category.description, Decimal(category.MsgMd5).view()});
}

void appendPhraseLine(QByteArray &out, QStringView text, QStringView description, QStringView colourText)
{
    appendLine(out, {u"<Msg=\"", u"\",Tag=\"", u"\",TagColor=\"", u"\",>\r\n"}, {text, description, colourText});
}

void appendPhraseLine(QByteArray &out, const Phrase &phrase)
{
    appendPhraseLine(out, phrase.text, phrase.description, Decimal(phrase.TagColor).view());
}

QString categoryLine(const Category &category)
{
    QByteArray out;
    appendCategoryLine(out, category);
    return QString::fromLatin1(out);
}

QString phraseLine(const QString &text, const QString &description, const QString &colourText)
{
    QByteArray out;
    appendPhraseLine(out, text, description, colourText);
    return QString::fromLatin1(out);
}

QString phraseLine(const Phrase &phrase)
{
    QByteArray out;
    appendPhraseLine(out, phrase);
    return QString::fromLatin1(out);
}

std::optional<qint32> numberFromText(QStringView text)
{
    const QStringView t = text.trimmed();
    bool ok = false;
    // Case-insensitive, so "&h1F" reads as 31 too.
    if (t.startsWith(u"&H"_s, Qt::CaseInsensitive)) {
        const QStringView digits = t.mid(2);
        // A hexadecimal text names the 32 bits themselves: &HFFFFFFFF is -1.
        const quint32 bits = digits.toUInt(&ok, 16);
        // A leading sign is refused, whatever the conversion made of it; "&H" with no digits fails
        // the conversion itself.
        if (!ok || digits.startsWith(u'+') || digits.startsWith(u'-'))
            return std::nullopt;
        return static_cast<qint32>(bits);
    }
    // Decimal text outside the 32-bit range, such as "3000000000", fails here.
    const qint32 value = t.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

QList<Category> parseCategories(const QString &section, BadLine bad)
{
    QList<Category> categories;
    // Without this, forEachLine would hand the parser one empty line.
    if (section.isEmpty())
        return categories;
    forEachLine(section, [&](std::u16string_view line) {
        // Only the id field decides whether a line is a category; name and description may come
        // out empty.
        const std::optional<qint32> id = numberField(line, u"MsgMd5=\"");
        if (!id)
            return bad == BadLine::Skip;
        categories.append({field(line, u"Name=\""), field(line, u"Tag=\""), *id});
        return true;
    });
    return categories;
}

QList<Phrase> parsePhrases(const QString &section, BadLine bad)
{
    QList<Phrase> phrases;
    if (section.isEmpty())
        return phrases;
    forEachLine(section, [&](std::u16string_view line) {
        const std::optional<qint32> colour = numberField(line, u"TagColor=\"");
        if (!colour)
            return bad == BadLine::Skip;
        phrases.append({field(line, u"Msg=\""), field(line, u"Tag=\""), *colour});
        return true;
    });
    return phrases;
}

} // namespace kavro::phrases
