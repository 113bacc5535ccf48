/*
 * Pairs a target widget with a separate frameless, input-transparent top-level window filled with
 * one translucent colour. The DropShadow is a child of the target and filters its show, hide, move
 * and resize events. Each of these calls follow, which offsets the shadow by depth and shows or
 * hides it to match the target and the suspended flag.
 */
#include "controls/drop_shadow.h"

#include "controls/window_stacking.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace kavro::controls {

namespace {

class ShadowWindow : public QWidget {
 public:
  explicit ShadowWindow(const QColor &color)
      : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                             Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint),
        color_(color) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("dropShadow"));
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.fillRect(rect(), color_);
  }

 private:
  QColor color_;
};

}  // namespace

DropShadow::DropShadow(QWidget *target, int depth, const QColor &color, int transparency)
    : QObject(target), target_(target), depth_(depth), color_(color) {
  // transparency 60 gives (40 * 255) / 100 = 102 as alpha; qBound keeps the alpha within 0..255
  // when transparency lies outside 0..100.
  color_.setAlpha(qBound(0, (100 - transparency) * 255 / 100, 255));
  shadow_ = new ShadowWindow(color_);
  if (target) {
    target->installEventFilter(this);
    follow();
  }
}

// The shadow window has no parent, so nothing else deletes it.
DropShadow::~DropShadow() { delete shadow_; }

QWidget *DropShadow::shadowWindow() const { return shadow_; }

bool DropShadow::eventFilter(QObject *watched, QEvent *event) {
  if (watched == target_) {
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::Move:
      case QEvent::Resize:
        follow();
        break;
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, event);
}

void DropShadow::follow() {
  if (!target_ || !shadow_) return;
  shadow_->setGeometry(target_->geometry().translated(depth_, depth_));
  // Showing only on the hidden-to-visible change restacks once per showing, not on every move or
  // resize.
  if (target_->isVisible() && !shadow_->isVisible() && !suspended_) {
    shadow_->show();
    // Top-most when its window is, and behind it, never in front of it.
    stackShadowsWith(target_);
  } else if ((!target_->isVisible() || suspended_) && shadow_->isVisible()) {
    shadow_->hide();
  }
}

void DropShadow::setSuspended(bool suspended) {
  suspended_ = suspended;
  follow();
}

}  // namespace kavro::controls
