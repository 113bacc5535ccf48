/*
 * Declares the link label. color_ keeps the colour alongside the palette, and pressed_ remembers a
 * left press until the matching release decides whether clicked fires.
 */
#pragma once
// A clickable text link, orange unless told otherwise.
#include "controls_export.h"

#include <QColor>
#include <QLabel>

namespace kavro::controls {

class KAVRO_CONTROLS_EXPORT LinkLabel : public QLabel {
  Q_OBJECT
 public:
  // The default link colour, also the initial value of color_.
  static inline const QColor kOrange{255, 128, 0};

  explicit LinkLabel(const QString &caption = {}, QWidget *parent = nullptr);

  QColor color() const { return color_; }
  void setColor(const QColor &color);

 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  QColor color_ = kOrange;
  bool pressed_ = false;
};

}  // namespace kavro::controls
