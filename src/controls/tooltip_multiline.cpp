/*
 * Shows a word-wrapped tool tip for one target widget in a top-level window of its own. An event
 * filter on the target starts the delay timer on entry and hides the tip on leave, press, wheel,
 * hide or deactivation. When the delay runs out, showAtCursor places the tip below the pointer;
 * the keep timer hides it again. The window is created on first show, reused afterwards, and
 * deleted with the tool tip.
 */
#include "controls/tooltip_multiline.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace kavro::controls {

namespace {

constexpr int kPadding = 4;
// Below the pointer, as the system places its tips, so the tip never covers what the
// pointer rests on.
constexpr QPoint kCursorOffset{2, 20};

class TipWindow : public QWidget {
 public:
  // A frameless tool-tip window that shows without being activated and lets mouse events through,
  // so it takes the focus from no one.
  TipWindow() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
  }

  void setContent(const QString &text, int maxWidth) {
    text_ = text;
    // CR LF is folded before lone CRs, so each break counts once: "a\r\nb" becomes "a\nb", not
    // "a\n\nb".
    text_.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text_.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QFontMetrics fm(font());
    // The height limit of 1 << 20 leaves the height open, so only maxWidth wraps the text.
    const QRect bounds =
        fm.boundingRect(QRect(0, 0, maxWidth, 1 << 20), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text_);
    // qMin caps the width at maxWidth even where an unbreakable word widens the bounds; the
    // padding adds 4 pixels on each side.
    resize(qMin(bounds.width(), maxWidth) + 2 * kPadding, bounds.height() + 2 * kPadding);
    update();
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setPen(palette().color(QPalette::ToolTipText));
    p.drawText(rect().adjusted(kPadding, kPadding, -kPadding, -kPadding),
               Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text_);
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }

 private:
  QString text_;
};

}  // namespace

MultiLineToolTip::MultiLineToolTip(QWidget *target, int maxWidth, int showDelayMs, int keepMs)
    : QObject(target), target_(target), maxWidth_(maxWidth), showDelayMs_(showDelayMs), keepMs_(keepMs) {
  delay_.setSingleShot(true);
  delay_.setInterval(showDelayMs_);
  keep_.setSingleShot(true);
  keep_.setInterval(keepMs_);
  connect(&delay_, &QTimer::timeout, this, &MultiLineToolTip::showAtCursor);
  connect(&keep_, &QTimer::timeout, this, &MultiLineToolTip::hideTip);
  if (target) target->installEventFilter(this);
}

MultiLineToolTip::~MultiLineToolTip() { delete window_; }

void MultiLineToolTip::setText(const QString &text) {
  text_ = text;
  // A hidden tip only stores the text; the next show lays it out.
  if (!isTipVisible()) return;
  if (text_.isEmpty())
    hideTip();
  else
    static_cast<TipWindow *>(window_)->setContent(text_, maxWidth_);
}

void MultiLineToolTip::showAt(const QPoint &globalPos) {
  delay_.stop();
  if (text_.isEmpty()) {
    hideTip();
    return;
  }
  if (!window_) window_ = new TipWindow;
  auto *tip = static_cast<TipWindow *>(window_);
  if (target_) tip->setFont(target_->font());
  tip->setContent(text_, maxWidth_);
  QPoint pos = globalPos;
  if (const QScreen *screen = QGuiApplication::screenAt(globalPos)) {
    const QRect area = screen->availableGeometry();
    // The tip is clamped into the screen's available area, and qMax keeps the left edge when the
    // tip is wider than the area. For example, with an area of 0..1919 and a tip 300 wide, x 1800
    // becomes 1620.
    pos.setX(qBound(area.left(), pos.x(), qMax(area.left(), area.right() + 1 - tip->width())));
    pos.setY(qBound(area.top(), pos.y(), qMax(area.top(), area.bottom() + 1 - tip->height())));
  }
  tip->move(pos);
  tip->show();
  // Every show restarts the keep timer, so the tip hides keepMs after the latest show.
  keep_.start();
}

void MultiLineToolTip::hideTip() {
  delay_.stop();
  keep_.stop();
  if (window_) window_->hide();
}

bool MultiLineToolTip::isTipVisible() const { return window_ && window_->isVisible(); }

QWidget *MultiLineToolTip::tipWindow() const { return window_; }

void MultiLineToolTip::showAtCursor() { showAt(QCursor::pos() + kCursorOffset); }

bool MultiLineToolTip::eventFilter(QObject *watched, QEvent *event) {
  if (watched == target_) {
    switch (event->type()) {
      case QEvent::Enter:
        // A tip already visible is not restarted by a new entry.
        if (!text_.isEmpty() && !isTipVisible()) delay_.start();
        break;
      case QEvent::Leave:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::Hide:
      case QEvent::WindowDeactivate:
      case QEvent::Wheel:
        hideTip();
        break;
      default:
        break;
    }
  }
  // The target still receives every event.
  return QObject::eventFilter(watched, event);
}

}  // namespace kavro::controls
