#include "page_text.h"

#include <QList>

namespace kavro::orders {

QStringView Between(QStringView text, QStringView a, QStringView b)
{
    if (a.isEmpty() && b.isEmpty())
        return {};
    if (a.isEmpty()) {
        const qsizetype q = text.lastIndexOf(b);
        return q < 0 ? QStringView() : text.left(q);
    }
    const qsizetype p = text.indexOf(a);
    if (p < 0)
        return {};
    if (b.isEmpty())
        return text.mid(p + a.size());
    const qsizetype q = text.indexOf(b, p);
    if (q < 0)
        return {};
    const qsizetype length = q - p - a.size();
    if (length < 0)
        return {};
    return text.mid(p + a.size(), length);
}

QString StripBlanks(QStringView text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\t' || c == u' ')
            continue;
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') {
            ++i;
            continue;
        }
        out += c;
    }
    return out;
}

QString RemoveAll(QStringView text, std::initializer_list<QStringView> pieces)
{
    QString out = text.toString();
    for (const QStringView piece : pieces) {
        if (!piece.isEmpty() && out.contains(piece))
            out.remove(piece.toString());
    }
    return out;
}

QString ReplaceAll(QStringView text, QStringView from, QStringView to)
{
    if (from.isEmpty())
        return text.toString();
    QString out;
    out.reserve(text.size());
    qsizetype last = 0;
    for (qsizetype at = text.indexOf(from); at >= 0; at = text.indexOf(from, last)) {
        out += text.mid(last, at - last);
        out += to;
        last = at + from.size();
    }
    out += text.mid(last);
    return out;
}

QList<QStringView> SplitAt(QStringView text, QStringView separator)
{
    QList<QStringView> pieces;
    if (separator.isEmpty()) {
        pieces.append(text);
        return pieces;
    }
    qsizetype last = 0;
    for (qsizetype at = text.indexOf(separator); at >= 0; at = text.indexOf(separator, last)) {
        pieces.append(text.mid(last, at - last));
        last = at + separator.size();
    }
    pieces.append(text.mid(last));
    return pieces;
}

} // namespace kavro::orders
