#pragma once
// A skinned button with two states, pressed and released, that flips its state itself
// when the mouse button goes down on it (a tab button). The owner decides what a press
// means through mouseDown/mouseUp and may set the state back.
#include "controls_export.h"

#include <QColor>
#include <QWidget>

namespace kavro::controls {

class KAVRO_CONTROLS_EXPORT TwoStateButton : public QWidget {
  Q_OBJECT
 public:
  explicit TwoStateButton(const QString &caption = {}, QWidget *parent = nullptr);

  QString caption() const { return caption_; }
  void setCaption(const QString &caption);

  bool isPressedState() const { return pressed_; }
  void setPressedState(bool pressed);

  QColor captionColor() const { return captionColor_; }
  void setCaptionColor(const QColor &color);

  QSize sizeHint() const override;

 signals:
  // After the state flipped on a left button press.
  void mouseDown();
  // On the release of the left button that pressed it.
  void mouseUp();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  QString caption_;
  QColor captionColor_{Qt::black};
  bool pressed_ = false;
  bool buttonHeld_ = false;
};

}  // namespace kavro::controls
