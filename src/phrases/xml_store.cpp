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

// Where a section lies: from its opening tag to the end of the first closing tag after
// it. The file text is searched as bytes; every marker begins with "<", which is never
// the second byte of a two-byte character, so this finds what a search of the decoded
// text finds, and bytes outside the section are kept exactly as they were.
struct Section {
    qsizetype open = -1;    // start of the opening tag; -1 when the section is missing
    qsizetype content = -1; // just after the opening tag
    qsizetype close = -1;   // start of the closing tag; -1 when the file ends first
    qsizetype end = -1;     // just after the closing tag, or the end of the file
};

Section findSection(QByteArrayView text, QByteArrayView open, QByteArrayView close)
{
    const std::string_view t(text.data(), size_t(text.size()));
    const auto find = [&t](QByteArrayView what, size_t from) {
        const size_t at = t.find(std::string_view(what.data(), size_t(what.size())), from);
        return at == std::string_view::npos ? qsizetype(-1) : qsizetype(at);
    };
    Section s;
    s.open = find(open, 0);
    if (s.open < 0)
        return s;
    s.content = s.open + open.size();
    s.close = find(close, size_t(s.content));
    // A section cut off by a damaged file runs to the end of the file.
    s.end = s.close < 0 ? text.size() : s.close + close.size();
    return s;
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
    QByteArrayView lines = QByteArrayView(text).sliced(s.content, (s.close < 0 ? s.end : s.close) - s.content);
    // Drop the line break after the opening tag and the one before the closing tag (in a
    // cut-off section this also drops a partial last line).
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

    // Everything before the section, the new section, everything after it; a missing
    // section is appended.
    const QByteArrayView before = s.open >= 0 ? QByteArrayView(old).first(s.open) : QByteArrayView(old);
    const QByteArrayView after = s.open >= 0 ? QByteArrayView(old).sliced(s.end) : QByteArrayView();
    const QByteArrayView lead = s.open >= 0 ? QByteArrayView() : kCrLf;
    QByteArray text;
    text.reserve(before.size() + lead.size() + open.size() + kCrLf.size() + lines.size() + close.size()
                 + after.size());
    text.append(before).append(lead).append(open).append(kCrLf).append(lines).append(close).append(after);
    collapseBlankLines(text);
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
    const Section s = findSection(old, openingTag(tag, name), closingTag(tag));
    if (s.open < 0 || s.close < 0)
        return false;
    QByteArrayView before = QByteArrayView(old).first(s.open);
    // The section's own leading line break goes with it, so the neighbours end up
    // joined by exactly one CR LF.
    if (before.endsWith(kCrLf))
        before.chop(kCrLf.size());
    QByteArray text;
    text.reserve(old.size() - (s.end - s.open) + 2);
    text.append(before).append(kCrLf).append(QByteArrayView(old).sliced(s.end));
    collapseBlankLines(text);
    return WriteFileBytes(text, path);
}

} // namespace kavro::phrases::Xml
