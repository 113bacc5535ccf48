#include "host/auto_checker_form.h"

namespace kavro::host {

AutoCheckerForm::AutoCheckerForm(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("AutoCheckerForm"));
}

void AutoCheckerForm::run()
{
    // No update check yet: hand over to the tray at once.
    emit finished();
}

} // namespace kavro::host
