#pragma once
// The one browser profile of the process: every browser shares its cookies, and its
// cookies reach the cookie jar of the HTTP helpers.
#include "browser_export.h"

#include <QString>

class QWebEngineProfile;

namespace kavro::browser {

// Made on first use, kept in memory only (the seller's signed-in state is never written
// to disk), owned by the application object. Its cookie store feeds web::cookieJar():
// every cookie the engine keeps or drops is kept or dropped there too.
KAVRO_BROWSER_EXPORT QWebEngineProfile *browserProfile();

// Sends every HTTP request of the process, Qt Network's and the browser's, through the
// HTTP proxy at host:port, so that made-up host names of the substitute services reach
// a loopback server with no name resolution. Call before the first browser exists: the
// engine takes the proxy when it starts. For tests and the demo only.
KAVRO_BROWSER_EXPORT void routeThroughProxy(const QString &host, quint16 port);

} // namespace kavro::browser
