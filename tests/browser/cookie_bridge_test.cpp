// What the seller's sign-in leaves in the browser goes with the HTTP helpers' requests.
#include "browser_fixture.h"

#include "web/http.h"

#include "support/http/run_task.h"

using namespace kavro;
using browser::Browser;
using test::Reply;

namespace {

// Each test signs in through a Browser, then makes a plain HttpGet and reads the Cookie header the
// server recorded for it.
class CookieBridgeTest : public test::BrowserFixture
{
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        // Gives every cookiesSent call a path that answers, so the HttpGet completes.
        server.setReply("/check", Reply(200, "ok"));
    }

    // The Cookie header of an HttpGet made right now (the browser may still be asking
    // for other things meanwhile).
    QByteArray cookiesSent(const QByteArray &path = "/check")
    {
        // runTask waits until the request finishes, so it is already in the server's log when the
        // log is read.
        test::runTask(web::HttpGet(server.url(QString::fromLatin1(path))));
        const QList<test::RecordedRequest> requests = server.requests();
        // Searches from the newest request, because the browser's own requests may be mixed in;
        // after two checks the later header is the one returned.
        for (auto it = requests.crbegin(); it != requests.crend(); ++it) {
            if (it->path == path)
                return it->header("Cookie");
        }
        // When no request to the path was logged, the test fails and an empty header comes back,
        // so any contains check on it fails as well.
        ADD_FAILURE() << "no request for " << path.toStdString();
        return {};
    }
};

// Cookie names are unique per test: the profile and the jar live as long as the program.
TEST_F(CookieBridgeTest, AServerCookieGoesWithTheNextHttpGet)
{
    // HttpOnly keeps the cookie away from page scripts, yet it must still reach the helpers'
    // requests.
    page("/signin", "<p>signed in</p>", {{"Set-Cookie", "bridge_session=abc123; Path=/; HttpOnly"}});
    Browser b;
    ASSERT_TRUE(load(b, server.url(QStringLiteral("/signin"))));
    EXPECT_TRUE(cookiesSent().contains("bridge_session=abc123"));
}

TEST_F(CookieBridgeTest, AScriptCookieGoesWithTheNextHttpGet)
{
    // Set by script, with no Set-Cookie header, so the cookie comes only from the page's own
    // scripts.
    page("/script", "<script>document.cookie = 'bridge_script=xyz; path=/';</script>");
    Browser b;
    ASSERT_TRUE(load(b, server.url(QStringLiteral("/script"))));
    EXPECT_TRUE(cookiesSent().contains("bridge_script=xyz"));
}

TEST_F(CookieBridgeTest, AReplacedCookieIsSentWithItsNewValueOnly)
{
    page("/first", "<p>1</p>", {{"Set-Cookie", "bridge_turn=one; Path=/"}});
    page("/second", "<p>2</p>", {{"Set-Cookie", "bridge_turn=two; Path=/"}});
    Browser b;
    ASSERT_TRUE(load(b, server.url(QStringLiteral("/first"))));
    ASSERT_TRUE(load(b, server.url(QStringLiteral("/second"))));
    const QByteArray sent = cookiesSent();
    EXPECT_TRUE(sent.contains("bridge_turn=two"));
    EXPECT_FALSE(sent.contains("bridge_turn=one"));
}

TEST_F(CookieBridgeTest, ACookieTheBrowserDropsIsNoLongerSent)
{
    page("/in", "<p>in</p>", {{"Set-Cookie", "bridge_gone=yes; Path=/"}});
    // Max-Age=0 makes the browser delete the cookie instead of storing an empty value.
    page("/out", "<p>out</p>", {{"Set-Cookie", "bridge_gone=; Path=/; Max-Age=0"}});
    Browser b;
    ASSERT_TRUE(load(b, server.url(QStringLiteral("/in"))));
    ASSERT_TRUE(cookiesSent().contains("bridge_gone=yes"));
    ASSERT_TRUE(load(b, server.url(QStringLiteral("/out"))));
    EXPECT_FALSE(cookiesSent().contains("bridge_gone"));
}

TEST_F(CookieBridgeTest, ACookieForAnotherPathStaysThere)
{
    // Path=/shop limits the cookie, so the request to /check at the root must go without it.
    page("/shop/in", "<p>in</p>", {{"Set-Cookie", "bridge_path=1; Path=/shop"}});
    Browser b;
    ASSERT_TRUE(load(b, server.url(QStringLiteral("/shop/in"))));
    EXPECT_FALSE(cookiesSent().contains("bridge_path"));
    // A reply for the second path, so the HttpGet to /shop/check has something to answer it.
    server.setReply("/shop/check", Reply(200, "ok"));
    EXPECT_TRUE(cookiesSent("/shop/check").contains("bridge_path=1"));
}

} // namespace
