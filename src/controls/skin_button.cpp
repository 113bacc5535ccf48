/*
 * Paints the skinned button itself. hovered_ follows enter and leave events and triggers a repaint
 * each time. The caption colour and the face each take their hover variant only when that variant
 * is a valid colour.
 */
#include "controls/skin_button.h"

#include <QPainter>

namespace kavro::controls {

SkinButton::SkinButton(const QString &caption, QWidget *parent) : QAbstractButton(parent) {
  setText(caption);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
}

void SkinButton::setCaptionColor(const QColor &color) {
  captionColor_ = color;
  update();
}

void SkinButton::setHoverColor(const QColor &color) {
  hoverColor_ = color;
  update();
}

void SkinButton::setFaceColor(const QColor &normal, const QColor &hover) {
  face_ = normal;
  hoverFace_ = hover;
  update();
}

QColor SkinButton::currentCaptionColor() const {
  return hovered_ && hoverColor_.isValid() ? hoverColor_ : captionColor_;
}

QSize SkinButton::sizeHint() const {
  // Caption width plus 16 and text height plus 10 leave 8 and 5 pixels of margin on each side.
  return {fontMetrics().horizontalAdvance(text()) + 16, fontMetrics().height() + 10};
}

void SkinButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  QColor face = hovered_ && hoverFace_.isValid() ? hoverFace_ : face_;
  // While the button is held down, the chosen face is drawn 15 per cent darker; with no valid face
  // nothing is filled, even when pressed.
  if (isDown() && face.isValid()) face = face.darker(115);
  if (face.isValid()) p.fillRect(rect(), face);
  p.setPen(currentCaptionColor());
  p.drawText(rect(), Qt::AlignCenter, text());
}

void SkinButton::enterEvent(QEnterEvent *event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void SkinButton::leaveEvent(QEvent *event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

}  // namespace kavro::controls
