// Made-up host names of the substitute services reach a loopback server through the
// application-wide proxy, for the HTTP helpers and the browser alike. A program of its
// own: the route is set once, before the first browser of the process.
#include "browser_fixture.h"

#include "browser/browser_profile.h"
#include "browser/host_prefix.h"
#include "web/http.h"

#include "support/http/run_task.h"

#include <memory>

using namespace kavro;
using browser::Browser;
using test::Reply;
using test::TestServer;

namespace {

// Answers absolute-form requests itself, as the substitute services do.
TestServer *proxy = nullptr;

class ProxyRouteTest : public test::BrowserFixture
{
protected:
    static void SetUpTestSuite()
    {
        proxy = new TestServer;
        ASSERT_TRUE(proxy->start());
        browser::routeThroughProxy(QStringLiteral("127.0.0.1"), proxy->port());
    }
    static void TearDownTestSuite()
    {
        delete proxy;
        proxy = nullptr;
    }

    static void serve(const QByteArray &absolute, const QByteArray &body, test::HeaderList headers = {})
    {
        headers.prepend({"Content-Type", "text/html; charset=utf-8"});
        proxy->setReply(absolute, Reply(200, body, headers));
    }

    static QList<test::RecordedRequest> requestsFor(const QByteArray &absolute)
    {
        QList<test::RecordedRequest> found;
        for (const test::RecordedRequest &r : proxy->requests()) {
            if (r.path == absolute)
                found << r;
        }
        return found;
    }
};

TEST_F(ProxyRouteTest, AnHttpGetToAMadeUpHostReachesTheLoopbackServer)
{
    serve("http://trade.kavro-sim.com/trade/list_sold_items.htm", "<p>sold items</p>");
    const QString body = test::runTask(
        web::HttpGet(QStringLiteral("http://trade.kavro-sim.com/trade/list_sold_items.htm?page=2")));
    EXPECT_EQ(body, QStringLiteral("<p>sold items</p>"));
    const auto seen = requestsFor("http://trade.kavro-sim.com/trade/list_sold_items.htm");
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first().query, "page=2");
    EXPECT_EQ(seen.first().header("Host"), "trade.kavro-sim.com");
}

TEST_F(ProxyRouteTest, ABrowserPageOnAMadeUpHostReachesTheLoopbackServer)
{
    serve("http://login.kavro-sim.com/member/login.jhtml", "<html><body><p>sign in here</p></body></html>");
    Browser b;
    const QString address = QStringLiteral("http://login.kavro-sim.com/member/login.jhtml?style=minisimple");
    const auto url = load(b, address);
    ASSERT_TRUE(url);
    EXPECT_EQ(b.address(), address);
    EXPECT_TRUE(test::runTask(b.html()).contains(u"<p>sign in here</p>"));
    EXPECT_EQ(browser::HostPrefix(b.address()), browser::hostPrefixOf(QStringLiteral("login.kavro-sim.com")));
    const auto seen = requestsFor("http://login.kavro-sim.com/member/login.jhtml");
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.first().header("Host"), "login.kavro-sim.com");
}

// The whole road of a sign-in: the browser's cookie for the made-up host goes with the
// HTTP helpers' next request to it.
TEST_F(ProxyRouteTest, ASignInCookieOfAMadeUpHostGoesWithTheNextHttpGet)
{
    serve("http://login.kavro-sim.com/member/signed.htm", "<p>ok</p>",
          {{"Set-Cookie", "proxy_session=s1; Domain=.kavro-sim.com; Path=/"}});
    serve("http://trade.kavro-sim.com/check", "ok");
    Browser b;
    ASSERT_TRUE(load(b, QStringLiteral("http://login.kavro-sim.com/member/signed.htm")));
    test::runTask(web::HttpGet(QStringLiteral("http://trade.kavro-sim.com/check")));
    const auto seen = requestsFor("http://trade.kavro-sim.com/check");
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen.first().header("Cookie").contains("proxy_session=s1"));
}

// Loopback servers addressed directly (the maker's service in the demo) are left alone.
TEST_F(ProxyRouteTest, ALoopbackAddressIsNotRouted)
{
    server.setReply("/direct", Reply(200, "direct"));
    EXPECT_EQ(test::runTask(web::HttpGet(server.url(QStringLiteral("/direct")))), QStringLiteral("direct"));
    page("/direct-page", "<p>direct page</p>");
    Browser b;
    ASSERT_TRUE(load(b, server.url(QStringLiteral("/direct-page"))));
    EXPECT_TRUE(test::runTask(b.html()).contains(u"direct page"));
    for (const test::RecordedRequest &r : proxy->requests())
        EXPECT_FALSE(r.path.contains("/direct")) << r.path.toStdString();
}

} // namespace
