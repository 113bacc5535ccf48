#pragma once
// GET and form POST against web servers, each a coroutine the caller co_awaits: timers
// and window events keep running while a request is pending, so a handler can be
// entered again meanwhile. Nothing here throws; a failed connection gives the (empty)
// decoded body, and so does one that breaks off in the middle of the body (what came is
// a cut page, not an answer). The HTTP status is not examined: an error page's body is
// returned.
//
// Each helper reads at most cap bytes of a body (reply_caps.h names each caller's): a
// reply that announces a longer body, or brings more, is aborted at once and gives empty
// text, as a failed connection does; it is never cut into a shorter page.
#include "reply_caps.h"
#include "web_export.h"

#include <QCoro/QCoroTask>
#include <QString>

class QNetworkCookieJar;

namespace kavro::web {

// Time-outs in milliseconds. Tests shorten them; the product never changes them.
struct KAVRO_WEB_EXPORT HttpTimeouts {
    static constexpr int kGetMs = 30000;
    static constexpr int kPostMs = 60000;
    static constexpr int kWinHttpMs = 30000;
    static int getMs;     // HttpGet, HttpGetServer
    static int postMs;    // PostForm
    static int winHttpMs; // HttpGetWinHttp
};

// What PostForm gives instead of a reply.
KAVRO_WEB_EXPORT QString postTimeoutText();    // no reply within HttpTimeouts::postMs
KAVRO_WEB_EXPORT QString serverBusyText();     // the reply said "Service Unavailable"

// The one cookie jar of the process: HttpGet and PostForm send and keep its cookies, and
// the sign-in browser feeds it.
KAVRO_WEB_EXPORT QNetworkCookieJar *cookieJar();

// The fixed browser-like headers (Host, Connection, Accept, User-Agent, Referer, in this
// order) are sent only when host and referer are both given.
//
// Redirects are followed here, not by Qt, up to kMaxRedirects, all within the one
// time-out. On the same scheme, host and port the headers follow unchanged; to another
// host, Host names the new address and Referer is dropped (http_redirect.h). Cookies of
// the jar apply to every hop. A redirect that cannot be followed (no target, another
// scheme, https to http) or one too many gives empty text, like a failed connection.

// Shares the cookie jar. Empty text on time-out.
KAVRO_WEB_EXPORT QCoro::Task<QString> HttpGet(QString address, QString host = {}, QString referer = {},
                                              qint64 cap = caps::kDefault);
// Neither sends nor keeps any cookie. Empty text on time-out.
KAVRO_WEB_EXPORT QCoro::Task<QString> HttpGetServer(QString address, QString host = {}, QString referer = {},
                                                    qint64 cap = caps::kDefault);
// Neither sends nor keeps any cookie. Empty text on time-out (HttpTimeouts::winHttpMs).
KAVRO_WEB_EXPORT QCoro::Task<QString> HttpGetWinHttp(QString address, QString host = {}, QString referer = {},
                                                     qint64 cap = caps::kDefault);
// Form POST of body (already encoded) with the shared jar. The decoded reply,
// postTimeoutText() or serverBusyText(); empty text for a reply over cap.
KAVRO_WEB_EXPORT QCoro::Task<QString> PostForm(QString address, QString body, qint64 cap = caps::kDefault);

} // namespace kavro::web
