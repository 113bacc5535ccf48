// Detail pages of both shop types, fetched as the module fetches them and read by its
// detail parser.
#include "market_fixture.h"

#include "orders/order_detail_parser.h"
#include "orders/order_urls.h"
#include "orders/order_texts.h"

using namespace kavro;
using namespace kavro::simweb;
using namespace kavro::simweb::test;
using namespace Qt::StringLiterals;

namespace {

// Takes all of its setup from MarketTest; its tests sign in themselves.
class SimWebDetail : public MarketTest
{
};

// The parser reads the delivery rows after taking out every blank.
QString noBlanks(QString text)
{
    // Only U+0020 is removed, so "周五 前 发货" compares as "周五前发货"; other whitespace stays.
    return text.remove(u' ');
}

QString expectedAddress(const DeliveryAddress &a)
{
    // Name, phone and address lose their blanks, while mobile and zip are compared as stored; the
    // five rows are joined by CRLF.
    return u"姓名："_s + noBlanks(a.name) + u"\r\n手机："_s + a.mobile + u"\r\n电话："_s + noBlanks(a.phone)
        + u"\r\n地址："_s + noBlanks(a.address) + u"\r\n邮编："_s + a.zip;
}

QString expectedStatus(const SimOrder &o, const SimItem &i)
{
    // A refund state takes the place of the order status; only a cancelled item keeps the status
    // text, followed by a space and its reason.
    switch (i.refund) {
    case RefundState::Refunding:
        return u"退款中"_s;
    case RefundState::Refunded:
        return u"退款成功"_s;
    case RefundState::Cancelled:
        return StatusText(o.status) + u' ' + i.cancelReason;
    case RefundState::None:
        break;
    }
    // RefundState::None leaves the switch and gives the order's status text alone.
    return StatusText(o.status);
}

void checkDetail(const SimOrder &d, const orders::OrderDetail &page)
{
    SCOPED_TRACE(d.orderNum.toStdString());
    EXPECT_EQ(page.AddressText, expectedAddress(d.address));
    EXPECT_EQ(page.hasBuyerMessage, !d.buyerMessage.isEmpty());
    EXPECT_EQ(page.BuyerMessage, noBlanks(d.buyerMessage));
    // An order without a memo shows the module's kNoMemo text rather than an empty string.
    EXPECT_EQ(page.SellerMemo, d.memo.isEmpty() ? orders::texts::kNoMemo.toString() : noBlanks(d.memo));
    // Stops the order here, so the loop below never indexes past the parsed rows.
    ASSERT_EQ(page.items.size(), d.items.size());
    for (qsizetype j = 0; j < d.items.size(); ++j) {
        const SimItem &i = d.items[j];
        const orders::OrderChild &row = page.items[j];
        EXPECT_EQ(row.BabyName, i.title);
        EXPECT_EQ(row.SKU, i.sku.join(u' '));
        // An item without discounts shows "-"; several are joined by single spaces.
        EXPECT_EQ(row.Youhui, i.discounts.isEmpty() ? u"-"_s : i.discounts.join(u' '));
        EXPECT_EQ(row.Jiage, i.price);
        EXPECT_EQ(row.Number, i.quantity);
        EXPECT_EQ(row.Zhuantai, expectedStatus(d, i));
        EXPECT_EQ(row.JpgUrl, i.picture);
    }
}

} // namespace

TEST_F(SimWebDetail, EveryOrderOfBothShops)
{
    const struct {
        Account account;
        int shop;
    } cases[] = {{marketOwner(), kMarketShop}, {mallOwner(), kMallShop}};
    for (const auto &c : cases) {
        // Ends the earlier account's session, so the second shop is read under its own owner's
        // cookies.
        market().expireSessions();
        signIn(c.account);
        const orders::SellerState state = stateFor(c.shop);
        const orders::FetchHeaders headers = orders::DetailFetchHeaders(state);
        for (const SimOrder &d : ordersOf(c.shop))
            checkDetail(d, orders::ParseOrderDetail(get(orders::OrderDetailUrl(state, d.orderNum), headers.host, headers.referer)));
    }
}

TEST_F(SimWebDetail, DetailRequestsCarryHostAndReferer)
{
    signIn(marketOwner());
    const orders::SellerState state = stateFor(kMarketShop);
    const orders::FetchHeaders headers = orders::DetailFetchHeaders(state);
    // Drops the sign-in and state requests, leaving only the detail fetch to count.
    market().clearRequests();
    get(orders::OrderDetailUrl(state, ordersOf(kMarketShop).first().orderNum), headers.host, headers.referer);
    const QList<SeenRequest> seen = market().requests();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].absoluteForm) << "through the proxy";
    EXPECT_EQ(seen[0].host, market().hosts().trade);
    EXPECT_EQ(seen[0].referer, orders::SoldItemsPage());
    EXPECT_TRUE(seen[0].signedIn);
}

TEST_F(SimWebDetail, MemoAndAddressChangesShowOnTheNextLoad)
{
    signIn(marketOwner());
    const orders::SellerState state = stateFor(kMarketShop);
    SimOrder changed = ordersOf(kMarketShop).first();
    // The change is made on a copy and handed back whole with setData, so the next page load
    // serves it.
    ShopData data = market().data();
    SimOrder &o = data.orders[data.orderIndex(changed.orderNum)];
    o.memo = u"周五 前 发货"_s;
    o.buyerMessage.clear();
    o.address.address = u"浙江省 杭州市，滨江区，网商路 699号"_s; // two "，" inside the address
    o.address.zip = u"310052"_s;
    changed = o;
    market().setData(data);
    // Fetched without the detail host and referer; the parser still has to read the changed rows.
    checkDetail(changed, orders::ParseOrderDetail(get(orders::OrderDetailUrl(state, changed.orderNum))));
}
