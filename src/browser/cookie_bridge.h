#pragma once
// Copies the cookies of a browser cookie store into the cookie jar of the HTTP helpers,
// so that a request made after the seller signed in inside the browser carries them.
#include <QObject>

class QNetworkCookie;
class QWebEngineCookieStore;

namespace kavro::browser {

class CookieBridge final : public QObject
{
    Q_OBJECT
public:
    // Follows store from now on and asks it for the cookies it already holds.
    explicit CookieBridge(QWebEngineCookieStore *store, QObject *parent = nullptr);

private:
    static void added(const QNetworkCookie &cookie);
    static void removed(const QNetworkCookie &cookie);
};

} // namespace kavro::browser
