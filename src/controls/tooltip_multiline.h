#pragma once
// A tool tip of several lines for one widget: shown once the pointer has rested on the
// widget for a delay, wrapped at a maximum width, and hidden when the pointer leaves,
// on a click, or when its time is up. Lines are separated by CR LF (or LF).
#include "controls_export.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>

class QWidget;

namespace kavro::controls {

class KAVRO_CONTROLS_EXPORT MultiLineToolTip : public QObject {
  Q_OBJECT
 public:
  // Attaches to target and lives as its child. maxWidth counts the text, in pixels.
  MultiLineToolTip(QWidget *target, int maxWidth, int showDelayMs, int keepMs);
  ~MultiLineToolTip() override;

  QString text() const { return text_; }
  // An empty text shows no tip; a tip on show takes the new text at once.
  void setText(const QString &text);

  int maxWidth() const { return maxWidth_; }
  int showDelayMs() const { return showDelayMs_; }
  int keepMs() const { return keepMs_; }

  // Shows the tip now, its top left corner near globalPos (kept on the screen).
  void showAt(const QPoint &globalPos);
  void hideTip();
  bool isTipVisible() const;
  // The tip's own window while it exists (for tests and screenshots).
  QWidget *tipWindow() const;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void showAtCursor();

  QPointer<QWidget> target_;
  QString text_;
  int maxWidth_;
  int showDelayMs_;
  int keepMs_;
  QTimer delay_;
  QTimer keep_;
  QWidget *window_ = nullptr;  // owned; a top-level tool tip window
};

}  // namespace kavro::controls
