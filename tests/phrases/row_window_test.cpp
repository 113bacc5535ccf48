// Which rows of a list are in view and which reusable widget shows each: a table of
// views, and every scroll position of small lists against a row-by-row reference.
#include "phrases/row_window.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>

using namespace kavro::phrases;

namespace {

struct View {
    const char *what;
    int rows;
    int rowHeight;
    int scrollTop;
    int viewHeight;
    RowSpan span;
    int poolSize;
    int scrollMax;
};

void PrintTo(const View &v, std::ostream *os)
{
    *os << v.what;
}

class RowViewTest : public testing::TestWithParam<View> {};

TEST_P(RowViewTest, RowsInViewPoolAndRange)
{
    const View &v = GetParam();
    EXPECT_EQ(rowsInView(v.rows, v.rowHeight, v.scrollTop, v.viewHeight), v.span);
    EXPECT_EQ(rowPoolSize(v.rows, v.rowHeight, v.viewHeight), v.poolSize);
    EXPECT_EQ(scrollMaximum(v.rows, v.rowHeight, v.viewHeight), v.scrollMax);
}

INSTANTIATE_TEST_SUITE_P(Views, RowViewTest, testing::Values(
    View{"no rows", 0, 30, 0, 600, {0, 0}, 0, 0},
    View{"all fit", 3, 30, 0, 600, {0, 3}, 3, 0},
    View{"exactly fit", 20, 30, 0, 600, {0, 20}, 20, 0},
    View{"one row more than fits", 21, 30, 0, 600, {0, 20}, 21, 30},
    View{"aligned at the top", 100, 30, 0, 600, {0, 20}, 21, 2400},
    View{"cut across two rows", 100, 30, 15, 600, {0, 21}, 21, 2400},
    View{"last pixel line of a row", 100, 30, 29, 600, {0, 21}, 21, 2400},
    View{"next row at the top", 100, 30, 30, 600, {1, 20}, 21, 2400},
    View{"scrolled to the end", 100, 30, 2400, 600, {80, 20}, 21, 2400},
    View{"view not a whole number of rows", 100, 43, 10, 100, {0, 3}, 4, 4200},
    View{"hidden view", 100, 30, 0, 0, {0, 0}, 0, 3000},
    View{"view of one pixel line", 100, 30, 45, 1, {1, 1}, 2, 2999},
    View{"scrolled past the rows", 5, 30, 500, 60, {0, 0}, 3, 90},
    View{"a million rows", 1'000'000, 30, 29'999'400, 600, {999'980, 20}, 21, 29'999'400},
    View{"more pixels than an int", 100'000'000, 30, 0, 600, {0, 20}, 21, INT_MAX}));

// Every scroll position of small lists: each row in view has a widget of its own, no
// widget shows a row out of view, and a row keeps its widget while it stays in view.
TEST(RowPlacement, AgreesWithTheRowByRowReferenceAtEveryScrollPosition)
{
    for (const int rows : {1, 2, 5, 17, 40}) {
        for (const int rowHeight : {1, 7, 30, 43}) {
            for (const int viewHeight : {1, 29, 30, 31, 100, 600}) {
                std::map<int, int> before; // row -> slot at the previous position
                const int maximum = scrollMaximum(rows, rowHeight, viewHeight);
                for (int top = 0; top <= maximum; ++top) {
                    SCOPED_TRACE(testing::Message() << rows << " rows of " << rowHeight << " in " << viewHeight
                                                    << " at " << top);
                    const RowPlacement placement = placeRows(rows, rowHeight, top, viewHeight);
                    std::set<int> expected; // rows with a pixel line inside the view
                    for (int r = 0; r < rows; ++r) {
                        if (r * rowHeight < top + viewHeight && (r + 1) * rowHeight > top)
                            expected.insert(r);
                    }
                    std::set<int> shown;
                    std::map<int, int> now;
                    for (int slot = 0; slot < placement.poolSize; ++slot) {
                        const int row = placement.rowAt(slot);
                        if (row < 0)
                            continue;
                        EXPECT_TRUE(shown.insert(row).second) << "row " << row << " twice";
                        EXPECT_EQ(placement.slotOf(row), slot);
                        now[row] = slot;
                    }
                    ASSERT_EQ(shown, expected);
                    for (int r = 0; r < rows; ++r) {
                        if (!expected.count(r)) {
                            EXPECT_EQ(placement.slotOf(r), -1) << "row " << r;
                        }
                    }
                    for (const auto &[row, slot] : now) {
                        const auto was = before.find(row);
                        if (was != before.end()) {
                            EXPECT_EQ(was->second, slot) << "row " << row << " changed widgets";
                        }
                    }
                    before = now;
                }
            }
        }
    }
}

// Rows added below the view (a new phrase, an import) move no row to another widget.
TEST(RowPlacement, AddingRowsKeepsEveryRowOnItsWidget)
{
    for (int rows = 1; rows < 60; ++rows) {
        const RowPlacement was = placeRows(rows, 30, 0, 600);
        const RowPlacement now = placeRows(rows + 1, 30, 0, 600);
        for (int r = 0; r < rows; ++r) {
            if (was.slotOf(r) >= 0 && now.slotOf(r) >= 0) {
                EXPECT_EQ(was.slotOf(r), now.slotOf(r)) << rows << " rows, row " << r;
            }
        }
    }
}

} // namespace
