#pragma once
// Every file dialog of the program goes through here, so tests can answer them: in test
// mode no dialog is shown, each call is recorded and gets the next file name (a
// cancelled dialog unless one was set).
#include "controls_export.h"

#include <QList>
#include <QString>

class QWidget;

namespace kavro::controls {

struct FileDialogCall {
  QString title;
  QString folder;
  QString filterName;
  QString pattern;
};

class KAVRO_CONTROLS_EXPORT FileDialog {
 public:
  // Lets the seller choose one existing file, starting in folder, with one filter entry
  // (its name as shown, and its pattern such as "*.csv"). Empty when cancelled.
  static QString getOpenFileName(QWidget *parent, const QString &title, const QString &folder,
                                 const QString &filterName, const QString &pattern);

  // --- tests
  // Starts (clearing the record and the answer) or ends test mode.
  static void setTestMode(bool on);
  static bool testMode();
  // The answer to the next dialog; later dialogs are cancelled again.
  static void setNextFileName(const QString &fileName);
  static QList<FileDialogCall> calls();
};

}  // namespace kavro::controls
