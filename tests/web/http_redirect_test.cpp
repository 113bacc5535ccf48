/*
 * Checks NextHop, which turns a reply's status and raw Location into the next request, and
 * HostHeaderOf, which builds a Host value from an address. Each table row starts from a fixed hop
 * (a browser-like GET or a form POST), feeds a status and Location, and compares the resulting
 * kind; only Follow rows also compare the next hop's method, resolved address, header list and
 * body. The rows pin the rules: 300 and 304 are not redirects, targets resolve against the current
 * address, and a move to another scheme, host or port rebuilds Host and drops Referer. A POST
 * becomes a bodiless, header-less GET under 301 to 305, and stays as it was under 307 and 308.
 */
#include "web/http_redirect.h"

#include <gtest/gtest.h>

using namespace kavro::web;

namespace {

// Shared by pageGet and movedGetHeaders, so a GET that moves to another host keeps Accept and
// User-Agent byte for byte and only Host and Referer differ.
const QByteArray kAccept = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
const QByteArray kAgent = "Mozilla/5.0";
const QByteArray kReferer = "http://shop.example.com/list.htm";

// A GET with the five browser-like headers, as HttpGet sends it.
HttpHop pageGet()
{
    // Path /a/b and query x=1 are the base for the relative rows: "c?d=1" resolves to /a/c?d=1,
    // "../up" climbs from /a/ to /up, and "?page=2" replaces only the query.
    return {"GET",
            QUrl(QStringLiteral("http://shop.example.com/a/b?x=1")),
            {{"Host", "shop.example.com"},
             {"Connection", "keep-alive"},
             {"Accept", kAccept},
             {"User-Agent", kAgent},
             {"Referer", kReferer}},
            {}};
}

// The capitalised CONTENT-TYPE name comes back unchanged in the 307 and 308 rows, which shows that
// NextHop copies kept headers as given rather than rebuilding them.
HttpHop formPost()
{
    return {"POST",
            QUrl(QStringLiteral("http://backup.example.com/2/List.asp")),
            {{"Content-Length", "7"}, {"CONTENT-TYPE", "application/x-www-form-urlencoded"}},
            "a=1&b=2"};
}

// Copies a hop and replaces only its address and headers, keeping method and body; the tables
// build every expected next hop from kGet, kPost or kPostAsGet this way.
HttpHop with(HttpHop hop, const char *url, RawHeaders headers)
{
    hop.url = QUrl(QString::fromLatin1(url));
    hop.headers = std::move(headers);
    return hop;
}

// The headers of a GET that moved to another host: Host from the address, no Referer.
RawHeaders movedGetHeaders(const QByteArray &host)
{
    // Host carries the port only when it is not the scheme's own, as the "another port" and IPv6
    // rows show with "shop.example.com:8080" and "[::1]:81".
    return {{"Host", host}, {"Connection", "keep-alive"}, {"Accept", kAccept}, {"User-Agent", kAgent}};
}

// One row of the table: the hop that got the reply, the status and raw Location bytes, the
// expected kind, and the next hop, which only Follow rows compare.
struct Case {
    const char *name;
    HttpHop current;
    int status;
    QByteArray location;
    RedirectKind kind;
    HttpHop next; // when kind is Follow
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class NextHopTest : public testing::TestWithParam<Case> {};

TEST_P(NextHopTest, FollowsWithTheHeadersOfTheNewAddress)
{
    const Case &c = GetParam();
    const Redirect r = NextHop(c.current, c.status, c.location);
    ASSERT_EQ(r.kind, c.kind);
    // For None and Unusable the content of r.next is left unchecked, which is why those rows pass
    // {} for next.
    if (c.kind != RedirectKind::Follow)
        return;
    EXPECT_EQ(r.next.method, c.next.method);
    EXPECT_EQ(r.next.url, c.next.url) << r.next.url.toString().toStdString();
    EXPECT_EQ(r.next.headers, c.next.headers);
    EXPECT_EQ(r.next.body, c.next.body);
}

// Built once at load time; each Case holds its own copy, so no row can alter another row's
// starting hop.
const HttpHop kGet = pageGet();
const HttpHop kPost = formPost();
// A POST that 301 to 305 send on: method GET with no headers and no body. Each row sets the
// address through with.
const HttpHop kPostAsGet = HttpHop{"GET", kPost.url, {}, {}};

// Same-origin is judged after resolving and normalising the target: port 80 spelled out and a host
// in capitals still count as the same origin, and blanks and a trailing CR around Location are
// trimmed. A GET with no headers stays without them even across hosts, and a move from https down
// to http is Unusable.
INSTANTIATE_TEST_SUITE_P(Table, NextHopTest, testing::Values(
    // not redirects
    Case{"ok", kGet, 200, "/x", RedirectKind::None, {}},
    Case{"multiple choices", kGet, 300, "/x", RedirectKind::None, {}},
    Case{"not modified", kGet, 304, "/x", RedirectKind::None, {}},
    Case{"error page", kGet, 404, "/x", RedirectKind::None, {}},
    Case{"no status (no connection)", kGet, 0, {}, RedirectKind::None, {}},
    // the same scheme, host and port: all five headers follow unchanged
    Case{"absolute path", kGet, 302, "/signin", RedirectKind::Follow,
         with(kGet, "http://shop.example.com/signin", kGet.headers)},
    Case{"relative path", kGet, 302, "c?d=1", RedirectKind::Follow,
         with(kGet, "http://shop.example.com/a/c?d=1", kGet.headers)},
    Case{"parent path", kGet, 301, "../up", RedirectKind::Follow,
         with(kGet, "http://shop.example.com/up", kGet.headers)},
    Case{"query only", kGet, 303, "?page=2", RedirectKind::Follow,
         with(kGet, "http://shop.example.com/a/b?page=2", kGet.headers)},
    Case{"the scheme's own port spelled out", kGet, 302, "http://shop.example.com:80/x", RedirectKind::Follow,
         with(kGet, "http://shop.example.com:80/x", kGet.headers)},
    Case{"host in capitals", kGet, 302, "http://SHOP.Example.com/x", RedirectKind::Follow,
         with(kGet, "http://shop.example.com/x", kGet.headers)},
    Case{"blanks around the target", kGet, 302, "  /x \r", RedirectKind::Follow,
         with(kGet, "http://shop.example.com/x", kGet.headers)},
    // another host, port or scheme: Host from the new address, no Referer
    Case{"another host", kGet, 302, "http://login.example.com/in?r=1", RedirectKind::Follow,
         with(kGet, "http://login.example.com/in?r=1", movedGetHeaders("login.example.com"))},
    Case{"scheme-relative", kGet, 302, "//login.example.com/in", RedirectKind::Follow,
         with(kGet, "http://login.example.com/in", movedGetHeaders("login.example.com"))},
    Case{"another port", kGet, 307, "http://shop.example.com:8080/x", RedirectKind::Follow,
         with(kGet, "http://shop.example.com:8080/x", movedGetHeaders("shop.example.com:8080"))},
    Case{"http to https", kGet, 302, "https://shop.example.com/x", RedirectKind::Follow,
         with(kGet, "https://shop.example.com/x", movedGetHeaders("shop.example.com"))},
    Case{"https on its own port", kGet, 302, "https://login.example.com:443/x", RedirectKind::Follow,
         with(kGet, "https://login.example.com:443/x", movedGetHeaders("login.example.com"))},
    Case{"IPv6 address", kGet, 302, "http://[::1]:81/x", RedirectKind::Follow,
         with(kGet, "http://[::1]:81/x", movedGetHeaders("[::1]:81"))},
    Case{"a GET without headers gains none", with(kGet, "http://shop.example.com/", {}), 302,
         "http://login.example.com/", RedirectKind::Follow, with(kGet, "http://login.example.com/", {})},
    // targets that are not followed
    Case{"no target", kGet, 302, {}, RedirectKind::Unusable, {}},
    Case{"blank target", kGet, 301, "  ", RedirectKind::Unusable, {}},
    Case{"another scheme", kGet, 302, "ftp://shop.example.com/x", RedirectKind::Unusable, {}},
    Case{"script", kGet, 302, "javascript:alert(1)", RedirectKind::Unusable, {}},
    Case{"local file", kGet, 302, "file:///etc/passwd", RedirectKind::Unusable, {}},
    Case{"no host", kGet, 302, "http:///x", RedirectKind::Unusable, {}},
    Case{"https to http", with(kGet, "https://shop.example.com/", {}), 302, "http://shop.example.com/",
         RedirectKind::Unusable, {}},
    // a form POST: 301, 302, 303 (and 305) go on as GET without body; 307 and 308 keep it
    Case{"POST 301", kPost, 301, "/done", RedirectKind::Follow,
         with(kPostAsGet, "http://backup.example.com/done", {})},
    Case{"POST 302", kPost, 302, "/done", RedirectKind::Follow,
         with(kPostAsGet, "http://backup.example.com/done", {})},
    Case{"POST 303", kPost, 303, "/done", RedirectKind::Follow,
         with(kPostAsGet, "http://backup.example.com/done", {})},
    Case{"POST 305", kPost, 305, "/done", RedirectKind::Follow,
         with(kPostAsGet, "http://backup.example.com/done", {})},
    Case{"POST 307", kPost, 307, "/2/New.asp", RedirectKind::Follow,
         with(kPost, "http://backup.example.com/2/New.asp", kPost.headers)},
    Case{"POST 308 to another host", kPost, 308, "http://other.example.com/2/List.asp", RedirectKind::Follow,
         with(kPost, "http://other.example.com/2/List.asp", kPost.headers)}));

// The port is dropped only when it equals the default of the URL's own scheme, so https on port 80
// keeps ":80". A host outside ASCII comes back in its ASCII-compatible form.
TEST(HostHeaderOf, NamesThePortOnlyWhenItIsNotTheSchemesOwn)
{
    EXPECT_EQ(HostHeaderOf(QUrl(QStringLiteral("http://127.0.0.2:8080/x"))), "127.0.0.2:8080");
    EXPECT_EQ(HostHeaderOf(QUrl(QStringLiteral("http://a.example.com:80/"))), "a.example.com");
    EXPECT_EQ(HostHeaderOf(QUrl(QStringLiteral("https://a.example.com:443/"))), "a.example.com");
    EXPECT_EQ(HostHeaderOf(QUrl(QStringLiteral("https://a.example.com:80/"))), "a.example.com:80");
    EXPECT_EQ(HostHeaderOf(QUrl(QStringLiteral("http://例子.example.com/"))), "xn--fsqu00a.example.com");
}

} // namespace
