#pragma once
// Which rows of a long list are in view, and which of a few reusable row widgets shows
// each of them. A list holds widgets only for the rows in view and hands them on to
// other rows as it scrolls, so showing a category costs the same for ten phrases and
// for a hundred thousand. Plain arithmetic, apart from the widgets.

namespace kavro::phrases {

// The rows at least partly in view.
struct RowSpan {
    int first = 0;
    int count = 0;
    bool operator==(const RowSpan &) const = default;
};

// Rows rowHeight pixels high stacked from 0, seen through a view viewHeight pixels high
// whose top stands at scrollTop.
RowSpan rowsInView(int rowCount, int rowHeight, int scrollTop, int viewHeight);

// The highest scroll position: the last row's bottom at the view's bottom; 0 when all fit.
int scrollMaximum(int rowCount, int rowHeight, int viewHeight);

// How many row widgets a view needs at any scroll position (never more than the rows).
int rowPoolSize(int rowCount, int rowHeight, int viewHeight);

// Rows in view and the widget (slot) of each. A row's slot is its index modulo the pool
// size, so a widget keeps its row for as long as the row stays in view (a hover or an
// open edit box stays with its row), and rows added below the view never move a row to
// another widget.
struct RowPlacement {
    RowSpan span;
    int poolSize = 0;

    // The row the widget in slot shows; -1 when it shows none (hidden).
    int rowAt(int slot) const;
    // The slot of a row in view; -1 for a row out of view.
    int slotOf(int row) const;
};

RowPlacement placeRows(int rowCount, int rowHeight, int scrollTop, int viewHeight);

} // namespace kavro::phrases
