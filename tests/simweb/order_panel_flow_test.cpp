// The order panel against the substitute marketplace with the real browser: the seller
// signs in through the panel's sign-in panel, lists orders whose detail pages then fill the
// views, switches lists while details are still loading, puts an address into the
// substitute IM client's input box, and signs in again after the session ran out.
#include "market_fixture.h"

#include "browser/browser.h"
#include "controls/message_box.h"
#include "controls/tooltip_multiline.h"
#include "orders/order_detail_parser.h"
#include "orders/order_texts.h"
#include "orders/order_urls.h"
#include "orders/panel/form1.h"
#include "orders/panel/order_list_area.h"
#include "orders/panel/order_view.h"
#include "orders/panel/sign_in_panel.h"
#include "orders/sign_in.h"
#include "support/sim/sim_world.h"

#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

#include <functional>
#include <optional>

using namespace kavro;
using namespace kavro::simweb;
using namespace kavro::simweb::test;
using namespace Qt::StringLiterals;

namespace {

// The engine's helper processes start with the first page of a program.
constexpr int kLoadMs = 30000;
constexpr QStringView kDetailPath = u"/trade/detail/trade_item_detail.htm";

bool waitUntil(const std::function<bool()> &done, int ms = kLoadMs)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

QString noBlanks(QString text)
{
    return text.remove(u' ');
}

QString expectedAddress(const DeliveryAddress &a)
{
    return u"姓名："_s + noBlanks(a.name) + u"\r\n手机："_s + a.mobile + u"\r\n电话："_s + noBlanks(a.phone)
        + u"\r\n地址："_s + noBlanks(a.address) + u"\r\n邮编："_s + a.zip;
}

// Lists compared as sets: the page gives them newest first, the data set in its own order.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// The account as the host hands it to the panel (folder form: "=" for ":").
QString folderForm(QString account)
{
    return account.replace(u':', u'=');
}

class OrderPanelFlow : public MarketTest
{
protected:
    void SetUp() override
    {
        MarketTest::SetUp();
        orders::SignInTimings::countdownStepMs = 1;
        controls::MessageBox::setTestMode(true);
        container.resize(537, 700);
        panel = new orders::Form1(&container);
        panel->setGeometry(0, 0, 537, 700);
        container.show();
    }
    void TearDown() override
    {
        delete panel.data();
        controls::MessageBox::setTestMode(false);
        orders::SignInTimings::countdownStepMs = orders::SignInTimings::kCountdownStepMs;
        MarketTest::TearDown();
    }

    browser::Browser *signInBrowser() const { return panel->signInPanel()->browser(); }

    QString pageValue(const QString &script) const
    {
        std::optional<QString> value;
        signInBrowser()->page()->runJavaScript(script, [&value](const QVariant &v) { value = v.toString(); });
        waitUntil([&] { return value.has_value(); });
        return value.value_or(u"<no answer>"_s);
    }
    QString userField() const
    {
        return pageValue(u"(function(){var e=document.getElementById('TPL_username_1');"
                         u"return e ? e.value : '<none>';})()"_s);
    }

    bool onSignInPage() const
    {
        return QUrl(signInBrowser()->address()).host() == market().hosts().login && userField() != u"<none>"_s;
    }

    // What the seller does on the sign-in page: the account (when another than the panel
    // filled in), the password, the button.
    void typeAndSubmit(const Account &account, bool retypeAccount)
    {
        QString script;
        if (retypeAccount)
            script += u"document.getElementById('TPL_username_1').value = '"_s + account.name + u"';"_s;
        script += u"document.getElementById('TPL_password_1').value = '"_s + account.password
            + u"'; document.getElementById('J_SubmitStatic').click();"_s;
        signInBrowser()->page()->runJavaScript(script);
    }

    bool signedInAs(const Account &account) const
    {
        return panel->sellerState().Authorised && panel->sellerState().sellerNick == account.name
            && panel->signInPanel()->isHidden() && signInBrowser()->address() == u"about:blank"_s;
    }

    // Start-up of the panel for account, through to the blank page after signing in.
    void startAndSignIn(const Account &account)
    {
        panel->Start(folderForm(account.name), 0, 0);
        ASSERT_TRUE(waitUntil([&] { return onSignInPage() && userField() == account.name; }))
            << signInBrowser()->address().toStdString();
        typeAndSubmit(account, false);
        ASSERT_TRUE(waitUntil([&] { return signedInAs(account); })) << signInBrowser()->address().toStdString();
    }

    void list(const QString &address) { QCoro::waitFor(panel->GetOrderList(address)); }
    orders::OrderListArea *area() const { return panel->list(); }

    // Every shown order against the data set: the list fields, the detail page's address,
    // message and memo, the online state, and what the views in sight show of them.
    QStringList shownNums() const
    {
        QStringList nums;
        for (const orders::Order &o : area()->orders())
            nums.append(o.OrderNum);
        return nums;
    }

    void expectListMatchesData(const QStringList &expectedNums)
    {
        const QList<orders::Order> &shown = area()->orders();
        EXPECT_EQ(sorted(shownNums()), sorted(expectedNums));
        const ShopData data = market().data();
        for (const orders::Order &o : shown) {
            SCOPED_TRACE(o.OrderNum.toStdString());
            const SimOrder d = orderByNum(o.OrderNum);
            EXPECT_EQ(o.MaijiaID, d.buyer);
            EXPECT_TRUE(o.detailLoaded);
            EXPECT_EQ(o.AddressText, expectedAddress(d.address));
            EXPECT_EQ(o.hasBuyerMessage, !d.buyerMessage.isEmpty());
            if (!d.buyerMessage.isEmpty()) {
                EXPECT_EQ(o.BuyerMessage, noBlanks(d.buyerMessage));
            }
            EXPECT_EQ(o.SellerMemo, d.memo.isEmpty() ? orders::texts::kNoMemo.toString() : noBlanks(d.memo));
            ASSERT_TRUE(o.Zaixian.has_value());
            EXPECT_EQ(*o.Zaixian, data.buyerOnline(d.buyer));
        }
        for (orders::OrderView *v : area()->visibleViews()) {
            const orders::Order &o = v->order();
            SCOPED_TRACE(o.OrderNum.toStdString());
            EXPECT_EQ(v->nick()->text(), o.MaijiaID);
            EXPECT_EQ(v->imState(), market().data().buyerOnline(o.MaijiaID) ? 1 : 0);
            EXPECT_EQ(v->toolTipOf(v->addressIcon())->text(), orders::AddressTooltip(o));
            EXPECT_EQ(v->messageIcon()->isVisibleTo(v), o.hasBuyerMessage);
            if (o.hasBuyerMessage) {
                EXPECT_EQ(v->toolTipOf(v->messageIcon())->text(), orders::MessageTooltip(o));
            }
            EXPECT_EQ(v->toolTipOf(v->flagIcon())->text(), orders::MemoTooltip(o));
        }
    }

    // The order numbers of one shop in the data set, optionally of one buyer only.
    static QStringList numsOf(int shop, const QString &buyer = {})
    {
        QStringList nums;
        for (const SimOrder &o : ordersOf(shop)) {
            if (buyer.isEmpty() || o.buyer == buyer)
                nums.append(o.orderNum);
        }
        return nums;
    }

    int detailRequestsFor(const QStringList &nums) const
    {
        int n = 0;
        for (const SeenRequest &r : market().requests())
            n += r.path == kDetailPath && nums.contains(r.params.value(u"bizOrderId"_s)) ? 1 : 0;
        return n;
    }

    QWidget container;
    QPointer<orders::Form1> panel;
};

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
