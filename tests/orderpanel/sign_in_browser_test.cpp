// The panel's sign-in with the real browser: the user field filled, an ordinary and a
// mall seller recognised from the pages the engine serialises, the browser ending on a
// blank page, an empty sold-items reply leading to re-authorisation, and signing in again
// as another seller. Every host name is routed to one loopback server.
#include "fake_web.h"

#include "browser/browser.h"
#include "browser/browser_profile.h"
#include "controls/message_box.h"
#include "orders/order_urls.h"
#include "orders/panel/form1.h"
#include "orders/panel/more_menu.h"
#include "orders/panel/sign_in_panel.h"
#include "support/http/test_server.h"

#include <QWebEnginePage>

#include <memory>
#include <optional>

#include <gtest/gtest.h>

using namespace kavro;
using namespace kavro::orders;
using namespace kavro::orders::test;
using namespace Qt::StringLiterals;
using kavro::test::Reply;
using kavro::test::TestServer;

namespace {

// One loopback server serves the whole suite. It is made in SetUpTestSuite and deleted in
// TearDownTestSuite, and the helpers below reach it through this pointer.
TestServer *server = nullptr;
// Upper bound in milliseconds for each wait on the browser. It is long because the pages are
// loaded by the real engine.
constexpr int kLoadMs = 30000;

// The utf-8 meta tag makes the engine decode the non-ASCII text in the bodies as UTF-8.
QByteArray html(const QString &body)
{
    return (u"<html><head><meta charset=\"utf-8\"></head><body>"_s + body + u"</body></html>"_s).toUtf8();
}

// Replies are keyed by the absolute address because the browser reaches the server as a proxy, so
// each request path is the whole URL.
void serve(const QString &absolute, const QByteArray &body)
{
    server->setReply(absolute.toUtf8(), Reply(200, body, {{"Content-Type", "text/html; charset=utf-8"}}));
}

// Counts the recorded requests whose path equals the address. The query is kept apart in r.query,
// so it plays no part in the match.
int requestsFor(const QString &absolute)
{
    int n = 0;
    for (const auto &r : server->requests())
        n += r.path == absolute.toUtf8() ? 1 : 0;
    return n;
}

// The sold-items page of a signed-in seller, with the seller link the handling reads.
QByteArray signedInPage(const QString &nick, const QString &id, bool mall)
{
    // The member link carries the id as userid and the nick as its text. A mall seller also gets a
    // link to MallSellerMarker(), and the order-num label gives the mall probe its order number
    // 5550001.
    QString body = u"<div class=\"top\"><a href=\"http://member.shop.com/member.htm?userid="_s + id +
                   u"&amp;t=1\" target=\"_top\">"_s + nick + u"</a></div>"_s;
    if (mall)
        body += u"<a href=\""_s + MallSellerMarker() + u"\">商家</a>"_s;
    body += u"<span class=\"order-num\"><label>订单编号：5550001</label></span>"_s;
    return html(body);
}

class SignInBrowser : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new TestServer;
        ASSERT_TRUE(server->start());
        // Every host name is sent through the proxy to this one server, so the marketplace hosts
        // need no real network.
        browser::routeThroughProxy(u"127.0.0.1"_s, server->port());
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        // A 1 ms countdown step makes the countdown after sign-in end almost at once. TearDown
        // restores kCountdownStepMs.
        SignInTimings::countdownStepMs = 1;
        controls::MessageBox::setTestMode(true);
        // The login page holds the TPL_username_1 field that Start fills. The mall detail page
        // only has to load, so that the mall probe can be counted.
        serve(u"http://login.shop.com/member/login.jhtml"_s,
              html(u"<form><input id=\"TPL_username_1\" name=\"u\"><input type=\"password\"></form>"_s));
        serve(u"http://trade.mall.com/detail/orderDetail.htm"_s, html(u"<p>mall detail</p>"_s));
        container.resize(537, 700);
        // The panel is held by a QPointer, so a test that deletes it leaves a null pointer, and
        // the delete in TearDown then does nothing.
        panel = new Form1(&container);
        panel->setGeometry(0, 0, 537, 700);
        container.show();
    }
    void TearDown() override
    {
        delete panel.data();
        controls::MessageBox::setTestMode(false);
        SignInTimings::countdownStepMs = SignInTimings::kCountdownStepMs;
    }

    browser::Browser *signInBrowser() const { return panel->signInPanel()->browser(); }

    QString fieldValue() const
    {
        // Shared: an answer that comes after the wait below still has somewhere to go.
        const auto value = std::make_shared<std::optional<QString>>();
        signInBrowser()->page()->runJavaScript(u"(function(){var e=document.getElementById('TPL_username_1');"
                                               u"return e ? e.value : '<none>';})()"_s,
                                               [value](const QVariant &v) { *value = v.toString(); });
        // A page that navigates away drops the answer; a short wait lets the caller ask again.
        waitUntil([&] { return value->has_value(); }, 2000);
        return value->value_or(u"<no answer>"_s);
    }

    // The seller signs in: the marketplace returns its sold-items page in the browser.
    void signIn(const QString &nick, const QString &id, bool mall)
    {
        serve(u"http://trade.shop.com/trade/itemlist/list_sold_items.htm"_s, signedInPage(nick, id, mall));
        signInBrowser()->open(SoldItemsPage());
    }

    // All four conditions must hold at once, so a countdown that is still writing the status line
    // counts as not finished.
    bool finished() const
    {
        return panel->sellerState().Authorised && panel->signInPanel()->isHidden() &&
               signInBrowser()->address() == u"about:blank"_s && panel->signInPanel()->status().isEmpty();
    }

    QWidget container;
    QPointer<Form1> panel;
};

