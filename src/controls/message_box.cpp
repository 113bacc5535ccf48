/*
 * Routes every message box through one function-local test state. In test mode show records the
 * call and returns the queued answer, or Ok; otherwise it runs a modal QMessageBox and returns the
 * button it ends with.
 */
#include "controls/message_box.h"

#include <optional>

namespace kavro::controls {

namespace {

struct TestState {
  bool on = false;
  std::optional<QMessageBox::StandardButton> nextAnswer;
  QList<MessageBoxCall> calls;
};

TestState &state() {
  static TestState s;
  return s;
}

}  // namespace

QMessageBox::StandardButton MessageBox::show(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                             const QString &text, QMessageBox::StandardButtons buttons) {
  TestState &s = state();
  if (s.on) {
    s.calls.append({icon, title, text, buttons});
    const QMessageBox::StandardButton answer = s.nextAnswer.value_or(QMessageBox::Ok);
    // The queued answer serves one box only; the next box falls back to Ok.
    s.nextAnswer.reset();
    return answer;
  }
  QMessageBox box(icon, title, text, buttons, parent);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

// Starting or ending test mode drops both the queued answer and the record, so one test's answers
// and calls do not carry into the next.
void MessageBox::setTestMode(bool on) {
  TestState &s = state();
  s.on = on;
  s.nextAnswer.reset();
  s.calls.clear();
}

bool MessageBox::testMode() { return state().on; }

void MessageBox::setNextAnswer(QMessageBox::StandardButton answer) { state().nextAnswer = answer; }

QList<MessageBoxCall> MessageBox::calls() { return state().calls; }

void MessageBox::clearCalls() { state().calls.clear(); }

}  // namespace kavro::controls
