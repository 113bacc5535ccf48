/*
 * Keeps the phrase records and one highlight flag per phrase of a category and shows them through
 * a small pool of reused row widgets. Any change to the number of phrases calls showRows, which
 * resizes the scroll range; the range update emits viewChanged, and placeRows then gives each slot
 * its row, values and highlight. Clicks, searches and removals change m_highlights and m_phrases
 * first, and the widgets copy them when they are placed. Row widgets report back with a phrase
 * index, which becomes a send, edit or remove.
 */
#include "phrases/user_control1.h"

#include "phrases/phrase_library.h"
#include "phrases/phrase_search.h"
#include "phrases/row_scroll_area.h"
#include "phrases/row_window.h"
#include "phrases/search_box.h"
#include "phrases/win8button.h"

#include <QScrollBar>
#include <QVBoxLayout>

namespace kavro::phrases {

UserControl1::UserControl1(QWidget *parent)
    : QWidget(parent), m_search(new SearchBox(this)), m_scroll(new RowScrollArea(this))
{
    setObjectName(QStringLiteral("UserControl1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_search);
    layout->addWidget(m_scroll);
    connect(m_scroll, &RowScrollArea::viewChanged, this, &UserControl1::placeRows);
    connect(m_search, &SearchBox::searchChanged, this, &UserControl1::search);
    connect(m_search, &SearchBox::leftEmpty, this, &UserControl1::restoreClickHighlight);
}

void UserControl1::setCategory(const QString &msgFile, const QString &className)
{
    m_msgFile = msgFile;
    m_className = className;
}

win8button *UserControl1::row(int index) const
{
    // Recomputes the placement from the current scroll state in the same way placeRows does, so
    // the slot found is the widget placeRows last gave to that row.
    const RowPlacement placement =
        phrases::placeRows(count(), win8button::kHeight, m_scroll->scrollTop(), m_scroll->viewHeight());
    const int slot = placement.slotOf(index);
    return slot >= 0 && slot < m_rows.size() ? m_rows.at(slot) : nullptr;
}

void UserControl1::setPhrases(const QList<Phrase> &phrases)
{
    m_phrases = phrases;
    // A new list starts with no highlight on any row.
    m_highlights = QList<bool>(m_phrases.size(), false);
    // Scrolling to the top before the range is resized places the new rows from row 0.
    m_scroll->verticalScrollBar()->setValue(0);
    showRows();
}

void UserControl1::add(const QString &Str11, const QString &Tagstr, qint32 TagColor)
{
    m_phrases.append({Str11, Tagstr, TagColor});
    m_highlights.append(false);
    showRows();
}

void UserControl1::Change(int index, const QString &text, const QString &description, qint32 colour)
{
    if (index < 0 || index >= m_phrases.size())
        return;
    m_phrases[index] = {text, description, colour};
    placeRows();
}

bool UserControl1::Read(int index, QString &text, QString &description, qint32 &colour) const
{
    if (index < 0 || index >= m_phrases.size())
        return false;
    const Phrase &phrase = m_phrases.at(index);
    text = phrase.text;
    description = phrase.description;
    colour = phrase.TagColor;
    return true;
}

void UserControl1::Remove(int index)
{
    if (index < 0 || index >= m_phrases.size())
        return;
    m_phrases.removeAt(index);
    // Highlights go with their phrases, not with the places of the rows.
    m_highlights.removeAt(index);
    // m_lastClicked follows its phrase: with 7 clicked and 3 removed it becomes 6; if the clicked
    // phrase itself goes, row 0 counts as clicked.
    if (m_lastClicked > index)
        --m_lastClicked;
    else if (m_lastClicked == index)
        m_lastClicked = 0;
    // The rows from here on show other phrases now: none may stand ready to delete.
    for (win8button *row : std::as_const(m_rows)) {
        // ListIndex is the phrase index the widget last showed; a widget at or past the removed
        // index gets a different phrase once the rows are placed again.
        if (row->ListIndex >= index)
            row->cancelConfirm();
    }
    showRows();
    // Each removal is written to the phrase file at once.
    SaveList();
}

bool UserControl1::SaveList()
{
    return phrases::SaveList(m_msgFile, m_className, m_phrases);
}

void UserControl1::Clear()
{
    m_phrases.clear();
    m_highlights.clear();
    showRows();
    m_scroll->verticalScrollBar()->setValue(0);
}

void UserControl1::setHighlight(int index, bool on)
{
    if (index < 0 || index >= m_highlights.size())
        return;
    m_highlights[index] = on;
    if (win8button *shown = row(index))
        shown->setSelected(on);
}

void UserControl1::clickRow(int index)
{
    if (index < 0 || index >= m_phrases.size())
        return;
    // A row that already shows the highlight of the last click stays as it is. (The
    // first click of all may well be on row 0, which counts as clicked before any click.)
    if (index == m_lastClicked && m_highlights.at(index))
        return;
    // Unhighlighting first lets a click on the last clicked row, whose highlight a search removed,
    // turn it on again.
    setHighlight(m_lastClicked, false);
    setHighlight(index, true);
    m_lastClicked = index;
}

void UserControl1::search(const QString &searchText)
{
    // A search replaces every highlight, including the one from the last click;
    // restoreClickHighlight puts that one back.
    m_highlights = searchHighlights(m_phrases, searchText);
    placeRows();
}

void UserControl1::restoreClickHighlight()
{
    // By now showPrompt has already sent an empty search, which cleared the search highlights, so
    // this is the only row highlighted.
    setHighlight(m_lastClicked, true);
}

win8button *UserControl1::newRow()
{
    auto *row = new win8button(m_scroll->rowHost());
    connect(row, &win8button::clicked, this, &UserControl1::clickRow);
    connect(row, &win8button::doubleClicked, this, [this](int index) {
        // An index past the end of the list sends nothing.
        if (index < m_phrases.size())
            emit sendRequested(m_phrases.at(index).text);
    });
    connect(row, &win8button::sendClicked, this, [this](int index) {
        if (index < m_phrases.size())
            emit sendRequested(m_phrases.at(index).text);
    });
    connect(row, &win8button::editClicked, this, &UserControl1::editRequested);
    // Remove also writes the list, so a confirmed delete is saved.
    connect(row, &win8button::deleteConfirmed, this, &UserControl1::Remove);
    return row;
}

void UserControl1::showRows()
{
    // Sizing the range places the rows (viewChanged).
    m_scroll->setRowCount(count(), win8button::kHeight);
}

void UserControl1::placeRows()
{
    const int top = m_scroll->scrollTop();
    const RowPlacement placement = phrases::placeRows(count(), win8button::kHeight, top, m_scroll->viewHeight());
    // The pool only grows; widgets beyond what the view needs stay hidden and are reused when the
    // view grows again.
    while (m_rows.size() < placement.poolSize)
        m_rows.append(newRow());
    const int width = m_scroll->rowWidth();
    for (int slot = 0; slot < m_rows.size(); ++slot) {
        win8button *row = m_rows.at(slot);
        // With a pool of 4 and rows 5 to 7 in view, slot 0 gets -1 and stands by while slots 1 to
        // 3 show rows 5 to 7.
        const int index = placement.rowAt(slot);
        if (index < 0) {
            row->standBy();
            continue;
        }
        const Phrase &phrase = m_phrases.at(index);
        row->showPhrase(index, phrase.text, phrase.description, phrase.TagColor, m_highlights.at(index));
        // Rows are positioned relative to the view: row index sits at index × kHeight − top, so a
        // row cut by the view's top gets a negative y.
        row->setGeometry(0, index * win8button::kHeight - top, width, win8button::kHeight);
        row->show();
    }
}

} // namespace kavro::phrases
