#pragma once
// A plain skinned push button: a flat face with a caption whose colour may change while
// the mouse is over it.
#include "controls_export.h"

#include <QAbstractButton>
#include <QColor>

namespace kavro::controls {

class KAVRO_CONTROLS_EXPORT SkinButton : public QAbstractButton {
  Q_OBJECT
 public:
  explicit SkinButton(const QString &caption = {}, QWidget *parent = nullptr);

  QColor captionColor() const { return captionColor_; }
  void setCaptionColor(const QColor &color);
  // Caption colour while the mouse is over the button; invalid (the default) keeps
  // the caption colour.
  QColor hoverColor() const { return hoverColor_; }
  void setHoverColor(const QColor &color);
  // Face colours; an invalid face colour draws no face (transparent button).
  void setFaceColor(const QColor &normal, const QColor &hover = {});

  bool isHovered() const { return hovered_; }
  // The colour the caption is drawn in now.
  QColor currentCaptionColor() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;

 private:
  QColor captionColor_{Qt::black};
  QColor hoverColor_;
  QColor face_;
  QColor hoverFace_;
  bool hovered_ = false;
};

}  // namespace kavro::controls
