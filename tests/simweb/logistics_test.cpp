// The logistics pages and the express-tracking service against the order module's own
// logistics reader: courier in plain text and inside a link, no shipping, not shipped yet;
// "ok" routes, refusals for an unknown number and an unknown courier code, a query from
// elsewhere; a lost sign-in and the per-address faults.
#include "market_fixture.h"

#include "orders/logistics_reader.h"
#include "orders/order_urls.h"

#include <set>

using namespace kavro;
using namespace kavro::simweb;
using namespace kavro::simweb::test;
using namespace Qt::StringLiterals;

namespace {

class SimWebLogistics : public MarketTest {
protected:
    static orders::LogisticsPage logisticsOf(const QString &orderNum)
    {
        return orders::ReadLogisticsPage(get(orders::LogisticsPageUrl(orderNum)));
    }
    static QStringList routeOf(const QString &code, const QString &number)
    {
        const orders::FetchHeaders h = orders::TrackingFetchHeaders();
        return orders::RouteLines(get(orders::TrackingQueryUrl(code, number), h.host, h.referer));
    }
    static QStringList expectedLines(const SimOrder &o)
    {
        QStringList lines;
        for (const RouteEntry &e : o.route)
            lines.append(e.time + u"  "_s + e.context);
        return lines;
    }
};

} // namespace

// Every order of both shops: the page gives what the data set holds, in each form.
TEST_F(SimWebLogistics, PageGivesCourierAndNumberInEveryForm)
{
    std::set<Shipping> forms;
    for (const auto &[shop, account] :
         {std::pair{kMarketShop, marketOwner()}, std::pair{kMallShop, mallOwner()}}) {
        MarketTest::SetUp();
        signIn(account);
        for (const SimOrder &o : ordersOf(shop)) {
            SCOPED_TRACE(o.orderNum.toStdString());
            const orders::LogisticsPage page = logisticsOf(o.orderNum);
            if (o.shipping == Shipping::NoShipping) {
                EXPECT_EQ(page, (orders::LogisticsPage{true, {}, {}}));
            } else {
                EXPECT_EQ(page, (orders::LogisticsPage{false, o.trackingNumber, o.courier}));
            }
            if (!o.courier.isEmpty() || o.shipping == Shipping::NoShipping)
                forms.insert(o.shipping);
        }
    }
    EXPECT_EQ(forms.size(), 3u) << "plain, in a link and no shipping all served";
}

// The service's replies for every shipped order: a route where it knows courier and number,
// its refusal otherwise; "EMS" and "EMS经济快递" share a code.
TEST_F(SimWebLogistics, TrackingRoutesAndRefusals)
{
    int routes = 0, unknownCourier = 0, refused = 0;
    std::set<QString> emsNames;
    for (const SimOrder &o : market().data().orders) {
        if (o.courier.isEmpty())
            continue;
        SCOPED_TRACE(o.orderNum.toStdString());
        const QString code = orders::CourierCode(o.courier);
        if (code.isEmpty()) {
            ++unknownCourier;
            // What the service says to a code it does not know.
            EXPECT_EQ(routeOf(u"annengwuliu"_s, o.trackingNumber),
                      QStringList{u"错误:403 快递公司参数异常"_s});
            continue;
        }
        const QStringList lines = routeOf(code, o.trackingNumber);
        if (o.route.isEmpty()) {
            ++refused;
            EXPECT_EQ(lines, QStringList{u"错误:201 单号不存在或者已经过期"_s});
            continue;
        }
        ++routes;
        if (code == u"ems")
            emsNames.insert(o.courier);
        EXPECT_GE(lines.size(), 3);
        EXPECT_EQ(lines, expectedLines(o));
        // The same number under another courier's code is not found.
        EXPECT_EQ(routeOf(code == u"shunfeng" ? u"yuantong"_s : u"shunfeng"_s, o.trackingNumber),
                  QStringList{u"错误:201 单号不存在或者已经过期"_s});
    }
    EXPECT_GT(routes, 0);
    EXPECT_GT(unknownCourier, 0);
    EXPECT_GT(refused, 0);
    EXPECT_EQ(emsNames, (std::set<QString>{u"EMS"_s, u"EMS经济快递"_s}));
}

TEST_F(SimWebLogistics, TrackingRefusesQueriesFromElsewhere)
{
    SimOrder routed;
    for (const SimOrder &o : market().data().orders) {
        if (!o.route.isEmpty())
            routed = o;
    }
    ASSERT_FALSE(routed.orderNum.isEmpty());
    const QString address =
        orders::TrackingQueryUrl(orders::CourierCode(routed.courier), routed.trackingNumber);
    const QString host = orders::TrackingFetchHeaders().host;
    EXPECT_EQ(orders::RouteLines(get(address, host, u"http://elsewhere.com.example/"_s)),
              QStringList{u"错误:408 非法请求来源"_s});
    EXPECT_EQ(orders::RouteLines(get(address)), QStringList{u"错误:408 非法请求来源"_s});
}

// Without a session the page is the sign-in page: nothing to read, no error text taken
// for a courier. Another shop's order is not shown.
TEST_F(SimWebLogistics, SignedOutOrOtherShopGivesNothing)
{
    const SimOrder o = ordersOf(kMarketShop).at(2);
    ASSERT_FALSE(o.courier.isEmpty());
    const QString signedOut = get(orders::LogisticsPageUrl(o.orderNum));
    EXPECT_TRUE(signedOut.contains(u"TPL_username_1"_s));
    EXPECT_EQ(orders::ReadLogisticsPage(signedOut), orders::LogisticsPage{});

    signIn(mallOwner());
    EXPECT_EQ(logisticsOf(o.orderNum), orders::LogisticsPage{});
}

TEST_F(SimWebLogistics, FaultsPerAddress)
{
    signIn(marketOwner());
    SimOrder o;
    for (const SimOrder &candidate : ordersOf(kMarketShop)) {
        if (!candidate.route.isEmpty() && candidate.shipping == Shipping::Courier)
            o = candidate;
    }
    ASSERT_FALSE(o.orderNum.isEmpty());
    const QString code = orders::CourierCode(o.courier);
    struct Case {
        const char *name;
        QString path;
        Fault fault;
        orders::LogisticsPage page;
        QStringList route;
    };
    const orders::LogisticsPage read{false, o.trackingNumber, o.courier};
    const QList<Case> cases = {
        {"page empty", u"/user/order_detail_new.htm"_s, Fault::empty(), {}, expectedLines(o)},
        {"page error", u"/user/order_detail_new.htm"_s, Fault::errorPage(502), {}, expectedLines(o)},
        {"page dropped", u"/user/order_detail_new.htm"_s, Fault::dropped(), {}, expectedLines(o)},
        {"tracking empty", u"/query"_s, Fault::empty(), read, {u"错误: "_s}},
        {"tracking error", u"/query"_s, Fault::errorPage(500), read, {u"错误: "_s}},
        // "ok" arrived, the route did not.
        {"tracking cut before the route", u"/query"_s, Fault::truncated(20), read, {}},
        {"tracking late", u"/query"_s, Fault::delayed(300), read, expectedLines(o)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        market().clearFaults();
        market().setFault(c.path, c.fault);
        EXPECT_EQ(logisticsOf(o.orderNum), c.page);
        EXPECT_EQ(routeOf(code, o.trackingNumber), c.route);
    }
}
