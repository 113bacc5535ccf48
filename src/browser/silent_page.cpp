#include "silent_page.h"

#include "browser_profile.h"

#include <QCoreApplication>
#include <QWebEngineNewWindowRequest>

namespace kavro::browser {

SilentPage::SilentPage(QObject *parent)
    : QWebEnginePage(browserProfile(), parent)
{
    connect(this, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest &request) { Q_EMIT newWindowRefused(request.requestedUrl()); });
    connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl &origin, Feature feature) {
        setFeaturePermission(origin, feature, PermissionDeniedByUser);
    });
}

void SilentPage::javaScriptAlert(const QUrl &, const QString &) {}

bool SilentPage::javaScriptConfirm(const QUrl &, const QString &message)
{
    // The engine asks "leave this page?" through the same call; leaving must always win
    // so that a page cannot hold the browser. A page's own question is answered "no".
    static const QString leavePage = QCoreApplication::translate(
        "QWebEnginePage", "Are you sure you want to leave this page? Changes that you made may not be saved.");
    return message == leavePage;
}

bool SilentPage::javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *)
{
    return false;
}

void SilentPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int, const QString &) {}

QStringList SilentPage::chooseFiles(FileSelectionMode, const QStringList &, const QStringList &)
{
    return {};
}

QWebEnginePage *SilentPage::createWindow(WebWindowType)
{
    return nullptr;
}

} // namespace kavro::browser
