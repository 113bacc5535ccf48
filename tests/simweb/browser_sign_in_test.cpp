// The real browser signs in to the substitute marketplace through the application proxy,
// the module's sign-in handling reads the engine's serialised pages, and the HTTP helpers
// then carry the browser's cookies.
#include "market_fixture.h"

#include "browser/browser.h"
#include "orders/order_detail_parser.h"
#include "orders/order_list_parser.h"
#include "orders/order_urls.h"
#include "orders/sign_in.h"
#include "web/http.h"

#include "support/http/run_task.h"

#include <QDeadlineTimer>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QSignalSpy>
#include <QWebEnginePage>

using namespace kavro;
using namespace kavro::simweb;
using namespace kavro::simweb::test;
using namespace Qt::StringLiterals;

namespace {

// The engine's helper processes start with the first page of a program.
constexpr int kLoadMs = 30000;

class SimWebBrowserSignIn : public MarketTest
{
protected:
    // Opens address (or lets the current page go on) and waits for a complete document on
    // host; the address it shows then, empty on time-out.
    static QString completeOn(browser::Browser &b, const QString &host, const QString &address = {})
    {
        QSignalSpy complete(&b, &browser::Browser::documentComplete);
        if (!address.isEmpty())
            b.open(address);
        const QDeadlineTimer deadline(kLoadMs);
        while (!deadline.hasExpired()) {
            for (const QList<QVariant> &args : complete) {
                if (args.at(0).toUrl().host() == host)
                    return b.address();
            }
            complete.wait(50);
        }
        return {};
    }

    static void submitSignIn(browser::Browser &b, const Account &account)
    {
        // What the module does: the user field through its escaping setter ...
        b.setElementValue(u"TPL_username_1"_s, account.name);
        // ... and what the seller does: the password, then the button.
        b.page()->runJavaScript(u"document.getElementById('TPL_password_1').value = '"_s + account.password
                                + u"'; document.getElementById('J_SubmitStatic').click();"_s);
    }

    static bool jarHoldsSession()
    {
        QSignalSpy never(web::cookieJar(), &QObject::destroyed);
        const QUrl trade(u"http://"_s + market().hosts().trade + u'/');
        for (int waited = 0; waited < kLoadMs; waited += 20) {
            for (const QNetworkCookie &c : web::cookieJar()->cookiesForUrl(trade)) {
                if (c.name() == kShopCookie)
                    return true;
            }
            never.wait(20);
        }
        return false;
    }

    // Signs in inside the browser; the handling's plan for the document that follows.
    static orders::SignInPlan signInWithBrowser(browser::Browser &b, const Account &account)
    {
        const QString login = completeOn(b, market().hosts().login, orders::SignInPageUrl());
        EXPECT_FALSE(login.isEmpty());
        const orders::SignInPlan waiting =
            orders::OnSignInDocumentComplete(login, kavro::test::runTask(b.html()), {}, account.name);
        EXPECT_FALSE(waiting.state.Authorised) << "still on the sign-in page";
        submitSignIn(b, account);
        const QString landed = completeOn(b, market().hosts().trade);
        EXPECT_FALSE(landed.isEmpty());
        EXPECT_TRUE(orders::MoveOutOfSightOnNavigate(landed));
        return orders::OnSignInDocumentComplete(landed, kavro::test::runTask(b.html()), {}, account.name);
    }
};

} // namespace

TEST_F(SimWebBrowserSignIn, MarketSellerThenTheListCarriesTheSession)
{
    browser::Browser b;
    const orders::SignInPlan plan = signInWithBrowser(b, marketOwner());
    EXPECT_TRUE(plan.state.Authorised);
    EXPECT_EQ(plan.state.ShopType, orders::kShopMarket.toString());
    EXPECT_EQ(plan.state.SellerNumId, u"2088001"_s);
    EXPECT_EQ(plan.state.sellerNick, marketOwner().name);

    ASSERT_TRUE(jarHoldsSession());
    const auto list = orders::ParseSoldItemsPage(get(orders::SoldItemsRecent()));
    ASSERT_EQ(list.outcome, orders::ListOutcome::Orders);
    EXPECT_EQ(list.orders.size(), ordersOf(kMarketShop).size());
}

TEST_F(SimWebBrowserSignIn, MallSellerProbeGivesTheMallPagesTheirState)
{
    browser::Browser b;
    const orders::SignInPlan plan = signInWithBrowser(b, mallOwner());
    EXPECT_EQ(plan.state.ShopType, orders::kShopMall.toString());
    EXPECT_EQ(plan.state.SellerNumId, u"3099002"_s);
    ASSERT_TRUE(std::any_of(plan.actions.begin(), plan.actions.end(), [](const orders::SignInAction &a) {
        return a.kind == orders::SignInAction::OpenMallDetail;
    }));

    // The mall probe as the panel carries it out.
    ASSERT_TRUE(jarHoldsSession());
    const QString probe = orders::MallProbeAddress(get(orders::SoldItemsPage()));
    const QString mallPage = completeOn(b, market().hosts().mallTrade, probe);
    ASSERT_FALSE(mallPage.isEmpty());
    const orders::SignInPlan after =
        orders::OnSignInDocumentComplete(mallPage, kavro::test::runTask(b.html()), plan.state, mallOwner().name);
    ASSERT_FALSE(after.actions.isEmpty());
    EXPECT_EQ(after.actions.last().kind, orders::SignInAction::OpenAddress);
    EXPECT_EQ(after.actions.last().text, u"about:blank"_s);

    // The detail fetches now pass without another trip to the sign-in host.
    market().clearRequests();
    const QString num = ordersOf(kMallShop).first().orderNum;
    const orders::FetchHeaders h = orders::DetailFetchHeaders(plan.state);
    const orders::OrderDetail detail = orders::ParseOrderDetail(get(orders::OrderDetailUrl(plan.state, num), h.host, h.referer));
    EXPECT_FALSE(detail.AddressText.isEmpty());
    for (const SeenRequest &r : market().requests())
        EXPECT_NE(r.host, market().hosts().login) << r.path.toStdString();
}
