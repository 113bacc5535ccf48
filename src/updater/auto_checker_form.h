#pragma once
// The start-up window: a small strip at the bottom right of the screen that runs the
// update check, then hands over to the tray, or to the updater when the list asks for it.
#include "updater/update_check.h"

#include <QWidget>

class QLabel;

namespace kavro::updater {

class ProgressStrip;

class AutoCheckerForm : public QWidget
{
    Q_OBJECT
public:
    // The product's check: settings, the built-in key, RunProgram, HttpGet.
    explicit AutoCheckerForm(QWidget *parent = nullptr);
    // A check of the caller's making (tests, the demo).
    explicit AutoCheckerForm(CheckSetup setup, QWidget *parent = nullptr);

    // Shows the window and runs the check once; finished() or updaterStarted() follows.
    void run();

    ProgressStrip *bar() const { return bar_; }
    QLabel *buildLabel() const { return build_; }

signals:
    // The tray may take over.
    void finished();
    // The updater was started: the host ends now, without a tray.
    void updaterStarted();

private:
    void place();

    CheckSetup setup_;
    ProgressStrip *bar_ = nullptr;
    QLabel *build_ = nullptr;
    bool started_ = false;
};

} // namespace kavro::updater
