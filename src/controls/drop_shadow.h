#pragma once
// A drop shadow for a borderless window: a click-through translucent window that sits
// behind the target, offset by the shadow's depth, and follows it as it moves, resizes,
// shows and hides. The target's own geometry is left untouched.
#include "controls_export.h"

#include <QColor>
#include <QObject>
#include <QPointer>

class QWidget;

namespace kavro::controls {

class KAVRO_CONTROLS_EXPORT DropShadow : public QObject {
  Q_OBJECT
 public:
  // transparency: 0 (opaque) to 100 (invisible), in per cent.
  explicit DropShadow(QWidget *target, int depth = 3, const QColor &color = Qt::black, int transparency = 60);
  ~DropShadow() override;

  int depth() const { return depth_; }
  // The colour the shadow is painted in, its alpha set from the transparency.
  QColor shadowColor() const { return color_; }
  // The shadow's window (for tests and screenshots).
  QWidget *shadowWindow() const;
  // A suspended shadow stays hidden (its window wears a frame of the window system's).
  void setSuspended(bool suspended);
  bool isSuspended() const { return suspended_; }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void follow();

  QPointer<QWidget> target_;
  QWidget *shadow_ = nullptr;
  int depth_;
  QColor color_;
  bool suspended_ = false;
};

}  // namespace kavro::controls
