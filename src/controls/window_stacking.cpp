#include "controls/window_stacking.h"

#include "controls/drop_shadow.h"

#include <QWidget>
#include <QWindow>

namespace kavro::controls {

namespace {

struct Record {
  bool on = false;
  QList<StackingCall> calls;
};

Record &record() {
  static Record r;
  return r;
}

void note(StackingCall::Kind kind, QWidget *window) {
  if (record().on) record().calls.append({kind, window});
}

// QWidget::setWindowFlags would hide the window; change the flag on the native window
// and keep the widget's copy in step instead. Returns whether the state changed.
bool applyStayOnTop(QWidget *window, bool on) {
  const Qt::WindowFlags before = window->windowFlags();
  const Qt::WindowFlags after = on ? before | Qt::WindowStaysOnTopHint : before & ~Qt::WindowStaysOnTopHint;
  if (after == before) return false;
  window->overrideWindowFlags(after);
  if (QWindow *native = window->windowHandle()) native->setFlags(after);
  return true;
}

}  // namespace

namespace {

QList<QWidget *> shadowsOf(QWidget *window) {
  QList<QWidget *> out;
  for (DropShadow *shadow : window->findChildren<DropShadow *>(Qt::FindDirectChildrenOnly))
    if (QWidget *back = shadow->shadowWindow()) out.append(back);
  return out;
}

// The window's stay-on-top state, its shadows' first: where the window system puts the
// window last changed on top of its kind, the window ends above its shadows.
bool applyWithShadows(QWidget *window, bool on) {
  for (QWidget *back : shadowsOf(window)) applyStayOnTop(back, on);
  return applyStayOnTop(window, on);
}

// The shadows raised, then the window over them.
void raiseWithShadows(QWidget *window) {
  for (QWidget *back : shadowsOf(window))
    if (back->isVisible()) back->raise();
  window->raise();
}

}  // namespace

void setTopMost(QWidget *window, bool topMost) {
  if (!window) return;
  note(topMost ? StackingCall::Kind::TopMost : StackingCall::Kind::NotTopMost, window);
  // A window that already stays on top is left where it is among those that do, and so
  // are its shadows: the auto-hide asks for this every 10 ms.
  if (applyWithShadows(window, topMost) && topMost && window->isVisible()) raiseWithShadows(window);
}

void raiseAboveAll(QWidget *window) {
  if (!window) return;
  note(StackingCall::Kind::RaiseAboveAll, window);
  applyWithShadows(window, true);
  if (window->isVisible()) raiseWithShadows(window);
  applyWithShadows(window, false);
}

void stackShadowsWith(QWidget *window) {
  if (!window) return;
  // A shadow left behind would be covered by the windows its window now stays above.
  for (QWidget *back : shadowsOf(window)) applyStayOnTop(back, isTopMost(window));
  if (window->isVisible()) raiseWithShadows(window);
}

bool isTopMost(const QWidget *window) { return window && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

void StackingRecorder::start() {
  record().on = true;
  record().calls.clear();
}

void StackingRecorder::stop() { record().on = false; }

QList<StackingCall> StackingRecorder::calls() { return record().calls; }

QList<StackingCall> StackingRecorder::callsFor(const QWidget *window) {
  QList<StackingCall> out;
  for (const StackingCall &c : record().calls)
    if (c.window == window) out.append(c);
  return out;
}

void StackingRecorder::clear() { record().calls.clear(); }

}  // namespace kavro::controls
