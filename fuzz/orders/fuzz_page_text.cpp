// The order pages' marker search against Qt's own: Find (eight places at a time) must
// give QStringView::indexOf's answer for the first and the last starts, Between
// web::TextBetween's, and the split, remove and replace helpers what QString's plain
// operations give. Input: a control byte, then the needle, the text and a second marker
// as parts; the control byte's low bit says whether the bytes are taken as UTF-16 units
// (surrogates and all) or one unit per byte, where matches are far more frequent.
#include "orders/fuzz_inputs.h"
#include "orders/page_text.h"
#include "web/text_between.h"

#include <cstdlib>

using namespace kavro;
using namespace kavro::orders;

namespace {

QString unitsOf(const QByteArray &bytes, bool utf16)
{
    if (!utf16)
        return QString::fromLatin1(bytes);
    QString s(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i)
        s[i] = QChar(char16_t(uchar(bytes[2 * i]) | uchar(bytes[2 * i + 1]) << 8));
    return s;
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const bool utf16 = data[0] & 1;
    const QList<QByteArray> parts = fuzz::InputParts(data + 1, size - 1, 3);
    const QString needle = unitsOf(parts.value(0), utf16);
    const QString text = unitsOf(parts.value(1), utf16);
    const QString other = unitsOf(parts.value(2), utf16);

    // The first starts (the vector loop's first blocks and its tail) and the last ones,
    // the text's end and past it included.
    for (qsizetype from = 0; from <= text.size() + 1; from = from == 40 ? qMax(from + 1, text.size() - 40) : from + 1) {
        const qsizetype expected = needle.isEmpty() ? (from <= text.size() ? from : -1)
                                                    : QStringView(text).indexOf(needle, from);
        check(Find(text, needle, from) == expected);
    }
    check(Contains(text, needle) == (QStringView(text).indexOf(needle) >= 0));

    check(Between(text, needle, other).toString() == web::TextBetween(text, needle, other));
    check(Between(text, other, needle).toString() == web::TextBetween(text, other, needle));
    check(Between(text, needle, {}).toString() == web::TextBetween(text, needle, {}));
    check(Between(text, {}, needle).toString() == web::TextBetween(text, {}, needle));

    if (!needle.isEmpty()) {
        const QList<QStringView> pieces = SplitAt(text, needle);
        const QStringList expected = text.split(needle);
        check(pieces.size() == expected.size());
        for (qsizetype i = 0; i < pieces.size(); ++i)
            check(pieces[i] == expected[i]);
        check(ReplaceAll(text, needle, other) == QString(text).replace(needle, other));
        QString removed = QString(text).remove(needle);
        if (!other.isEmpty())
            removed.remove(other);
        check(RemoveAll(text, {needle, other}) == removed);
    }
    // Blanks, tabs and CR LF pairs go, nothing else.
    const QString stripped = StripBlanks(text);
    check(!stripped.contains(u' ') && !stripped.contains(u'\t'));
    check(stripped.size() <= text.size());
    return 0;
}
