#pragma once
// Every message box of the program goes through here, so tests can answer them: in test
// mode no box is shown, each call is recorded and gets the next answer (OK unless set).
#include "controls_export.h"

#include <QList>
#include <QMessageBox>
#include <QString>

namespace kavro::controls {

struct MessageBoxCall {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString title;
  QString text;
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
};

class KAVRO_CONTROLS_EXPORT MessageBox {
 public:
  // Shows a modal box and returns the button pressed.
  static QMessageBox::StandardButton show(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                          const QString &text,
                                          QMessageBox::StandardButtons buttons = QMessageBox::Ok);

  // --- tests
  // Starts (clearing the record and the answers) or ends test mode.
  static void setTestMode(bool on);
  static bool testMode();
  // The answer to the next box; later boxes get OK again.
  static void setNextAnswer(QMessageBox::StandardButton answer);
  static QList<MessageBoxCall> calls();
  static void clearCalls();
};

}  // namespace kavro::controls
