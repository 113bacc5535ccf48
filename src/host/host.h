#pragma once
// Public entry to the host program: the real `Kavro` executable and the demo
// both create one Host and call start().

#include "updater/update_check.h"

#include <QList>
#include <QObject>

#include <optional>

class QAbstractButton;
class QWidget;

namespace kavro::updater {
class AutoCheckerForm;
}

namespace kavro::host {

class TrayForm;

class Host : public QObject {
    Q_OBJECT
public:
    explicit Host(QObject *parent = nullptr);
    ~Host() override;

    // The update check start() runs, instead of the product's own (settings, built-in
    // key, the maker's service): tests and the demo check against a server of theirs.
    // Call before start().
    void setCheckSetup(updater::CheckSetup setup);

    // Runs the start-up order: the update check form, then the tray; or, when the check
    // started the updater, the end of the host (exited()) without a tray.
    void start();

    // The tray form (its pop-up and icon); null before start().
    TrayForm *trayForm() const;
    // The open workbench (grey docked window), null when none is open.
    QWidget *workbench() const;
    // The white panel below the chat area of the open workbench, null when none.
    QWidget *bottomPanel() const;
    // The account buttons of the tray pop-up as last built, top to bottom
    // (empty when no account is signed in); clicking one opens its workbench.
    QList<QAbstractButton *> accountButtons() const;

public slots:
    // What a right click on the tray icon does, at the current cursor position:
    // hide the pop-up, rebuild the account list, show the pop-up.
    void openTrayPopup();

signals:
    // Emitted once when the program is to end: the user chose "退出程序", or the update
    // check handed over to the updater, which replaces files the host would keep locked.
    void exited();

private:
    void showTray();
    void endForUpdater();
    void dropChecker();

    std::optional<updater::CheckSetup> checkSetup_;
    updater::AutoCheckerForm *checker_ = nullptr;
    bool ended_ = false;
    TrayForm *tray_ = nullptr;
};

} // namespace kavro::host
