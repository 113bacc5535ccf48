/*
 * Maps emoticon grid positions to their text codes. A pixel point becomes a cell number by
 * dividing by the 26-pixel cell size, and that number indexes a fixed table of codes held row by
 * row. emoticonCodeAt chains the two steps, so a point outside the grid gives -1 and then an empty
 * code.
 */
#include "phrases/emoticon_codes.h"

#include <array>

namespace kavro::phrases {

namespace {

// Entry n must be the code drawn at column n % 11, row n / 11 of the grid picture; reordering the
// table changes what a click inserts.
constexpr std::array<QStringView, kEmoticonCount> kCodes{
    // row 1
    u"/:^_^", u"/:^$^", u"/:Q", u"/:815", u"/:809", u"/:^O^", u"/:081", u"/:087", u"/:086", u"/:H", u"/:012",
    // row 2
    u"/:806", u"/:b", u"/:^x^", u"/:814", u"/:^W^", u"/:080", u"/:066", u"/:807", u"/:805", u"/:071", u"/:072",
    // row 3
    u"/:065", u"/:804", u"/:813", u"/:818", u"/:015", u"/:084", u"/:801", u"/:811", u"/:?", u"/:077", u"/:083",
    // row 4
    u"/:817", u"/:!", u"/:068", u"/:079", u"/:028", u"/:026", u"/:007", u"/:816", u"/:'\"\"", u"/:802", u"/:027",
    // row 5
    u"/:(Zz...)", u"/:*&*", u"/:810", u"/:>_<", u"/:018", u"/:>O<", u"/:020", u"/:044", u"/:819", u"/:085",
    u"/:812",
    // row 6
    u"/:\"", u"/:>M<", u"/:>@<", u"/:076", u"/:069", u"/:O", u"/:067", u"/:043", u"/:P", u"/:808", u"/:>W<",
    // row 7
    u"/:073", u"/:008", u"/:803", u"/:074", u"/:O=O", u"/:036", u"/:039", u"/:045", u"/:046", u"/:048", u"/:047",
    // row 8
    u"/:girl", u"/:man", u"/:052", u"/:(OK)", u"/:8*8", u"/:)-(", u"/:lip", u"/:-F", u"/:-W", u"/:Y", u"/:qp",
    // row 9
    u"/:$", u"/:%", u"/:(&)", u"/:@", u"/:~B", u"/:U*U", u"/:clock", u"/:R", u"/:C", u"/:plane", u"/:075",
};

} // namespace

QStringView emoticonCode(int number)
{
    // Also catches the -1 that emoticonNumberAt returns for points off the grid.
    if (number < 0 || number >= kEmoticonCount)
        return {};
    return kCodes[static_cast<std::size_t>(number)];
}

int emoticonNumberAt(int x, int y)
{
    // Negative points are rejected before dividing: integer division truncates toward zero, so -10
    // / 26 would otherwise land in cell 0.
    if (x < 0 || y < 0)
        return -1;
    const int column = x / kEmoticonCellSize;
    const int row = y / kEmoticonCellSize;
    if (column >= kEmoticonColumns || row >= kEmoticonRows)
        return -1;
    // Example: the point (60, 30) gives column 60 / 26 = 2 and row 30 / 26 = 1, so number 2 + 11 ×
    // 1 = 13.
    return column + kEmoticonColumns * row;
}

QString emoticonCodeAt(int x, int y)
{
    return emoticonCode(emoticonNumberAt(x, y)).toString();
}

} // namespace kavro::phrases
