// Signing in to the substitute marketplace, and what the order module's sign-in handling
// reads from the pages it returns.
#include "market_fixture.h"

#include "orders/order_list_parser.h"
#include "orders/order_urls.h"
#include "orders/sign_in.h"

using namespace kavro;
using namespace kavro::simweb;
using namespace kavro::simweb::test;
using namespace Qt::StringLiterals;

namespace {

// SimWebSignIn adds nothing to MarketTest; every test below runs on the same substitute market
// that MarketTest sets up.
class SimWebSignIn : public MarketTest
{
};

// True when any recorded request went to the market's login host. The tests clear the request log
// just before the step they check, so only that step's traffic counts.
bool sawSignInHost(const QList<SeenRequest> &requests)
{
    for (const SeenRequest &r : requests) {
        if (r.host == market().hosts().login)
            return true;
    }
    return false;
}

} // namespace

TEST_F(SimWebSignIn, EachAccountLandsOnItsShopsSoldItems)
{
    // Each case pairs an account with the index of the shop it should land on. The owner and the
    // sub-account both expect kMarketShop, so both must resolve to the same shop's id, flag and
    // orders.
    const struct {
        const char *name;
        Account account;
        int shop;
    } cases[] = {
        {"market owner", marketOwner(), kMarketShop},
        {"market sub-account", marketSubAccount(), kMarketShop},
        {"mall owner", mallOwner(), kMallShop},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Sessions are expired before each case so that no case starts with the signed-in state
        // left by the one before it.
        market().expireSessions();
        const QString page = signIn(c.account);
        const SimShop shop = market().data().shops[c.shop];

        // What the sign-in handling reads from the returned page.
        EXPECT_EQ(orders::SellerNickFromPage(page), c.account.name);
        EXPECT_EQ(orders::SellerIdFromPage(page), shop.numId);
        // The mall marker must appear exactly when the shop is a mall, so for the market shop its
        // absence is checked as well.
        EXPECT_EQ(page.contains(orders::MallSellerMarker()), shop.mall);

        const auto list = orders::ParseSoldItemsPage(page);
        ASSERT_EQ(list.outcome, orders::ListOutcome::Orders);
        EXPECT_FALSE(list.TbToken.isEmpty());
        // Both number lists are sorted before they are compared, because this test checks which
        // orders appear, not the order they are listed in.
        QStringList listed, expected;
        for (const orders::Order &o : list.orders)
            listed.append(o.OrderNum);
        for (const SimOrder &o : ordersOf(c.shop))
            expected.append(o.orderNum);
        listed.sort();
        expected.sort();
        EXPECT_EQ(listed, expected);
    }
}

TEST_F(SimWebSignIn, WrongCredentialsShowTheFormAgainWithoutSession)
{
    const struct {
        const char *name;
        Account account;
    } cases[] = {
        {"wrong password", {marketOwner().name, u"nope"_s}},
        {"unknown account", {u"不存在的店"_s, u"qinghe123"_s}},
        {"empty", {}},
    };
    // Every bad case must return the sign-in form with the mismatch message. A following
    // sold-items fetch must parse as ReAuthorise, which shows that no session was set.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString page = signIn(c.account);
        EXPECT_TRUE(page.contains(u"id=\"TPL_username_1\""));
        EXPECT_TRUE(page.contains(u"您输入的密码和账户名不匹配"));
        EXPECT_EQ(orders::ParseSoldItemsPage(get(orders::SoldItemsRecent())).outcome, orders::ListOutcome::ReAuthorise);
    }
}

