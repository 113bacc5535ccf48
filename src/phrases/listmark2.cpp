/*
 * Keeps the category records and a pool of Listmark widgets sized to the view. Any change to the
 * records or to the scroll position ends in placeRows. That method asks phrases::placeRows which
 * index each pool slot shows, grows the pool as needed, and either hands each widget its category
 * or sends it to stand by. Edits come back from the rows as signals carrying ListIndex and are
 * written through SaveList; deletions go through removeCategory. Selection changes leave as
 * currentChanged.
 */
#include "phrases/listmark2.h"

#include "phrases/listmark.h"
#include "phrases/phrase_library.h"
#include "phrases/row_scroll_area.h"
#include "phrases/row_window.h"

#include <QScrollBar>
#include <QVBoxLayout>

namespace kavro::phrases {

Listmark2::Listmark2(QWidget *parent)
    : QWidget(parent), m_scroll(new RowScrollArea(this))
{
    setObjectName(QStringLiteral("Listmark2"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    connect(m_scroll, &RowScrollArea::viewChanged, this, &Listmark2::placeRows);
}

Listmark *Listmark2::row(int index) const
{
    // Recomputes the same placement as placeRows to map an index to its pool slot. A slot outside
    // the pool gives null.
    const RowPlacement placement =
        phrases::placeRows(count(), Listmark::kHeight, m_scroll->scrollTop(), m_scroll->viewHeight());
    const int slot = placement.slotOf(index);
    return slot >= 0 && slot < m_rows.size() ? m_rows.at(slot) : nullptr;
}

void Listmark2::add(const QString &name, const QString &description, qint32 MsgMd5)
{
    addAll({{name, description, MsgMd5}});
}

void Listmark2::addAll(const QList<Category> &categories)
{
    const bool wasEmpty = m_categories.isEmpty();
    m_categories.append(categories);
    showRows();
    // Only the first category of an empty list becomes current; any later one leaves
    // the selection as it is.
    if (wasEmpty && !m_categories.isEmpty()) {
        // Reset so that select(0) is not skipped by its same-index check and always emits
        // currentChanged.
        m_selected = -1;
        select(0);
    }
}

void Listmark2::Remove(int index)
{
    if (index < 0 || index >= m_categories.size())
        return;
    if (index == m_selected) {
        // Removing the selected category leaves none selected, and the empty id tells the panel
        // so.
        m_selected = -1;
        emit currentChanged({});
    } else if (index < m_selected) {
        // The highlight stays with the selected category as the rows below move up.
        --m_selected;
    }
    removeCategory(m_msgFile, m_categories, index);
    // The rows from here on show other categories now: none may stand ready to delete.
    for (Listmark *row : std::as_const(m_rows)) {
        // Stand-by widgets carry ListIndex -1 and are skipped.
        if (row->ListIndex >= index)
            row->cancelConfirm();
    }
    showRows();
}

bool Listmark2::SaveList()
{
    return phrases::SaveList(m_msgFile, m_categories);
}

void Listmark2::Clear()
{
    m_categories.clear();
    m_selected = -1;
    showRows();
    // Scrolled back to the top once the range has shrunk to nothing.
    m_scroll->verticalScrollBar()->setValue(0);
}

void Listmark2::select(int index)
{
    if (index < 0 || index >= m_categories.size() || index == m_selected)
        return;
    m_selected = index;
    placeRows();
    // The id goes out as decimal text: MsgMd5 42 gives "42".
    emit currentChanged(QString::number(m_categories.at(index).MsgMd5));
}

Listmark *Listmark2::newRow()
{
    auto *row = new Listmark(m_scroll->rowHost());
    connect(row, &Listmark::clicked, this, &Listmark2::select);
    connect(row, &Listmark::deleteConfirmed, this, &Listmark2::Remove);
    connect(row, &Listmark::captionEdited, this, [this](int index, const QString &caption) {
        // The row already shows the new text; this stores it in the record and writes the file.
        if (index < m_categories.size()) {
            m_categories[index].name = caption;
            SaveList();
        }
    });
    connect(row, &Listmark::tagCaptionEdited, this, [this](int index, const QString &tagCaption) {
        if (index < m_categories.size()) {
            m_categories[index].description = tagCaption;
            SaveList();
        }
    });
    return row;
}

void Listmark2::showRows()
{
    // Sizing the range places the rows (viewChanged).
    m_scroll->setRowCount(count(), Listmark::kHeight);
}

void Listmark2::placeRows()
{
    const int top = m_scroll->scrollTop();
    const RowPlacement placement = phrases::placeRows(count(), Listmark::kHeight, top, m_scroll->viewHeight());
    // The pool only grows. Surplus widgets stand by hidden instead of being deleted.
    while (m_rows.size() < placement.poolSize)
        m_rows.append(newRow());
    const int width = m_scroll->rowWidth();
    for (int slot = 0; slot < m_rows.size(); ++slot) {
        Listmark *row = m_rows.at(slot);
        const int index = placement.rowAt(slot);
        if (index < 0) {
            row->standBy();
            continue;
        }
        // A copy: a row taken over commits its open edit box, which changes the list.
        const Category category = m_categories.at(index);
        row->showCategory(index, category.name, category.description, category.MsgMd5, index == m_selected);
        // Each row sits at its list position minus the scroll offset: index 5 with top 100 goes to
        // y 5 × 43 - 100 = 115.
        row->setGeometry(0, index * Listmark::kHeight - top, width, Listmark::kHeight);
        row->show();
    }
}

} // namespace kavro::phrases
