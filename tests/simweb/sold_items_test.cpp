// Every sold-items query the order module forms, answered by the substitute, read back by
// the module's own parser.
#include "market_fixture.h"

#include "orders/deal_time.h"
#include "orders/order_list_parser.h"
#include "orders/order_urls.h"

#include <functional>

using namespace kavro;
using namespace kavro::simweb;
using namespace kavro::simweb::test;
using namespace Qt::StringLiterals;

namespace {

// Each test in this group starts signed in as the market owner. Queries are therefore answered for
// kMarketShop unless a test signs in again.
class SimWebSoldItems : public MarketTest
{
protected:
    void SetUp() override
    {
        MarketTest::SetUp();
        signIn(marketOwner());
    }

    // The order numbers of the market shop's orders that match, newest first.
    static QStringList expected(const std::function<bool(const SimOrder &)> &match)
    {
        // The matching orders are collected first, then sorted, then reduced to their numbers.
        QList<SimOrder> found;
        for (const SimOrder &o : ordersOf(kMarketShop)) {
            if (match(o))
                found.append(o);
        }
        // stable_sort puts orders newest first and keeps orders with equal deal times in their
        // ordersOf order. For example, times a=3, b=5, c=5 become b, c, a. The page must list them
        // the same way, because the comparisons include order.
        std::stable_sort(found.begin(), found.end(),
                         [](const SimOrder &a, const SimOrder &b) { return a.dealTime > b.dealTime; });
        QStringList nums;
        for (const SimOrder &o : found)
            nums.append(o.orderNum);
        return nums;
    }

    // Keeps the parsed orders' numbers in page order, so that comparing them with expected() also
    // checks the listing order.
    static QStringList numbers(const QList<orders::Order> &list)
    {
        QStringList nums;
        for (const orders::Order &o : list)
            nums.append(o.OrderNum);
        return nums;
    }
};

// True when at least one item of the order is in the given refund state. An order with no items
// gives false.
bool hasRefund(const SimOrder &o, RefundState state)
{
    return std::any_of(o.items.begin(), o.items.end(), [state](const SimItem &i) { return i.refund == state; });
}

} // namespace

