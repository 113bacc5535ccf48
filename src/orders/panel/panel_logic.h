#pragma once
// Rules of the order panel's widgets that are not drawing: the search box's placeholder,
// which order views lie in the visible part of the list, and when the "more" menu's
// watch closes it.
#include <QList>
#include <QString>

namespace kavro::orders {

// The search box: grey placeholder "搜索买家订单" until the seller types.
class SearchBoxRules {
public:
    SearchBoxRules();

    QString text() const { return m_text; }
    bool placeholderShown() const { return m_placeholder; }
    // Focus in: a shown placeholder goes, the text turns black.
    void focusIn();
    // Focus out: an empty box shows the placeholder again.
    void focusOut();
    // The seller typed or the box was set (current customer, GetMaijiadingdan).
    void setText(const QString &text);
    // The clear button: empties the box (the focus goes to it, so no placeholder).
    void clear();
    // Whether a double click selects the text.
    bool doubleClickSelects() const { return !m_placeholder; }
    bool clearButtonShown() const;
    // What the search looks for: the box's text as it stands, the placeholder included.
    QString searchText() const { return m_text; }

private:
    QString m_text;
    bool m_placeholder = true;
};

// The order list's geometry in pixels: views stacked from the top with a gap between
// them, each as tall as its header and item rows.
class ListGeometry {
public:
    // A view with itemCount item rows (none: the header alone).
    static int viewHeight(int itemCount);
    static constexpr int kGap = 3;           // 45 twips
    static constexpr int kHeaderHeight = 28; // the first item row's top

    void setItemCounts(const QList<int> &itemCounts);
    int count() const { return int(m_tops.size()); }
    int top(int index) const { return m_tops.at(index); }
    int height(int index) const { return m_heights.at(index); }
    // The bottom of the last view (0 without views).
    int listHeight() const;
    // Views [first, last) that overlap the rows offset .. offset + viewport - 1.
    struct Range {
        int first = 0, last = 0;
        friend bool operator==(const Range &, const Range &) = default;
    };
    Range visible(int offset, int viewport) const;

private:
    QList<int> m_tops;
    QList<int> m_heights;
};

// The "more" menu's watch: it hides the menu once a left or right button is down over a
// window that is neither the menu nor one of the menu's direct children (nowhere counts
// as such a window).
enum class PointerOver { Menu, MenuChild, Elsewhere };
inline bool MenuWatchHides(bool leftOrRightDown, PointerOver over)
{
    return leftOrRightDown && over == PointerOver::Elsewhere;
}

} // namespace kavro::orders
