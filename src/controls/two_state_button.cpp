/*
 * Draws a tab-like button whose pressed_ state flips on every left press. buttonHeld_ pairs that
 * press with its release, so mouseUp only follows a mouseDown from this widget. setPressedState
 * lets the owner override the state and repaints only on a real change.
 */
#include "controls/two_state_button.h"

#include <QMouseEvent>
#include <QPainter>

namespace kavro::controls {

namespace {
// The pressed face merges with the white panel below the tab strip.
const QColor kPressedFace(255, 255, 255);
const QColor kReleasedFace(214, 224, 232);
const QColor kEdge(51, 70, 80);
}  // namespace

TwoStateButton::TwoStateButton(const QString &caption, QWidget *parent)
    : QWidget(parent), caption_(caption) {
  setCursor(Qt::PointingHandCursor);
}

void TwoStateButton::setCaption(const QString &caption) {
  caption_ = caption;
  update();
}

void TwoStateButton::setPressedState(bool pressed) {
  if (pressed_ == pressed) return;
  pressed_ = pressed;
  update();
}

void TwoStateButton::setCaptionColor(const QColor &color) {
  captionColor_ = color;
  update();
}

QSize TwoStateButton::sizeHint() const {
  return {fontMetrics().horizontalAdvance(caption_) + 24, fontMetrics().height() + 16};
}

void TwoStateButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const QRect r = rect();
  p.fillRect(r, pressed_ ? kPressedFace : kReleasedFace);
  p.setPen(kEdge);
  // Top, left and right edges; a pressed tab stays open towards its panel.
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.drawLine(r.topRight(), r.bottomRight());
  if (!pressed_) p.drawLine(r.bottomLeft(), r.bottomRight());
  p.setPen(captionColor_);
  p.drawText(r, Qt::AlignCenter, caption_);
}

void TwoStateButton::mousePressEvent(QMouseEvent *event) {
  // Other buttons go to QWidget untouched; they neither flip the state nor set buttonHeld_.
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  buttonHeld_ = true;
  // The state flips before mouseDown is emitted, so a handler reading isPressedState sees the new
  // state and may set it back.
  pressed_ = !pressed_;
  update();
  emit mouseDown();
}

void TwoStateButton::mouseReleaseEvent(QMouseEvent *event) {
  // A release with no left press on this button before it is passed on without mouseUp.
  if (event->button() != Qt::LeftButton || !buttonHeld_) return QWidget::mouseReleaseEvent(event);
  buttonHeld_ = false;
  emit mouseUp();
}

}  // namespace kavro::controls