TEST_F(SignInBrowser, OrdinarySellerSignsInUnseen)
{
    panel->Start(u"文具小铺=小美"_s, 0, 0);
    // Start gets the user text with '=' and the field must show it with ':'. The panel stays
    // hidden while the field is filled.
    ASSERT_TRUE(waitUntil([&] { return fieldValue() == u"文具小铺:小美"_s; }, kLoadMs));
    EXPECT_FALSE(panel->signInPanel()->isVisible());

    signIn(u"文具小铺"_s, u"88001"_s, false);
    ASSERT_TRUE(waitUntil([&] { return finished(); }, kLoadMs)) << signInBrowser()->address().toStdString();
    EXPECT_EQ(panel->sellerState().ShopType, u"集市"_s);
    EXPECT_EQ(panel->sellerState().SellerNumId, u"88001"_s);
    EXPECT_EQ(panel->moreMenu()->signInLines(),
              (QStringList{u"类型:集市"_s, u"帐号:文具小铺"_s, u"ID:88001"_s}));
    // For an ordinary seller the browser ends moved out of view.
    EXPECT_FALSE(panel->signInPanel()->browserInSight());
}

TEST_F(SignInBrowser, MallSellerGetsTheMallStateThenABlankPage)
{
    panel->Start(u"旗舰店"_s, 0, 0);
    ASSERT_TRUE(
        waitUntil([&] { return requestsFor(u"http://login.shop.com/member/login.jhtml"_s) > 0; }, kLoadMs));
    signIn(u"旗舰店"_s, u"99002"_s, true);
    ASSERT_TRUE(waitUntil(
        [&] { return finished() && requestsFor(u"http://trade.mall.com/detail/orderDetail.htm"_s) > 0; },
        kLoadMs));
    EXPECT_EQ(panel->sellerState().ShopType, u"商城"_s);
    EXPECT_EQ(panel->sellerState().SellerNumId, u"99002"_s);
    // The probe must ask for the mall detail with the order number from the sold-items page as
    // bizOrderId.
    bool sawProbe = false;
    for (const auto &r : server->requests())
        sawProbe = sawProbe || (r.path == "http://trade.mall.com/detail/orderDetail.htm" &&
                                r.query == "bizOrderId=5550001");
    EXPECT_TRUE(sawProbe);
}

TEST_F(SignInBrowser, ExpiredSessionReAuthorisesAndAnotherSellerSignsIn)
{
    panel->Start(u"文具小铺"_s, 0, 0);
    signIn(u"文具小铺"_s, u"88001"_s, false);
    ASSERT_TRUE(waitUntil([&] { return finished(); }, kLoadMs));

    // The session has ended: the sold-items query comes back empty.
    server->setReply("http://trade.shop.com/trade/itemlist/list_sold_items.htm", Reply(200, QByteArray()));
    // An empty body on the sold-items reply is what turns GetOrderList into re-authorisation.
    // waitFor returns once the list call ends.
    QCoro::waitFor(panel->GetOrderList(SoldItemsRecent()));
    EXPECT_TRUE(panel->signInPanel()->isVisible());
    EXPECT_TRUE(panel->signInPanel()->browserInSight());
    EXPECT_FALSE(panel->sellerState().Authorised);
    EXPECT_EQ(panel->sellerState().ShopType, u"集市"_s); // kept until the next sign-in
    // The reopened login page is filled with the remembered seller name. It has no ':' part
    // because Start was given none here.
    ASSERT_TRUE(waitUntil([&] { return fieldValue() == u"文具小铺"_s; }, kLoadMs))
        << fieldValue().toStdString() << " at " << signInBrowser()->address().toStdString();
    EXPECT_TRUE(panel->signInPanel()->browserInSight()); // the sign-in page stays in sight

    signIn(u"第二家店"_s, u"77003"_s, true);
    ASSERT_TRUE(waitUntil([&] { return finished(); }, kLoadMs));
    EXPECT_EQ(panel->sellerState().ShopType, u"商城"_s);
    EXPECT_EQ(panel->sellerState().SellerNumId, u"77003"_s);
    EXPECT_EQ(panel->moreMenu()->signInLines(),
              (QStringList{u"类型:商城"_s, u"帐号:第二家店"_s, u"ID:77003"_s}));
}

TEST_F(SignInBrowser, ClosingThePanelDuringTheCountdownIsSafe)
{
    // A 300 ms step keeps the countdown running long enough to delete the panel inside it. The 1 s
    // wait that follows lets any pending step fire after the deletion.
    SignInTimings::countdownStepMs = 300;
    panel->Start(u"文具小铺"_s, 0, 0);
    signIn(u"文具小铺"_s, u"88001"_s, false);
    ASSERT_TRUE(waitUntil([&] { return panel->signInPanel()->status().contains(u"秒后关闭"_s); }, kLoadMs));
    delete panel.data();
    waitUntil([] { return false; }, 1000);
    // A null QPointer shows that the panel was destroyed and the test reached this point without a
    // crash.
    EXPECT_TRUE(panel.isNull());
}

} // namespace
