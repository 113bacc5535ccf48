/*
 * Asks for one existing file through a modal QFileDialog, or, in test mode, records each call and
 * returns a preset name instead. Test state sits in one function-local static shared by all calls.
 * setTestMode clears it, and a name set with setNextFileName answers one call only; later calls
 * get an empty string.
 */
#include "controls/file_dialog.h"

#include <QFileDialog>

#include <optional>

namespace kavro::controls {

namespace {

struct TestState {
  bool on = false;
  std::optional<QString> nextFileName;
  QList<FileDialogCall> calls;
};

TestState &state() {
  static TestState s;
  return s;
}

}  // namespace

QString FileDialog::getOpenFileName(QWidget *parent, const QString &title, const QString &folder,
                                    const QString &filterName, const QString &pattern) {
  TestState &s = state();
  if (s.on) {
    s.calls.append({title, folder, filterName, pattern});
    const QString answer = s.nextFileName.value_or(QString());
    s.nextFileName.reset();
    return answer;
  }
  // The name may already show its pattern; the dialog then shows the name alone.
  QFileDialog dialog(parent, title, folder, filterName + QStringLiteral(" (") + pattern + QLatin1Char(')'));
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // A cancelled dialog gives an empty string, as test mode does with no preset name.
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles().value(0);
}

void FileDialog::setTestMode(bool on) {
  TestState &s = state();
  s.on = on;
  s.nextFileName.reset();
  s.calls.clear();
}

bool FileDialog::testMode() { return state().on; }

void FileDialog::setNextFileName(const QString &fileName) { state().nextFileName = fileName; }

QList<FileDialogCall> FileDialog::calls() { return state().calls; }

}  // namespace kavro::controls
