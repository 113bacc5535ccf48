#include "phrases/row_scroll_area.h"

#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace kavro::phrases {

RowScrollArea::RowScrollArea(QWidget *parent)
    : QScrollArea(parent), m_host(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(false);
    m_host->setAutoFillBackground(true);
    m_host->setBackgroundRole(QPalette::Base);
    QPalette white = m_host->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Window, Qt::white);
    m_host->setPalette(white);
    viewport()->setPalette(white);
    setWidget(m_host);
}

void RowScrollArea::setRowCount(int rows, int rowHeight)
{
    m_rows = rows;
    m_rowHeight = rowHeight;
    fitHost();
}

int RowScrollArea::rowWidth() const
{
    return m_host->width();
}

void RowScrollArea::fitHost()
{
    const int oldWidth = m_host->width();
    const int height = m_rows * m_rowHeight;
    // Whether the bar shows depends on the height; the rows take what the bar leaves.
    const bool bar = height > maximumViewportSize().height();
    const int width = maximumViewportSize().width() - (bar ? verticalScrollBar()->sizeHint().width() : 0);
    m_host->resize(qMax(0, width), height);
    if (m_host->width() != oldWidth)
        emit rowWidthChanged(m_host->width());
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
    QScrollArea::resizeEvent(event);
    fitHost();
}

} // namespace kavro::phrases
