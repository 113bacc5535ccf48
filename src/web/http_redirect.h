#pragma once
// Following a redirect by hand. Qt would follow it with the raw headers we set, so a
// sign-in host would receive the marketplace's Host and Referer; here each hop gets
// the headers that belong to its own address.
#include "web_export.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

#include <optional>

namespace kavro::web {

using RawHeaders = QList<QPair<QByteArray, QByteArray>>;

// One request as it goes out.
struct HttpHop {
    QByteArray method; // "GET" or "POST"
    QUrl url;
    RawHeaders headers; // in order, as set
    QByteArray body;

    friend bool operator==(const HttpHop &, const HttpHop &) = default;
};

// Redirects followed before giving up, as many as Qt follows by default.
inline constexpr int kMaxRedirects = 50;

enum class RedirectKind {
    None,      // the reply is the answer
    Follow,    // request the next hop
    Unusable,  // a redirect without a usable target: no answer
};

struct Redirect {
    RedirectKind kind = RedirectKind::None;
    HttpHop next; // when kind is Follow
};

// What a reply with this status and Location header means for the request that got
// it. 301, 302, 303 and 305 go on as GET without body (as browsers and Qt do); 307
// and 308 keep method, body and headers. A relative target is taken from the current
// address. To the same scheme, host and port every header follows unchanged; to
// another, Host is made from the new address and Referer is dropped. A target that is
// not http/https, or https to http, is not followed.
KAVRO_WEB_EXPORT Redirect NextHop(const HttpHop &current, int status, const QByteArray &location);

// "host" or "host:port" as a Host header names the address (the port only when it is
// not the scheme's own).
KAVRO_WEB_EXPORT QByteArray HostHeaderOf(const QUrl &url);

} // namespace kavro::web
