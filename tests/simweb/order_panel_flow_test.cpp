// The order panel against the substitute marketplace with the real browser: the seller
// signs in through the panel's sign-in panel, lists orders whose detail pages then fill the
// views, switches lists while details are still loading, puts an address into the
// substitute IM client's input box, and signs in again after the session ran out.
#include "panel_flow_fixture.h"

using namespace kavro;
using namespace kavro::simweb;
using namespace kavro::simweb::test;
using namespace Qt::StringLiterals;

namespace {

TEST_F(OrderPanelFlow, OrdinarySellerAndSubAccountSignInThroughThePanel)
{
    for (const Account &account : {marketOwner(), marketSubAccount()}) {
        SCOPED_TRACE(account.name.toStdString());
        MarketTest::SetUp(); // signed out again, the sessions of the first round ended
        delete panel.data();
        panel = new orders::Form1(&container);
        panel->setGeometry(0, 0, 537, 700);
        panel->show();
        startAndSignIn(account);
        EXPECT_EQ(panel->sellerState().ShopType, orders::kShopMarket.toString());
        EXPECT_EQ(panel->sellerState().SellerNumId, market().data().shops[kMarketShop].numId);
        EXPECT_TRUE(panel->signInPanel()->status().isEmpty());
    }
}

TEST_F(OrderPanelFlow, MallSellerSignsInAndItsDetailsCarryTheMallTicket)
{
    startAndSignIn(mallOwner());
    EXPECT_EQ(panel->sellerState().ShopType, orders::kShopMall.toString());
    EXPECT_EQ(panel->sellerState().SellerNumId, market().data().shops[kMallShop].numId);

    market().clearRequests();
    list(orders::SoldItemsRecent());
    EXPECT_EQ(sorted(shownNums()), sorted(numsOf(kMallShop)));
    for (const orders::Order &o : area()->orders()) {
        SCOPED_TRACE(o.OrderNum.toStdString());
        EXPECT_TRUE(o.detailLoaded);
        EXPECT_EQ(o.AddressText, expectedAddress(orderByNum(o.OrderNum).address));
    }
    for (const SeenRequest &r : market().requests())
        EXPECT_NE(r.host, market().hosts().login) << "a detail page sent the panel back to signing in";
}

TEST_F(OrderPanelFlow, ListThenDetailsFillTheViews)
{
    startAndSignIn(marketOwner());
    list(orders::SoldItemsRecent());
    const QStringList shown = shownNums();
    EXPECT_EQ(sorted(shown), sorted(numsOf(kMarketShop)));
    expectListMatchesData(shown);

    // The address holding "，" and a memo come through whole.
    bool sawComma = false, sawMemo = false;
    for (const orders::Order &o : area()->orders()) {
        sawComma |= o.AddressText.contains(u"，"_s);
        sawMemo |= o.SellerMemo != orders::texts::kNoMemo;
    }
    EXPECT_TRUE(sawComma);
    EXPECT_TRUE(sawMemo);
}

TEST_F(OrderPanelFlow, OnlineChangesShowOnTheNextList)
{
    startAndSignIn(marketOwner());
    const SimOrder first = ordersOf(kMarketShop).first();
    const bool was = market().data().buyerOnline(first.buyer);
    market().setBuyerOnline(first.buyer, !was);
    list(orders::SoldItemsByBuyer(first.buyer));
    expectListMatchesData(numsOf(kMarketShop, first.buyer));
    ASSERT_FALSE(area()->orders().isEmpty());
    EXPECT_EQ(area()->orders().first().Zaixian, std::optional<bool>(!was));
}

// Faults of the services leave the list usable: the orders stay with what the list page
// gave, and nothing is shown for the failed part.
TEST_F(OrderPanelFlow, FailingServicesLeaveTheListShown)
{
    struct Case {
        const char *name;
        QString path;
        Fault fault;
        bool addressKnown;
        bool onlineKnown;
    };
    const QList<Case> cases = {
        {"detail error page", kDetailPath.toString(), Fault::errorPage(500), false, true},
        {"detail dropped", kDetailPath.toString(), Fault::dropped(), false, true},
        {"status error page", u"/muliuserstatus.aw"_s, Fault::errorPage(502), true, false},
        {"status empty", u"/muliuserstatus.aw"_s, Fault::empty(), true, false},
        {"status cut short", u"/muliuserstatus.aw"_s, Fault::truncated(12), true, false},
    };
    startAndSignIn(marketOwner());
    const SimOrder first = ordersOf(kMarketShop).first();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        market().clearFaults();
        market().setFault(c.path, c.fault);
        list(orders::SoldItemsByBuyer(first.buyer));
        const QStringList nums = numsOf(kMarketShop, first.buyer);
        ASSERT_EQ(area()->orders().size(), nums.size());
        for (const orders::Order &o : area()->orders()) {
            EXPECT_EQ(!o.AddressText.isEmpty(), c.addressKnown);
            EXPECT_EQ(o.Zaixian.has_value(), c.onlineKnown);
            EXPECT_EQ(o.MaijiaID, first.buyer);
        }
        EXPECT_NE(area()->viewOf(0), nullptr);
    }
}

