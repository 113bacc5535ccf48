#include "xml_store.h"

#include "web/codepage.h"

#include <cstring>
#include <string_view>

namespace kavro::phrases::Xml {

namespace {

constexpr QByteArrayView kCrLf("\r\n");

// Stored values are encoded, so the file is ASCII in practice: skip the code-page
// converter when it would change nothing.
QByteArray toCodePage(const QString &text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *d = bytes.data();
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return web::ToAnsi(text);
        *d++ = static_cast<char>(c.unicode());
    }
    return bytes;
}

QString fromCodePage(QByteArrayView bytes)
{
    for (const char b : bytes) {
        if (static_cast<unsigned char>(b) >= 0x80)
            return web::FromAnsi(bytes.toByteArray());
    }
    return QString::fromLatin1(bytes);
}

QByteArray openingTag(const QString &tag, const QString &name)
{
    if (name.isEmpty())
        return toCodePage(u'<' + tag + u'>');
    return toCodePage(u'<' + tag + u" name=\"" + EncodeText(name) + u"\">");
}

QByteArray closingTag(const QString &tag)
{
    return toCodePage(u"</" + tag + u'>');
}

std::string_view view(QByteArrayView bytes)
{
    return std::string_view(bytes.data(), size_t(bytes.size()));
}

bool nameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// What a "<" starts. Every value in the file is encoded as hex digits, so a "<" only ever
// starts a line of a section ("<Name=", "<Msg=": the name is followed by "="), an opening
// tag ("<Class>", "<Listbox name=...": followed by ">" or a blank) or a closing tag ("</").
// Anything else is damage and counts as part of a line.
enum class Mark { Line, Opening, Closing };

Mark markAt(std::string_view t, size_t at, std::string_view *name = nullptr)
{
    size_t i = at + 1;
    if (i < t.size() && t[i] == '/')
        return Mark::Closing;
    const size_t start = i;
    while (i < t.size() && nameChar(t[i]))
        ++i;
    if (i == start || i == t.size() || (t[i] != '>' && t[i] != ' '))
        return Mark::Line;
    if (name)
        *name = t.substr(start, i - start);
    return Mark::Opening;
}

// The first tag (opening or closing, of any section) at or after from; npos for none.
size_t nextTag(std::string_view t, size_t from, Mark *mark)
{
    for (size_t at = t.find('<', from); at != std::string_view::npos; at = t.find('<', at + 1)) {
        *mark = markAt(t, at);
        if (*mark != Mark::Line)
            return at;
    }
    return std::string_view::npos;
}

// Where a section lies. It is whole when the first tag after its opening tag is its own
// closing tag. Otherwise the file was damaged and the section is cut off: its lines end
// where the next section's tag begins (or at the end of the file), so reading or writing
// it never reaches into what follows. The file text is searched as bytes; every marker
// begins with "<", which is never the second byte of a two-byte character, so bytes
// outside the section are kept exactly as they were.
struct Section {
    qsizetype open = -1;       // start of the opening tag; -1 when the section is missing
    qsizetype content = -1;    // just after the opening tag
    qsizetype contentEnd = -1; // start of the closing tag, or where a cut-off section's lines end
    qsizetype end = -1;        // just after the closing tag, or where a cut-off section ends
    bool whole = false;
};

Section sectionAt(std::string_view t, size_t open, size_t openSize, std::string_view close)
{
    Section s;
    s.open = qsizetype(open);
    s.content = qsizetype(open + openSize);
    Mark mark = Mark::Line;
    const size_t tag = nextTag(t, size_t(s.content), &mark);
    if (tag == std::string_view::npos) {
        s.contentEnd = s.end = qsizetype(t.size());
    } else if (mark == Mark::Closing && t.substr(tag).starts_with(close)) {
        s.whole = true;
        s.contentEnd = qsizetype(tag);
        s.end = qsizetype(tag + close.size());
    } else {
        // The line break before the next section's tag is that section's lead; the lines
        // read up to the tag keep it as the end of their last line.
        s.contentEnd = qsizetype(tag);
        s.end = qsizetype(tag);
        if (s.end - s.content >= kCrLf.size() && t.substr(size_t(s.end) - 2, 2) == "\r\n")
            s.end -= kCrLf.size();
    }
    return s;
}

// The section the reader and the writer both use: the first whole occurrence of the
// opening tag, or, with none whole, the first one. (A file damaged before may hold a
// cut-off section and, further on, the whole one a later save appended.)
Section findSection(QByteArrayView text, QByteArrayView open, QByteArrayView close)
{
    const std::string_view t = view(text);
    const std::string_view o = view(open);
    Section first;
    for (size_t at = t.find(o); at != std::string_view::npos; at = t.find(o, at + 1)) {
        const Section s = sectionAt(t, at, o.size(), view(close));
        if (s.whole)
            return s;
        if (first.open < 0)
            first = s;
    }
    return first;
}

// The closing tag of the section the text ends in when that section was cut off; empty
// when the text ends after a closing tag or holds no section. Also empty when readers
// take an earlier cut-off copy of that section: closing the last copy would make it the
// first whole one, and every reader would switch to its lines.
QByteArray missingClosingTag(QByteArrayView text)
{
    const std::string_view t = view(text);
    for (size_t at = t.rfind('<'); at != std::string_view::npos; at = at == 0 ? std::string_view::npos : t.rfind('<', at - 1)) {
        std::string_view name;
        switch (markAt(t, at, &name)) {
        case Mark::Closing:
            return {};
        case Mark::Opening: {
            const QByteArray close = "</" + QByteArray(name.data(), qsizetype(name.size())) + '>';
            const size_t openEnd = t.find('>', at);
            if (openEnd != std::string_view::npos
                && findSection(text, text.sliced(qsizetype(at), qsizetype(openEnd + 1 - at)), close).open != qsizetype(at))
                return {};
            return close;
        }
        case Mark::Line:
            break;
        }
    }
    return {};
}

// One left-to-right pass, as the file has always been written: CR LF x3 leaves two.
void collapseBlankLines(QByteArray &text)
{
    char *base = text.data();
    const std::string_view view(base, size_t(text.size()));
    size_t from = view.find("\r\n\r\n");
    if (from == std::string_view::npos)
        return;
    char *out = base + from;
    while (from != std::string_view::npos) {
        const size_t next = view.find("\r\n\r\n", from + 4);
        const size_t keepEnd = next == std::string_view::npos ? view.size() : next;
        // Keep one CR LF of the pair, then everything up to the next pair.
        const size_t keep = keepEnd - (from + 2);
        std::memmove(out, base + from + 2, keep);
        out += keep;
        from = next;
    }
    text.truncate(out - base);
}

} // namespace

