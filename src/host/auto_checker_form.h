#pragma once
// The start-up window: the update check runs here before the tray takes over.
#include <QWidget>

namespace kavro::host {

class AutoCheckerForm : public QWidget {
    Q_OBJECT
public:
    explicit AutoCheckerForm(QWidget *parent = nullptr);

    // Runs the check; finished() follows when the tray may take over.
    void run();

signals:
    void finished();
};

} // namespace kavro::host