TEST_F(SimWebSignIn, SignInPageCarriesTheUserFieldAndLeadsOnWhenSignedIn)
{
    // The form must carry the user field and a redirectURL that points at the trade host's
    // sold-items page.
    const QString form = get(orders::SignInPageUrl());
    EXPECT_TRUE(form.contains(u"id=\"TPL_username_1\""));
    EXPECT_TRUE(form.contains(u"name=\"redirectURL\" value=\"http://"_s + market().hosts().trade
                              + u"/trade/itemlist/list_sold_items.htm\""_s));

    // After signing in, the same sign-in address gives a page that the list parser reads as orders
    // and that carries the owner's seller id.
    signIn(marketOwner());
    // A browser that holds the signed-in state goes straight on to the return page.
    const QString again = get(orders::SignInPageUrl());
    EXPECT_EQ(orders::SellerIdFromPage(again), u"2088001"_s);
    EXPECT_EQ(orders::ParseSoldItemsPage(again).outcome, orders::ListOutcome::Orders);
}

TEST_F(SimWebSignIn, LostSessionGivesAnEmptySoldItemsReply)
{
    // Before any sign-in, the sold-items address answers with an empty string. After a session
    // that worked is expired, the parser must move from Orders to ReAuthorise.
    EXPECT_EQ(get(orders::SoldItemsRecent()), QString()) << "never signed in";
    signIn(marketOwner());
    ASSERT_EQ(orders::ParseSoldItemsPage(get(orders::SoldItemsRecent())).outcome, orders::ListOutcome::Orders);
    market().expireSessions();
    EXPECT_EQ(orders::ParseSoldItemsPage(get(orders::SoldItemsRecent())).outcome, orders::ListOutcome::ReAuthorise);
}

TEST_F(SimWebSignIn, MallProbeGivesTheMallItsOwnState)
{
    const QString page = signIn(mallOwner());
    // The sign-in handling fetches the bare sold-items page and opens the mall detail of
    // its first order; the mall then asks the sign-in host once and keeps its own cookie.
    const QString probe = orders::MallProbeAddress(get(orders::SoldItemsPage()));
    // value(0) gives a default Order when the list is empty. An empty OrderNum therefore means no
    // orders were listed, and the ASSERT stops the test before the probe is used.
    const QString firstOrder = orders::ParseSoldItemsPage(page).orders.value(0).OrderNum;
    ASSERT_FALSE(firstOrder.isEmpty());
    EXPECT_EQ(probe, orders::MallDetailSignInUrl(firstOrder));

    // The log is cleared so that sawSignInHost sees only the requests caused by fetching the probe
    // address.
    market().clearRequests();
    EXPECT_TRUE(get(probe).contains(u"simple-list logistics-info"));
    EXPECT_TRUE(sawSignInHost(market().requests()));

    // A second detail fetch for the same order, built from the mall seller state and its headers,
    // must reach the page without going back to the login host.
    market().clearRequests();
    const orders::SellerState mall = stateFor(kMallShop);
    const orders::FetchHeaders h = orders::DetailFetchHeaders(mall);
    EXPECT_TRUE(get(orders::OrderDetailUrl(mall, firstOrder), h.host, h.referer).contains(u"simple-list logistics-info"));
    EXPECT_FALSE(sawSignInHost(market().requests())) << "the mall cookie is kept";
}

TEST_F(SimWebSignIn, AnotherShopsOrdersStayClosed)
{
    // Signed in as the market owner: the detail of the mall shop's order must not show logistics
    // while the market shop's own order does. A one-order query for the mall order must parse as
    // NoMatch.
    signIn(marketOwner());
    const QString mallOrder = ordersOf(kMallShop).first().orderNum;
    const QString marketOrder = ordersOf(kMarketShop).first().orderNum;
    const orders::SellerState market = stateFor(kMarketShop);
    EXPECT_FALSE(get(orders::OrderDetailUrl(market, mallOrder)).contains(u"logistics-info"));
    EXPECT_TRUE(get(orders::OrderDetailUrl(market, marketOrder)).contains(u"logistics-info"));
    EXPECT_EQ(orders::ParseSoldItemsPage(get(orders::SoldItemsOneOrder(mallOrder))).outcome, orders::ListOutcome::NoMatch);
}
