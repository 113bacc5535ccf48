/*
 * Text-search helpers that the page parsers are built on. Find locates a needle in UTF-16 text,
 * and Between, ReplaceAll and SplitAt use it to cut and rewrite pages; StripBlanks and RemoveAll
 * are separate filters. The views that Between and SplitAt return point into the caller's text, so
 * that text must outlive them.
 */
#include "page_text.h"

#include <QList>

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kavro::orders {

qsizetype Find(QStringView text, QStringView needle, qsizetype from)
{
    const qsizetype n = needle.size();
    const qsizetype size = text.size();
    // A negative start counts as 0. An empty needle matches at the start itself, or fails when the
    // start is past the end.
    if (from < 0)
        from = 0;
    if (n == 0)
        return from <= size ? from : -1;
    if (n == 1)
        return text.indexOf(needle.front(), from);
    if (size - from < n)
        return -1;
    const char16_t *h = text.utf16();
    const char16_t *w = needle.utf16();
    const qsizetype lastStart = size - n; // the last place the needle can start
    qsizetype i = from;
#if defined(__SSE2__)
    // Eight places at a time: a place is a candidate when both the needle's first and its
    // last unit match there; only candidates are compared in full.
    const __m128i first = _mm_set1_epi16(short(w[0]));
    const __m128i last = _mm_set1_epi16(short(w[n - 1]));
    // The test i + 7 <= lastStart keeps all eight places valid starts, so the second load reads
    // units up to i + n + 6, which is at most size − 1.
    for (; i + 7 <= lastStart; i += 8) {
        const __m128i atFirst = _mm_loadu_si128(reinterpret_cast<const __m128i *>(h + i));
        const __m128i atLast = _mm_loadu_si128(reinterpret_cast<const __m128i *>(h + i + n - 1));
        auto mask = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(first, atFirst), _mm_cmpeq_epi16(last, atLast))));
        while (mask != 0) {
            // Each 16-bit lane sets two mask bits, so halving the bit index gives the lane, and
            // clearing both bits moves on to the next candidate. Example: a match in lane 3 sets
            // bits 6 and 7, so k = 3.
            const int k = std::countr_zero(mask) / 2;
            // Only the interior units are compared, because the first and last already matched;
            // for a two-unit needle the length is 0.
            if (std::memcmp(h + i + k + 1, w + 1, size_t(n - 2) * sizeof(char16_t)) == 0)
                return i + k;
            mask &= ~(3u << (2 * k));
        }
    }
#endif
    // Checks the places the vector loop left, or every place when SSE2 is not available.
    for (; i <= lastStart; ++i) {
        if (h[i] == w[0] && h[i + n - 1] == w[n - 1]
            && std::memcmp(h + i + 1, w + 1, size_t(n - 2) * sizeof(char16_t)) == 0)
            return i;
    }
    return -1;
}

QStringView Between(QStringView text, QStringView a, QStringView b)
{
    // With a empty, the result is the text before the last b; with b empty, it is everything after
    // the first a.
    if (a.isEmpty() && b.isEmpty())
        return {};
    if (a.isEmpty()) {
        const qsizetype q = text.lastIndexOf(b);
        return q < 0 ? QStringView() : text.left(q);
    }
    const qsizetype p = Find(text, a);
    if (p < 0)
        return {};
    if (b.isEmpty())
        return text.mid(p + a.size());
    // b is searched from p, not from the end of a. Example: a = "ab", b = "b" in "ab…" gives p = 0
    // and q = 1, so the length is 1 − 0 − 2 = −1 and the result is empty.
    const qsizetype q = Find(text, b, p);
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
        // A CR LF pair is dropped as one; a lone CR or a lone LF stays.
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
        // Pieces are removed in list order, so removing one can join text into an occurrence of a
        // later piece.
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
    // The search resumes after each match, so matches never overlap: "aaa" with from "aa" is
    // replaced only once.
    for (qsizetype at = Find(text, from); at >= 0; at = Find(text, from, last)) {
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
    // n separators give n + 1 pieces, including empty ones. Example: ",a,," split at "," gives "",
    // "a", "", "".
    for (qsizetype at = Find(text, separator); at >= 0; at = Find(text, separator, last)) {
        pieces.append(text.mid(last, at - last));
        last = at + separator.size();
    }
    pieces.append(text.mid(last));
    return pieces;
}

} // namespace kavro::orders
