/*
 * Turns a plain-text label into a link: the pointer becomes a hand and the text takes the link
 * colour through the palette. A left press followed by a left release inside the label emits
 * clicked.
 */
#include "controls/link_label.h"

#include <QMouseEvent>

namespace kavro::controls {

LinkLabel::LinkLabel(const QString &caption, QWidget *parent) : QLabel(caption, parent) {
  setCursor(Qt::PointingHandCursor);
  setTextFormat(Qt::PlainText);
  setColor(kOrange);
}

void LinkLabel::setColor(const QColor &color) {
  color_ = color;
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, color);
  setPalette(pal);
}

void LinkLabel::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) pressed_ = true;
  QLabel::mousePressEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event) {
  // A release outside the label, or one with no left press before it, is no click.
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  QLabel::mouseReleaseEvent(event);
  if (click) emit clicked();
}

}  // namespace kavro::controls
