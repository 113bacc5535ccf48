// Faults the substitute can be told to show, seen through the module's HTTP helper and
// list parser.
#include "market_fixture.h"

#include "orders/order_list_parser.h"
#include "orders/order_urls.h"
#include "web/http.h"

#include "support/http/run_task.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

using namespace kavro;
using namespace kavro::simweb;
using namespace kavro::simweb::test;
using namespace Qt::StringLiterals;

namespace {

const QString kSoldItemsPath = u"/trade/itemlist/list_sold_items.htm"_s;

class SimWebFaults : public MarketTest
{
protected:
    void SetUp() override
    {
        MarketTest::SetUp();
        signIn(marketOwner());
    }
    void TearDown() override
    {
        web::HttpTimeouts::getMs = web::HttpTimeouts::kGetMs;
        MarketTest::TearDown();
    }
};

// Lets events run until the condition holds; false after ms.
template <class Condition>
bool waitUntil(Condition condition, int ms = 5000)
{
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

} // namespace

TEST_F(SimWebFaults, EachFaultAsTheListSeesIt)
{
    const struct {
        const char *name;
        Fault fault;
        orders::ListOutcome outcome;
        const char16_t *bodyHolds; // empty: the body is empty
    } cases[] = {
        {"empty reply", Fault::empty(), orders::ListOutcome::ReAuthorise, u""},
        {"dropped connection", Fault::dropped(), orders::ListOutcome::ReAuthorise, u""},
        {"error page", Fault::errorPage(503), orders::ListOutcome::NoContent, u"服务器繁忙"},
        {"sign-in page instead", Fault::signInPage(), orders::ListOutcome::NoContent, u"TPL_username_1"},
        {"cut short", Fault::truncated(3000), orders::ListOutcome::NoContent, u"<html>"},
        {"slow, in time", Fault::delayed(50), orders::ListOutcome::Orders, u"订单编号："},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        market().setFault(kSoldItemsPath, c.fault);
        const QString body = get(orders::SoldItemsRecent());
        if (QStringView(c.bodyHolds).isEmpty())
            EXPECT_EQ(body, QString());
        else
            EXPECT_TRUE(body.contains(QStringView(c.bodyHolds)));
        EXPECT_EQ(orders::ParseSoldItemsPage(body).outcome, c.outcome);
    }
    market().clearFaults();
    EXPECT_EQ(orders::ParseSoldItemsPage(get(orders::SoldItemsRecent())).outcome, orders::ListOutcome::Orders);
}

TEST_F(SimWebFaults, CutShortKeepsTheGivenBytes)
{
    market().setFault(kSoldItemsPath, Fault::truncated(150));
    const QString body = get(orders::SoldItemsRecent());
    // The page starts with ASCII markup, so bytes and characters agree here.
    EXPECT_EQ(body.size(), 150);
}

TEST_F(SimWebFaults, SlowerThanTheTimeOutGivesEmptyText)
{
    web::HttpTimeouts::getMs = 100;
    market().setFault(kSoldItemsPath, Fault::delayed(2000));
    EXPECT_EQ(get(orders::SoldItemsRecent()), QString());
}

TEST_F(SimWebFaults, HeldRequestsAnswerWhenReleased)
{
    market().setFault(kSoldItemsPath, Fault::held());
    auto pending = web::HttpGet(orders::SoldItemsRecent());
    ASSERT_TRUE(waitUntil([] { return market().heldCount(kSoldItemsPath) == 1; }));

    // Other addresses are not held meanwhile.
    EXPECT_FALSE(get(orders::OnlineStatusUrl({u"王小明"_s})).isEmpty());

    market().release(kSoldItemsPath);
    const QString body = kavro::test::runTask(std::move(pending));
    EXPECT_EQ(orders::ParseSoldItemsPage(body).outcome, orders::ListOutcome::Orders);
    EXPECT_EQ(market().heldCount(kSoldItemsPath), 0);
}

TEST_F(SimWebFaults, FaultsAreKeptPerPath)
{
    market().setFault(u"/trade/detail/trade_item_detail.htm"_s, Fault::errorPage(500));
    EXPECT_EQ(orders::ParseSoldItemsPage(get(orders::SoldItemsRecent())).outcome, orders::ListOutcome::Orders);
    const orders::SellerState state = stateFor(kMarketShop);
    EXPECT_FALSE(get(orders::OrderDetailUrl(state, ordersOf(kMarketShop).first().orderNum)).contains(u"logistics-info"));
}