TEST_F(SimWebSoldItems, EveryQueryListsWhatItAsksFor)
{
    // The status and advanced queries need the shop's seller state. someOrder is the order at
    // index 5, so the shop must hold at least six orders or at() fails.
    const orders::SellerState state = stateFor(kMarketShop);
    const QString someOrder = ordersOf(kMarketShop).at(5).orderNum;
    const struct {
        const char *name;
        QString address;
        std::function<bool(const SimOrder &)> match;
    } cases[] = {
        {"by buyer", orders::SoldItemsByBuyer(u"李娜娜"_s), [](const SimOrder &o) { return o.buyer == u"李娜娜"; }},
        {"by buyer with latin nick", orders::SoldItemsByBuyer(u"tb_zhang3"_s),
         [](const SimOrder &o) { return o.buyer == u"tb_zhang3"; }},
        {"recent", orders::SoldItemsRecent(), [](const SimOrder &) { return true; }},
        {"not paid", orders::SoldItemsNotPaid(), [](const SimOrder &o) { return o.status == OrderStatus::NotPaid; }},
        {"closed", orders::SoldItemsByStatus(state, u"DROP"_s),
         [](const SimOrder &o) { return o.status == OrderStatus::Closed; }},
        {"on the way", orders::SoldItemsByStatus(state, u"SEND"_s),
         [](const SimOrder &o) { return o.status == OrderStatus::Sent; }},
        {"refunding", orders::SoldItemsByStatus(state, u"REFUNDING"_s),
         [](const SimOrder &o) { return hasRefund(o, RefundState::Refunding); }},
        {"advanced: title", orders::SoldItemsAdvanced(state, u"笔记本"_s, {}, {}, u"ALL"_s, u"ALL"_s, u"ALL"_s),
         [](const SimOrder &o) {
             return std::any_of(o.items.begin(), o.items.end(),
                                [](const SimItem &i) { return i.title.contains(u"笔记本"); });
         }},
        {"advanced: nick and status",
         orders::SoldItemsAdvanced(state, {}, u"王小明"_s, {}, orders::StatusCode(u"交易成功"_s), u"ALL"_s, u"ALL"_s),
         [](const SimOrder &o) { return o.buyer == u"王小明" && o.status == OrderStatus::Success; }},
        {"advanced: waiting to be sent",
         orders::SoldItemsAdvanced(state, {}, {}, {}, orders::StatusCode(u"待付款和待发货订单"_s), u"ALL"_s, u"ALL"_s),
         [](const SimOrder &o) {
             return o.status == OrderStatus::NotPaid || o.status == OrderStatus::Paid
                 || o.status == OrderStatus::FrontPaid;
         }},
        {"advanced: both rated",
         orders::SoldItemsAdvanced(state, {}, {}, {}, u"ALL"_s, orders::CommentCode(u"双方已评"_s), u"ALL"_s),
         [](const SimOrder &o) { return o.comment == CommentState::Both; }},
        {"advanced: buyer complained",
         orders::SoldItemsAdvanced(state, {}, {}, {}, u"ALL"_s, u"ALL"_s, orders::ComplaintCode(u"买家投诉"_s)),
         [](const SimOrder &o) { return o.complaint == Complaint::BuyerSuit; }},
        {"advanced: order number",
         orders::SoldItemsAdvanced(state, {}, {}, someOrder, u"ALL"_s, u"ALL"_s, u"ALL"_s),
         [someOrder](const SimOrder &o) { return o.orderNum == someOrder; }},
        {"one order", orders::SoldItemsOneOrder(someOrder), [someOrder](const SimOrder &o) { return o.orderNum == someOrder; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList want = expected(c.match);
        // An empty expectation is refused before fetching. A query that finds nothing parses as
        // NoMatch rather than Orders, so every case here needs data that answers it.
        ASSERT_FALSE(want.isEmpty()) << "the data set should answer this query";
        const auto page = orders::ParseSoldItemsPage(get(c.address));
        ASSERT_EQ(page.outcome, orders::ListOutcome::Orders);
        // The numbers must match in content and in newest-first order.
        EXPECT_EQ(numbers(page.orders), want);
    }
}

TEST_F(SimWebSoldItems, NoMatchText)
{
    const orders::SellerState state = stateFor(kMarketShop);
    // These three queries find nothing: a buyer with no orders, a title that is absent, and order
    // number "1". Each must still parse as NoMatch and carry a TbToken.
    for (const QString &address : {orders::SoldItemsByBuyer(u"从未下单的人"_s),
                                   orders::SoldItemsAdvanced(state, u"不存在的宝贝"_s, {}, {}, u"ALL"_s, u"ALL"_s, u"ALL"_s),
                                   orders::SoldItemsOneOrder(u"1"_s)}) {
        const auto page = orders::ParseSoldItemsPage(get(address));
        EXPECT_EQ(page.outcome, orders::ListOutcome::NoMatch);
        EXPECT_FALSE(page.TbToken.isEmpty()) << "the token comes with every page";
    }
}

TEST_F(SimWebSoldItems, OrderFieldsMatchTheData)
{
    const auto page = orders::ParseSoldItemsPage(get(orders::SoldItemsRecent()));
    ASSERT_EQ(page.outcome, orders::ListOutcome::Orders);
    // The recent list is expected to hold every order of the shop, so the counts must be equal.
    ASSERT_EQ(page.orders.size(), ordersOf(kMarketShop).size());
    for (const orders::Order &o : page.orders) {
        // Each parsed order is looked up in the data by its number, so the fields are compared
        // whatever the page order.
        const SimOrder d = orderByNum(o.OrderNum);
        SCOPED_TRACE(o.OrderNum.toStdString());
        EXPECT_EQ(o.Dingdanzhuangtai, StatusText(d.status));
        // The displayed deal time is parsed back before it is compared with the data's value.
        EXPECT_EQ(orders::ParseDealTime(o.Chengjiaoshijian), d.dealTime);
        // The expected text is "(type:fee)". A postType X with fee 10.00 gives "(X:10.00)".
        EXPECT_EQ(o.Kuaidi, u"("_s + d.postType + u':' + d.postFee + u')');
        EXPECT_EQ(o.ZongJiage, d.total);
        EXPECT_EQ(o.MaijiaID, d.buyer);
        // The flag number is expected only when memoFlagShown is set; otherwise the field must be
        // empty.
        EXPECT_EQ(o.QiziPng, d.memoFlagShown ? QString::number(d.flag) : QString());
        EXPECT_EQ(o.Xinyongka, d.creditCard);
        EXPECT_EQ(o.phone, d.mobileShop);
        ASSERT_EQ(o.items.size(), d.items.size());
        for (qsizetype j = 0; j < d.items.size(); ++j) {
            const SimItem &i = d.items[j];
            // The last three OrderChild fields are expected to stay default-constructed for every
            // item.
            EXPECT_EQ(o.items[j], (orders::OrderChild{i.title, i.price, i.quantity, i.picture, i.snapshotId, {}, {}, {}}));
        }
    }
}

TEST_F(SimWebSoldItems, TitleSearchMarksWordsTheParserTakesOut)
{
    const orders::SellerState state = stateFor(kMarketShop);
    const QString html = get(orders::SoldItemsAdvanced(state, u"中性笔"_s, {}, {}, u"ALL"_s, u"ALL"_s, u"ALL"_s));
    // The raw page wraps the searched word in a red font tag. The parser must take the tag out so
    // that the full item title still matches.
    EXPECT_TRUE(html.contains(u"<font color=\"red\">中性笔</font>"));
    const auto page = orders::ParseSoldItemsPage(html);
    ASSERT_FALSE(page.orders.isEmpty());
    bool found = false;
    for (const orders::Order &o : page.orders) {
        for (const orders::OrderChild &i : o.items)
            found = found || i.BabyName == u"晨光中性笔0.5mm 按动款";
    }
    EXPECT_TRUE(found);
}

TEST_F(SimWebSoldItems, SubAccountSeesItsShop)
{
    // Expiring sessions drops the owner's session from SetUp, so the listing below comes from the
    // sub-account's own sign-in.
    market().expireSessions();
    signIn(marketSubAccount());
    const auto page = orders::ParseSoldItemsPage(get(orders::SoldItemsByBuyer(u"王小明"_s)));
    ASSERT_EQ(page.outcome, orders::ListOutcome::Orders);
    EXPECT_EQ(numbers(page.orders), expected([](const SimOrder &o) { return o.buyer == u"王小明"; }));
}
