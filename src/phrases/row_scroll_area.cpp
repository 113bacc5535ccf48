#include "phrases/row_scroll_area.h"

#include "phrases/row_window.h"

#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace kavro::phrases {

RowScrollArea::RowScrollArea(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QPalette white = viewport()->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(white);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
}

void RowScrollArea::setRowCount(int rows, int rowHeight)
{
    m_rows = rows;
    m_rowHeight = rowHeight;
    updateRange();
}

int RowScrollArea::rowWidth() const
{
    return viewport()->width();
}

int RowScrollArea::viewHeight() const
{
    return viewport()->height();
}

int RowScrollArea::scrollTop() const
{
    return verticalScrollBar()->value();
}

void RowScrollArea::updateRange()
{
    QScrollBar *bar = verticalScrollBar();
    bar->setSingleStep(qMax(1, m_rowHeight));
    bar->setPageStep(qMax(1, viewHeight()));
    // A value cut down by the new range scrolls (scrollContentsBy), the bar that shows or
    // goes resizes the viewport (resizeEvent); either places the rows.
    bar->setRange(0, scrollMaximum(m_rows, m_rowHeight, viewHeight()));
    emit viewChanged();
}

void RowScrollArea::wheelEvent(QWheelEvent *event)
{
    // Upward for a positive delta; a fine-grained wheel adds up to whole notches.
    m_wheelRest += event->angleDelta().y();
    const int notches = m_wheelRest / 120;
    m_wheelRest -= notches * 120;
    if (notches != 0) {
        QScrollBar *bar = verticalScrollBar();
        const int pixels = static_cast<int>(std::lround(notches * kWheelStepTwips / 15.0));
        bar->setValue(bar->value() - pixels);
    }
    event->accept();
}

void RowScrollArea::resizeEvent(QResizeEvent *event)
{
    // Reached for the viewport's resizes too (the scroll bar showing or going).
    QAbstractScrollArea::resizeEvent(event);
    updateRange();
}

void RowScrollArea::scrollContentsBy(int, int)
{
    // Nothing to move by pixels: the rows in view are placed anew.
    emit viewChanged();
}

} // namespace kavro::phrases