QString ReadItem(const QString &path, const QString &tag, const QString &attribute, const QString &value)
{
    if (tag.isEmpty()) {
        if (attribute.isEmpty() && value.isEmpty())
            return fromCodePage(ReadFileBytes(path));
        return {};
    }
    const QByteArray text = ReadFileBytes(path);
    // The complete opening tag: an id whose encoded text begins another id's must not
    // select the other section.
    const QByteArray open = attribute.isEmpty()
        ? toCodePage(u'<' + tag + u'>')
        : toCodePage(u'<' + tag + u' ' + attribute + u"=\"" + EncodeText(value) + u"\">");
    const Section s = findSection(text, open, closingTag(tag));
    if (s.open < 0)
        return {};
    QByteArrayView lines = QByteArrayView(text).sliced(s.content, s.contentEnd - s.content);
    // Drop the line break after the opening tag and the one before the closing tag (in a
    // section cut off at the end of the file this also drops a partial last line).
    const qsizetype last = lines.lastIndexOf(kCrLf);
    if (last < 0)
        return {};
    lines = lines.first(last);
    const qsizetype first = lines.indexOf(kCrLf);
    if (first < 0)
        return {};
    return fromCodePage(lines.sliced(first + kCrLf.size()));
}

bool WriteItem(const QString &path, const QString &tag, const QString &name, const QString &value)
{
    return WriteSection(path, tag, name, toCodePage(value));
}

bool WriteSection(const QString &path, const QString &tag, const QString &name, QByteArrayView lines)
{
    if (tag.isEmpty())
        return false;
    bool readOk = false;
    const QByteArray old = ReadFileBytes(path, &readOk);
    if (!readOk)
        return false;
    const QByteArray open = openingTag(tag, name);
    const QByteArray close = closingTag(tag);
    const Section s = findSection(old, open, close);

    // The section as written: blank lines collapse in it, and only in it: the rest of the
    // file belongs to other sections and keeps every byte.
    QByteArray section;
    section.reserve(open.size() + kCrLf.size() + lines.size() + close.size());
    section.append(open).append(kCrLf).append(lines);
    collapseBlankLines(section);
    section.append(close);

    QByteArray text;
    if (s.open >= 0) {
        // Replaced where it stands; a cut-off one is closed, up to the next section's tag.
        const QByteArrayView before = QByteArrayView(old).first(s.open);
        const QByteArrayView after = QByteArrayView(old).sliced(s.end);
        const bool lead = !after.isEmpty() && !after.startsWith(kCrLf);
        text.reserve(before.size() + section.size() + kCrLf.size() + after.size());
        text.append(before).append(section);
        if (lead)
            text.append(kCrLf);
        text.append(after);
    } else {
        // Appended. A section the file ends in without its closing tag is closed first,
        // or its next save would take the appended section for its own lines.
        const QByteArray closing = missingClosingTag(old);
        text.reserve(old.size() + closing.size() + kCrLf.size() + section.size());
        text.append(old).append(closing);
        if (!text.endsWith(kCrLf))
            text.append(kCrLf);
        text.append(section);
    }
    return WriteFileBytes(text, path);
}

bool DeleteItem(const QString &path, const QString &tag, const QString &name)
{
    if (tag.isEmpty() || name.isEmpty())
        return false;
    bool readOk = false;
    const QByteArray old = ReadFileBytes(path, &readOk);
    if (!readOk)
        return false;
    // A cut-off section goes too, up to the next section's tag: its lines are the
    // removed category's.
    const Section s = findSection(old, openingTag(tag, name), closingTag(tag));
    if (s.open < 0)
        return false;
    QByteArrayView before = QByteArrayView(old).first(s.open);
    // The section's own leading line break goes with it, so the neighbours end up
    // joined by exactly one CR LF.
    if (before.endsWith(kCrLf))
        before.chop(kCrLf.size());
    const QByteArrayView after = QByteArrayView(old).sliced(s.end);
    QByteArray text;
    text.reserve(before.size() + kCrLf.size() + after.size());
    text.append(before);
    if (!after.startsWith(kCrLf))
        text.append(kCrLf);
    text.append(after);
    return WriteFileBytes(text, path);
}

} // namespace kavro::phrases::Xml
