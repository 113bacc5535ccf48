/*
 * Keeps the order panel's non-drawing state: the search box's switching between placeholder and
 * typed text, and the stacked view positions of the list. The list uses a binary search to find
 * the views that overlap a scrolled window.
 */
#include "orders/panel/panel_logic.h"

#include "orders/order_texts.h"
#include "orders/panel_rules.h"

#include <algorithm>

namespace kavro::orders {

SearchBoxRules::SearchBoxRules()
    : m_text(texts::kSearchPlaceholder.toString())
{
}

void SearchBoxRules::focusIn()
{
    // Only a shown placeholder is cleared, so typed text survives focus leaving and returning.
    if (!m_placeholder)
        return;
    m_placeholder = false;
    m_text.clear();
}

void SearchBoxRules::focusOut()
{
    // Typed text is kept, and only an empty box gets the placeholder back.
    if (!m_text.isEmpty())
        return;
    m_placeholder = true;
    m_text = texts::kSearchPlaceholder.toString();
}

void SearchBoxRules::setText(const QString &text)
{
    m_placeholder = false;
    m_text = text;
}

void SearchBoxRules::clear()
{
    m_placeholder = false;
    m_text.clear();
}

bool SearchBoxRules::clearButtonShown() const
{
    // The placeholder never brings up the clear button, whatever its text.
    return !m_placeholder && ShowSearchClearButton(m_text);
}

int ListGeometry::viewHeight(int itemCount)
{
    if (itemCount <= 0)
        return kHeaderHeight;
    return ItemRowTopPixels(itemCount) + kItemRowHeightPixels;
}

void ListGeometry::setItemCounts(const QList<int> &itemCounts)
{
    m_tops.clear();
    m_heights.clear();
    int top = 0;
    for (const int items : itemCounts) {
        const int h = viewHeight(items);
        m_tops.append(top);
        m_heights.append(h);
        // Each top is the previous top plus its height and the gap. For example, counts {0, 0}
        // give tops 0 and 31, each 28 tall, and a list height of 59.
        top += h + kGap;
    }
}

int ListGeometry::listHeight() const
{
    if (m_tops.isEmpty())
        return 0;
    return m_tops.last() + m_heights.last();
}

ListGeometry::Range ListGeometry::visible(int offset, int viewport) const
{
    if (viewport <= 0 || m_tops.isEmpty())
        return {};
    const int end = offset + viewport;
    // First view whose bottom lies below offset.
    int first = 0;
    {
        // upper_bound finds the first view starting after offset, so the view before it starts at
        // or before offset.
        auto it = std::upper_bound(m_tops.cbegin(), m_tops.cend(), offset);
        first = std::max(0, int(it - m_tops.cbegin()) - 1);
        // When offset falls in the gap or past that view's bottom, the next view is the first. For
        // example, with tops 0 and 31 and offset 29, view 0 ends at 28, so first becomes 1.
        if (m_tops.at(first) + m_heights.at(first) <= offset)
            ++first;
    }
    // First view starting at or after end.
    const int last = int(std::lower_bound(m_tops.cbegin(), m_tops.cend(), end) - m_tops.cbegin());
    // Nothing overlaps, for example an offset past the list's end, so an empty range is returned
    // at first.
    if (first >= last)
        return {first, first};
    return {first, last};
}

} // namespace kavro::orders
