/*
 * Cuts the part of text between markers a and b, with one-sided rules when either marker is empty;
 * every miss gives an empty string, never a partial cut.
 */
#include "text_between.h"

namespace kavro::web {

QString TextBetween(const QString &text, const QString &a, const QString &b)
{
    if (a.isEmpty() && b.isEmpty())
        return {};
    if (a.isEmpty()) {
        const qsizetype q = text.lastIndexOf(b);
        return q < 0 ? QString() : text.left(q);
    }
    const qsizetype p = text.indexOf(a);
    if (p < 0)
        return {};
    if (b.isEmpty())
        return text.mid(p + a.size());
    const qsizetype q = text.indexOf(b, p);
    if (q < 0)
        return {};
    // This is negative when b overlaps a: text "ab", a "ab", b "b" gives p 0, q 1 and length 1-0-2
    // = -1.
    const qsizetype length = q - p - a.size();
    if (length < 0)
        return {};
    return text.mid(p + a.size(), length);
}

} // namespace kavro::web
