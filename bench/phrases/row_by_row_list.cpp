/*
 * A scroll area that lays out one win8button per phrase by hand, each row placed at i times
 * win8button::kHeight inside a host widget that is as tall as all rows together. showCategory
 * clears the list, reads the category's phrases and adds them one at a time. Each add appends the
 * phrase and its highlight flag, then showRows rewrites text, selection and geometry on every row,
 * so n adds touch about n²/2 rows. Row widgets are only created, never deleted: rows past the
 * current count are hidden and reused by the next category.
 */
#include "row_by_row_list.h"

#include "phrases/phrase_library.h"
#include "phrases/win8button.h"

#include <QScrollBar>

namespace kavro::phrases::bench {

RowByRowList::RowByRowList(QWidget *parent)
    : QScrollArea(parent), m_host(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The host keeps the size fitHost gives it, so the scroll range follows the full height of the
    // rows rather than the viewport.
    setWidgetResizable(false);
    m_host->setAutoFillBackground(true);
    setWidget(m_host);
}

void RowByRowList::showCategory(const QString &msgFile, const QString &className)
{
    // With no phrases, showRows hides every existing row; the bar then goes back to the top.
    clear();
    const QList<Phrase> phrases = loadPhraseList(msgFile, className);
    for (const Phrase &phrase : phrases)
        add(phrase);
}

void RowByRowList::add(const Phrase &phrase)
{
    m_phrases.append(phrase);
    // m_highlights stays index-aligned with m_phrases, since showRows reads both at the same
    // index.
    m_highlights.append(false);
    showRows();
}

void RowByRowList::clear()
{
    m_phrases.clear();
    m_highlights.clear();
    showRows();
    verticalScrollBar()->setValue(0);
}

void RowByRowList::fitHost()
{
    const int height = static_cast<int>(m_phrases.size()) * win8button::kHeight;
    // When the rows overflow, the bar's width is subtracted up front, so rows do not run under the
    // bar that ScrollBarAsNeeded will show.
    const bool bar = height > maximumViewportSize().height();
    const int width = maximumViewportSize().width() - (bar ? verticalScrollBar()->sizeHint().width() : 0);
    const int oldWidth = m_host->width();
    m_host->resize(qMax(0, width), height);
    // Rows are resized only when the width changed; showRows sets full geometry on the shown rows
    // anyway.
    if (m_host->width() != oldWidth) {
        for (win8button *row : std::as_const(m_rows))
            row->resize(m_host->width(), win8button::kHeight);
    }
}

void RowByRowList::showRows()
{
    const int wanted = static_cast<int>(m_phrases.size());
    while (m_rows.size() < wanted)
        m_rows.append(new win8button(m_host));
    // Fitted before the loop so the host width each row takes is current.
    fitHost();
    for (int i = 0; i < m_rows.size(); ++i) {
        win8button *row = m_rows.at(i);
        // Surplus rows from an earlier, longer category stay hidden for reuse.
        if (i >= wanted) {
            row->hide();
            continue;
        }
        const Phrase &phrase = m_phrases.at(i);
        row->ListIndex = i;
        row->setValues(phrase.text, phrase.description, phrase.TagColor);
        row->setSelected(m_highlights.at(i));
        row->setGeometry(0, i * win8button::kHeight, m_host->width(), win8button::kHeight);
        row->show();
    }
}

void RowByRowList::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first so maximumViewportSize already reflects the new size.
    QScrollArea::resizeEvent(event);
    fitHost();
}

} // namespace kavro::phrases::bench
