/*
 * Paints a flat progress bar: a light background, a green fill in proportion to the value within
 * the range, a grey frame, and the text centred on top. Each setter schedules a repaint.
 */
#include "updater/progress_strip.h"

#include <QPainter>

namespace kavro::updater {

ProgressStrip::ProgressStrip(QWidget *parent)
    : QWidget(parent)
{
    // paintEvent fills the whole widget, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ProgressStrip::setRange(int minimum, int maximum)
{
    minimum_ = minimum;
    maximum_ = qMax(minimum, maximum);
    setValue(value_);
}

void ProgressStrip::setValue(int value)
{
    value_ = qBound(minimum_, value, maximum_);
    update();
}

void ProgressStrip::setText(const QString &text)
{
    text_ = text;
    update();
}

QSize ProgressStrip::sizeHint() const
{
    return {200, fontMetrics().height() + 8};
}

void ProgressStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(rect(), QColor(0xf2, 0xf2, 0xf2));
    const int span = maximum_ - minimum_;
    // The product is computed in 64 bits so that large ranges cannot overflow. Example: a
    // 200-pixel widget has a 199-pixel frame, and range 0 to 100 with value 50 fills 99 pixels.
    const int filled = span > 0 ? int(qint64(frame.width()) * (value_ - minimum_) / span) : 0;
    painter.fillRect(QRect(frame.topLeft(), QSize(filled, frame.height())), QColor(0x7c, 0xc0, 0x4a));
    painter.setPen(QColor(0x9a, 0x9a, 0x9a));
    painter.drawRect(frame);
    painter.setPen(Qt::black);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text_);
}

} // namespace kavro::updater
