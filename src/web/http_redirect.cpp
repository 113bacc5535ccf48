/*
 * Decides, for a reply's status and Location header, whether the request that got it goes on to
 * another hop, and builds that hop as a copy of the current one. NextHop resolves the target
 * against the current address and refuses a target that is not http or https, has no host, or goes
 * from https to http. It turns every redirect but 307 and 308 into a bodiless GET. When the origin
 * changes, HostHeaderOf rebuilds Host and Referer is dropped.
 */
#include "http_redirect.h"

namespace kavro::web {

namespace {

bool isRedirect(int status)
{
    // 300 and 304 are not listed, so a reply with either status counts as the answer
    // (RedirectKind::None).
    return status == 301 || status == 302 || status == 303 || status == 305 || status == 307
        || status == 308;
}

int defaultPort(const QString &scheme)
{
    return scheme == u"https" ? 443 : 80;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    // QUrl keeps scheme and host in lower case.
    return a.scheme() == b.scheme() && a.host() == b.host()
        && a.port(defaultPort(a.scheme())) == b.port(defaultPort(b.scheme()));
}

void removeHeader(RawHeaders &headers, QByteArrayView name)
{
    headers.removeIf([name](const auto &h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
}

} // namespace

QByteArray HostHeaderOf(const QUrl &url)
{
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    // An IPv6 host holds ":" and is bracketed so that the port stays separable, e.g. host "::1"
    // with port 8080 gives "[::1]:8080".
    if (host.contains(':'))
        host = '[' + host + ']';
    const int port = url.port();
    if (port != -1 && port != defaultPort(url.scheme()))
        host += ':' + QByteArray::number(port);
    return host;
}

Redirect NextHop(const HttpHop &current, int status, const QByteArray &location)
{
    if (!isRedirect(status))
        return {};
    const QUrl target = QUrl::fromEncoded(location.trimmed());
    if (location.trimmed().isEmpty() || !target.isValid())
        return {RedirectKind::Unusable, {}};
    HttpHop next = current;
    next.url = current.url.resolved(target);
    const QString scheme = next.url.scheme();
    if ((scheme != u"http" && scheme != u"https") || next.url.host().isEmpty()
        || (current.url.scheme() == u"https" && scheme == u"http"))
        return {RedirectKind::Unusable, {}};

    if (status != 307 && status != 308) {
        next.method = "GET";
        next.body.clear();
        removeHeader(next.headers, "Content-Length");
        removeHeader(next.headers, "Content-Type");
    }
    if (!sameOrigin(current.url, next.url)) {
        for (auto &h : next.headers) {
            // Only an existing Host header is rewritten; a hop that had none gets none added.
            if (h.first.compare("Host", Qt::CaseInsensitive) == 0)
                h.second = HostHeaderOf(next.url);
        }
        removeHeader(next.headers, "Referer");
    }
    return {RedirectKind::Follow, next};
}

} // namespace kavro::web
