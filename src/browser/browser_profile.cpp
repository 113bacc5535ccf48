#include "browser_profile.h"

#include "cookie_bridge.h"

#include <QCoreApplication>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace kavro::browser {

namespace {

QPointer<QWebEngineProfile> &profileSlot()
{
    static QPointer<QWebEngineProfile> profile;
    return profile;
}

} // namespace

QWebEngineProfile *browserProfile()
{
    QPointer<QWebEngineProfile> &profile = profileSlot();
    if (!profile) {
        // No storage name: off the record, nothing of it is written to disk.
        profile = new QWebEngineProfile(QCoreApplication::instance());
        profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        // Defaults for every page; a page's own settings override them.
        QWebEngineSettings *settings = profile->settings();
        settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
        settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
        settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
        settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
        settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
        settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
        new CookieBridge(profile->cookieStore(), profile);
    }
    return profile;
}

void routeThroughProxy(const QString &host, quint16 port)
{
    if (profileSlot())
        qWarning("kavro::browser::routeThroughProxy: a browser exists already; it may keep the old route");
    // The engine reads the system's settings instead when these are in use.
    QNetworkProxyFactory::setUseSystemConfiguration(false);
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, host, port));
}

} // namespace kavro::browser