// A new query while the first list's details are still held: the old list's replies land
// nowhere, no detail of the old list starts after the switch, and the views show the new
// list's own details.
TEST_F(OrderPanelFlow, NewQueryWhileDetailsLoad)
{
    startAndSignIn(marketOwner());
    const QString buyer = ordersOf(kMarketShop).last().buyer;
    const QStringList buyerNums = numsOf(kMarketShop, buyer);
    QStringList others = numsOf(kMarketShop);
    for (const QString &n : buyerNums)
        others.removeAll(n);
    ASSERT_FALSE(others.isEmpty());

    market().setFault(kDetailPath.toString(), Fault::held());
    auto first = panel->GetOrderList(orders::SoldItemsRecent());
    ASSERT_TRUE(waitUntil([&] { return market().heldCount(kDetailPath.toString()) > 0; }));
    // Held requests are recorded once answered: every one held now is the old list's.
    const int oldStarted = market().heldCount(kDetailPath.toString());

    auto second = panel->GetOrderList(orders::SoldItemsByBuyer(buyer));
    ASSERT_TRUE(waitUntil([&] { return area()->orders().size() == buyerNums.size(); }));
    market().release(kDetailPath.toString());
    QCoro::waitFor(std::move(second));
    QCoro::waitFor(std::move(first));
    QTest::qWait(200); // room for a late reply to land where it must not

    expectListMatchesData(buyerNums);
    EXPECT_LE(detailRequestsFor(others), oldStarted);
    for (orders::OrderView *v : area()->visibleViews())
        EXPECT_TRUE(buyerNums.contains(v->order().OrderNum)) << v->order().OrderNum.toStdString();
}

// Closing the panel while a detail page is held is safe.
TEST_F(OrderPanelFlow, ClosingWhileDetailsLoad)
{
    startAndSignIn(marketOwner());
    market().setFault(kDetailPath.toString(), Fault::held());
    auto task = panel->GetOrderList(orders::SoldItemsRecent());
    ASSERT_TRUE(waitUntil([&] { return market().heldCount(kDetailPath.toString()) > 0; }));
    delete panel.data();
    market().release(kDetailPath.toString());
    QCoro::waitFor(std::move(task));
    QTest::qWait(200);
    EXPECT_TRUE(panel.isNull());
}

TEST_F(OrderPanelFlow, AddressGoesIntoTheInputBox)
{
    auto world = testsupport::TwoAccountsOneWorkbench();
    startAndSignIn(marketOwner());
    panel->setChatWindow(world->client.workbench(testsupport::kShopAccount),
                         world->client.inputBox(testsupport::kShopAccount));
    // The order whose address holds "，".
    SimOrder target;
    for (const SimOrder &o : ordersOf(kMarketShop)) {
        if (o.address.address.contains(u"，"_s))
            target = o;
    }
    ASSERT_FALSE(target.orderNum.isEmpty());
    list(orders::SoldItemsOneOrder(target.orderNum));
    orders::OrderView *v = area()->viewOf(0);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->order().OrderNum, target.orderNum);
    QTest::mouseClick(v->addressIcon(), Qt::LeftButton);
    EXPECT_EQ(world->client.inputText(testsupport::kShopAccount),
              orders::texts::kAddressToChat + u"\r\n"_s + expectedAddress(target.address));
}

TEST_F(OrderPanelFlow, ExpiredSessionLeadsToSigningInAgain)
{
    startAndSignIn(marketOwner());
    list(orders::SoldItemsRecent());
    ASSERT_FALSE(area()->orders().isEmpty());

    market().expireSessions();
    list(orders::SoldItemsRecent());
    EXPECT_TRUE(area()->orders().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return panel->signInPanel()->isVisible() && onSignInPage(); }))
        << signInBrowser()->address().toStdString();
    EXPECT_FALSE(panel->sellerState().Authorised);

    typeAndSubmit(marketOwner(), true);
    ASSERT_TRUE(waitUntil([&] { return signedInAs(marketOwner()); }));
    list(orders::SoldItemsRecent());
    EXPECT_EQ(area()->orders().size(), numsOf(kMarketShop).size());
}

// Re-authorising after the ordinary seller's session ended, as the mall seller: the state,
// the "more" menu lines and the lists are the mall's from then on.
TEST_F(OrderPanelFlow, ReAuthoriseAsAnotherSeller)
{
    startAndSignIn(marketOwner());
    list(orders::SoldItemsRecent());
    ASSERT_EQ(area()->orders().size(), numsOf(kMarketShop).size());

    market().expireSessions();
    panel->reAuthorise();
    ASSERT_TRUE(waitUntil([&] { return panel->signInPanel()->isVisible() && onSignInPage(); }));
    typeAndSubmit(mallOwner(), true);
    ASSERT_TRUE(waitUntil([&] { return signedInAs(mallOwner()); }));
    EXPECT_EQ(panel->sellerState().ShopType, orders::kShopMall.toString());
    EXPECT_EQ(panel->sellerState().SellerNumId, market().data().shops[kMallShop].numId);

    list(orders::SoldItemsRecent());
    EXPECT_EQ(sorted(shownNums()), sorted(numsOf(kMallShop)));
}

} // namespace
