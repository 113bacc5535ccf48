#include "host/host.h"

#include "controls/cjk_font.h"
#include "host/auto_checker_form.h"
#include "host/bottom_form.h"
#include "host/main_form.h"
#include "host/tray_form.h"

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

void Host::start()
{
    if (checker_ || tray_)
        return;
    controls::ensureCjkFont();
    // The update check comes first; the tray follows when it is done.
    checker_ = new AutoCheckerForm;
    connect(checker_, &AutoCheckerForm::finished, this, &Host::showTray);
    checker_->run();
}

void Host::showTray()
{
    if (!tray_) {
        tray_ = new TrayForm;
        connect(tray_, &TrayForm::exitRequested, this, [this] {
            TrayForm *tray = tray_;
            tray_ = nullptr;
            tray->deleteLater();
            emit exited();
        });
    }
    if (checker_) {
        checker_->hide();
        checker_->deleteLater();
        checker_ = nullptr;
    }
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
