#pragma once
// A translucent layer over the whole of its parent, laid under a pop-up panel: it
// follows the parent's size and keeps the pointer and the wheel from what lies below.
#include "controls_export.h"

#include <QColor>
#include <QWidget>

namespace kavro::controls {

class KAVRO_CONTROLS_EXPORT TranslucentOverlay : public QWidget {
  Q_OBJECT
 public:
  // transparency: 0 (opaque) to 100 (invisible), in per cent. Hidden until shown.
  explicit TranslucentOverlay(QWidget *parent, const QColor &color = Qt::black, int transparency = 75);

  // The colour the layer is painted in, its alpha set from the transparency.
  QColor layerColor() const { return color_; }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;

 private:
  QColor color_;
};

}  // namespace kavro::controls
