#include "cookie_bridge.h"

#include "web/http.h"

#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QWebEngineCookieStore>

namespace kavro::browser {

CookieBridge::CookieBridge(QWebEngineCookieStore *store, QObject *parent)
    : QObject(parent)
{
    connect(store, &QWebEngineCookieStore::cookieAdded, this, &CookieBridge::added);
    connect(store, &QWebEngineCookieStore::cookieRemoved, this, &CookieBridge::removed);
    store->loadAllCookies();
}

// The jar is looked up each time: it belongs to the HTTP helpers and is made again with
// a new application object.
void CookieBridge::added(const QNetworkCookie &cookie)
{
    // Replaces a cookie of the same name, domain and path. The engine reports an
    // overwrite as the old cookie's removal followed by the new one's addition.
    web::cookieJar()->insertCookie(cookie);
}

void CookieBridge::removed(const QNetworkCookie &cookie)
{
    web::cookieJar()->deleteCookie(cookie);
}

} // namespace kavro::browser
