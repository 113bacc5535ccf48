/*
 * Runs the start-up order. The update-check form comes first; when it reports finished, the tray
 * form is created, and when it reports that the updater started, exited() is emitted without a
 * tray. The checker is dropped as soon as either signal arrives, and the tray's exit request
 * clears tray_ and emits exited().
 */
#include "host/host.h"

#include "controls/cjk_font.h"
#include "host/bottom_form.h"
#include "host/main_form.h"
#include "host/tray_form.h"
#include "updater/auto_checker_form.h"

#include <QAbstractButton>

namespace kavro::host {

Host::Host(QObject *parent)
    : QObject(parent)
{
}

Host::~Host()
{
    delete checker_;
    delete tray_;
}

void Host::setCheckSetup(updater::CheckSetup setup)
{
    checkSetup_ = std::move(setup);
}

void Host::start()
{
    // A second call, or a call after the host ended for the updater, does nothing.
    if (checker_ || tray_ || ended_)
        return;
    controls::ensureCjkFont();
    // The update check comes first; the tray follows when it is done.
    checker_ = checkSetup_ ? new updater::AutoCheckerForm(*checkSetup_) : new updater::AutoCheckerForm;
    connect(checker_, &updater::AutoCheckerForm::finished, this, &Host::showTray);
    connect(checker_, &updater::AutoCheckerForm::updaterStarted, this, &Host::endForUpdater);
    checker_->run();
}

void Host::dropChecker()
{
    if (checker_) {
        checker_->hide();
        // Deletion is deferred because this runs from the checker's own signal, and deleting it at
        // once would destroy the sender while its signal is still being delivered.
        checker_->deleteLater();
        checker_ = nullptr;
    }
}

void Host::endForUpdater()
{
    dropChecker();
    // Set so that a later start() does not run the check again.
    ended_ = true;
    emit exited();
}

void Host::showTray()
{
    if (!tray_) {
        tray_ = new TrayForm;
        connect(tray_, &TrayForm::exitRequested, this, [this] {
            // tray_ is cleared before the deferred delete, so the accessors return null and the
            // destructor does not delete the tray a second time.
            TrayForm *tray = tray_;
            tray_ = nullptr;
            tray->deleteLater();
            emit exited();
        });
    }
    dropChecker();
}

TrayForm *Host::trayForm() const
{
    return tray_;
}

QWidget *Host::workbench() const
{
    return tray_ ? tray_->workbench() : nullptr;
}

QWidget *Host::bottomPanel() const
{
    return tray_ ? tray_->bottomPanel() : nullptr;
}

QList<QAbstractButton *> Host::accountButtons() const
{
    return tray_ ? tray_->accountButtons() : QList<QAbstractButton *>{};
}

void Host::openTrayPopup()
{
    if (tray_)
        tray_->openPopup();
}

} // namespace kavro::host
