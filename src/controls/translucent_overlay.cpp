/*
 * Covers the parent with a child widget painted in one translucent colour. An event filter follows
 * the parent's resizes, and each show takes the parent's rect again and raises the layer over its
 * siblings. Mouse and wheel events are accepted, so they stop here.
 */
#include "controls/translucent_overlay.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace kavro::controls {

TranslucentOverlay::TranslucentOverlay(QWidget *parent, const QColor &color, int transparency)
    : QWidget(parent), color_(color) {
  // Transparency is clamped to 0..100 and inverted into alpha: the default 75 gives 255 × 25 / 100
  // = 63.75, rounded to 64.
  color_.setAlpha(qRound(255 * (100 - qBound(0, transparency, 100)) / 100.0));
  hide();
  if (parent) {
    setGeometry(parent->rect());
    parent->installEventFilter(this);
  }
}

bool TranslucentOverlay::eventFilter(QObject *watched, QEvent *event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

void TranslucentOverlay::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), color_);
}

void TranslucentOverlay::showEvent(QShowEvent *event) {
  if (parentWidget()) setGeometry(parentWidget()->rect());
  raise();
  QWidget::showEvent(event);
}

// What lies under the layer must not react while a pop-up panel is open.
void TranslucentOverlay::mousePressEvent(QMouseEvent *event) { event->accept(); }
void TranslucentOverlay::mouseReleaseEvent(QMouseEvent *event) { event->accept(); }
void TranslucentOverlay::mouseDoubleClickEvent(QMouseEvent *event) { event->accept(); }
void TranslucentOverlay::wheelEvent(QWheelEvent *event) { event->accept(); }

}  // namespace kavro::controls
