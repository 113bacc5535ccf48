/*
 * Works out, from the row height, the scroll position and the view height, which rows are visible,
 * how far the list can scroll and how many row widgets a view needs, then maps each visible row to
 * a widget slot by its index modulo the pool size.
 */
#include "phrases/row_window.h"

#include <algorithm>
#include <climits>

namespace kavro::phrases {

RowSpan rowsInView(int rowCount, int rowHeight, int scrollTop, int viewHeight)
{
    if (rowCount <= 0 || rowHeight <= 0 || viewHeight <= 0)
        return {};
    // A negative scroll position counts as the top.
    const int top = std::max(0, scrollTop);
    const int first = top / rowHeight;
    if (first >= rowCount)
        return {};
    // The row holding the view's last pixel line is the last one in view.
    const long long lastPixel = static_cast<long long>(top) + viewHeight - 1;
    const int last = static_cast<int>(std::min<long long>(rowCount - 1, lastPixel / rowHeight));
    return {first, last - first + 1};
}

int scrollMaximum(int rowCount, int rowHeight, int viewHeight)
{
    if (rowCount <= 0 || rowHeight <= 0)
        return 0;
    const long long total = static_cast<long long>(rowCount) * rowHeight;
    // When every row fits, total minus the view is negative and the maximum is 0.
    return static_cast<int>(std::clamp<long long>(total - std::max(0, viewHeight), 0, INT_MAX));
}

int rowPoolSize(int rowCount, int rowHeight, int viewHeight)
{
    if (rowCount <= 0 || rowHeight <= 0 || viewHeight <= 0)
        return 0;
    // A view cut across two rows shows one row more than it holds whole.
    const int most = (viewHeight + rowHeight - 1) / rowHeight + 1;
    return std::min(rowCount, most);
}

int RowPlacement::rowAt(int slot) const
{
    if (slot < 0 || slot >= poolSize || span.count <= 0)
        return -1;
    // The inverse of slotOf: with a pool of 4 and rows 5 to 7 in view, slot 1 gives 5 + 0 = 5, and
    // slot 0 gives 8, which lies past the span and so returns -1.
    const int row = span.first + (slot - span.first % poolSize + poolSize) % poolSize;
    return row < span.first + span.count ? row : -1;
}

int RowPlacement::slotOf(int row) const
{
    if (poolSize <= 0 || row < span.first || row >= span.first + span.count)
        return -1;
    return row % poolSize;
}

RowPlacement placeRows(int rowCount, int rowHeight, int scrollTop, int viewHeight)
{
    return {rowsInView(rowCount, rowHeight, scrollTop, viewHeight), rowPoolSize(rowCount, rowHeight, viewHeight)};
}

} // namespace kavro::phrases
