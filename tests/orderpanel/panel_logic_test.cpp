// The search box's placeholder and the order list's visible range.
#include "orders/panel/panel_logic.h"

#include <gtest/gtest.h>

using namespace kavro::orders;
using namespace Qt::StringLiterals;

namespace {

// Steps: i focus in, o focus out, c clear button, t:<text> typed or set.
struct SearchCase {
    const char *name;
    QStringList steps;
    QString text;
    bool placeholder;
    bool clearButton;
    bool doubleClickSelects;
};

void PrintTo(const SearchCase &c, std::ostream *os)
{
    *os << c.name;
}

class SearchBox : public testing::TestWithParam<SearchCase> {};

TEST_P(SearchBox, Steps)
{
    const SearchCase &c = GetParam();
    SearchBoxRules box;
    for (const QString &step : c.steps) {
        if (step == u"i")
            box.focusIn();
        else if (step == u"o")
            box.focusOut();
        else if (step == u"c")
            box.clear();
        else if (step.startsWith(u"t:"))
            box.setText(step.mid(2));
    }
    EXPECT_EQ(box.text(), c.text);
    EXPECT_EQ(box.searchText(), c.text);
    EXPECT_EQ(box.placeholderShown(), c.placeholder);
    EXPECT_EQ(box.clearButtonShown(), c.clearButton);
    EXPECT_EQ(box.doubleClickSelects(), c.doubleClickSelects);
}

INSTANTIATE_TEST_SUITE_P(
    OrderPanel, SearchBox,
    testing::Values(
        // Enter with the placeholder showing searches for the placeholder itself.
        SearchCase{"FreshBoxSearchesThePlaceholder", {}, u"搜索买家订单"_s, true, false, false},
        SearchCase{"FocusEmptiesThePlaceholder", {u"i"_s}, QString(), false, false, true},
        SearchCase{"LeavingEmptyBringsItBack", {u"i"_s, u"o"_s}, u"搜索买家订单"_s, true, false, false},
        SearchCase{
            "TypedTextStaysOnLeaving", {u"i"_s, u"t:王小明"_s, u"o"_s}, u"王小明"_s, false, true, true},
        SearchCase{
            "SecondFocusKeepsTypedText", {u"i"_s, u"t:ab"_s, u"o"_s, u"i"_s}, u"ab"_s, false, true, true},
        SearchCase{"ClearEmptiesWithoutPlaceholder", {u"t:ab"_s, u"c"_s}, QString(), false, false, true},
        SearchCase{"SetByTheCurrentCustomer", {u"t:张三"_s}, u"张三"_s, false, true, true},
        SearchCase{"TypedPlaceholderTextHasNoClearButton",
                   {u"i"_s, u"t:搜索买家订单"_s},
                   u"搜索买家订单"_s,
                   false,
                   false,
                   true}),
    [](const testing::TestParamInfo<SearchCase> &info) { return std::string(info.param.name); });

TEST(ListGeometry, StacksViewsByTheirItemRows)
{
    ListGeometry g;
    g.setItemCounts({1, 2, 0});
    // One item: 28 + 85; two: 28 + 87 + 85; none: the header alone; 3 pixels between.
    EXPECT_EQ(g.height(0), 113);
    EXPECT_EQ(g.height(1), 200);
    EXPECT_EQ(g.height(2), 28);
    EXPECT_EQ(g.top(1), 116);
    EXPECT_EQ(g.top(2), 319);
    EXPECT_EQ(g.listHeight(), 347);
    g.setItemCounts({});
    EXPECT_EQ(g.listHeight(), 0);
    EXPECT_EQ(g.visible(0, 500), ListGeometry::Range{});
}

struct VisibleCase {
    int offset, viewport, first, last;
};

TEST(ListGeometry, VisibleRange)
{
    ListGeometry g;
    g.setItemCounts({1, 2, 0}); // views at 0..112, 116..315, 319..346
    for (const VisibleCase &c : {
             VisibleCase{0, 500, 0, 3},   // everything
             VisibleCase{0, 113, 0, 1},   // exactly the first view
             VisibleCase{0, 117, 0, 2},   // one pixel of the second
             VisibleCase{113, 3, 1, 1},   // only the gap: nothing
             VisibleCase{112, 5, 0, 2},   // last row of the first, first of the second
             VisibleCase{200, 50, 1, 2},  // inside the second
             VisibleCase{316, 10, 2, 3},  // the gap and the third
             VisibleCase{400, 100, 3, 3}, // below the list
             VisibleCase{0, 0, 0, 0},     // no viewport
         }) {
        SCOPED_TRACE(testing::Message() << c.offset << "+" << c.viewport);
        EXPECT_EQ(g.visible(c.offset, c.viewport), (ListGeometry::Range{c.first, c.last}));
    }
}

TEST(MenuWatch, HidesOnlyForAPressOutsideTheMenuAndItsChildren)
{
    EXPECT_TRUE(MenuWatchHides(true, PointerOver::Elsewhere));
    EXPECT_FALSE(MenuWatchHides(true, PointerOver::Menu));
    EXPECT_FALSE(MenuWatchHides(true, PointerOver::MenuChild));
    EXPECT_FALSE(MenuWatchHides(false, PointerOver::Elsewhere));
}

} // namespace
