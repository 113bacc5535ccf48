// GetOrderList as a sequence: what the list shows and which pages it asks for, for one
// list; and for a list replaced or abandoned while any of its replies is pending.
#include "fake_web.h"
#include "sample_pages.h"

#include "orders/order_urls.h"
#include "orders/panel/order_list_flow.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

using namespace kavro::orders;
using namespace kavro::orders::test;

namespace {

// Writes what reaches the list as one line per call into a log that outlives it.
class LogSink : public OrderListSink {
public:
    // The log is shared so entries survive the sink, including the one written by its destructor.
    explicit LogSink(std::shared_ptr<QStringList> log, QString tag = {})
        : m_log(std::move(log)),
          m_tag(std::move(tag))
    {
    }
    // This line marks when the sink was destroyed, so any entry after it would be a call that
    // reached a dead sink.
    ~LogSink() override { add(u"sink gone"_s); }

    void listCleared() override { add(u"cleared"_s); }
    void loadingEnded() override { add(u"loaded"_s); }
    void noMatch() override { add(u"no match"_s); }
    void noContent() override { add(u"no content"_s); }
    void reAuthorise() override { add(u"re-authorise"_s); }
    // Order numbers are joined with commas; an empty list logs "shown " with its trailing space.
    void ordersShown(const QList<Order> &orders) override
    {
        QStringList nums;
        for (const Order &o : orders)
            nums.append(o.OrderNum);
        add(u"shown "_s + nums.join(u','));
    }
    // A missing Zaixian value is logged as "-", so a status reply shorter than the list shows up
    // as a dash in that place.
    void onlineStatusShown(const QList<Order> &orders) override
    {
        QStringList states;
        for (const Order &o : orders)
            states.append(o.Zaixian ? QString::number(*o.Zaixian) : u"-"_s);
        add(u"online "_s + states.join(u','));
    }
    // Only the first CRLF-separated line of AddressText is logged; an order with no detail page
    // logs an empty address after its number.
    void detailLoaded(int index, const Order &order) override
    {
        add(u"detail "_s + QString::number(index) + u' ' + order.OrderNum + u' ' +
            order.AddressText.section(u"\r\n"_s, 0, 0));
    }

private:
    // The tag is prefixed only when set; every sink in this file is built without one.
    void add(const QString &line) { m_log->append(m_tag.isEmpty() ? line : m_tag + u": "_s + line); }
    std::shared_ptr<QStringList> m_log;
    QString m_tag;
};

// The fake answers by substring, so "listA" and "listB" are the keys that tell these two addresses
// apart.
const QString kListA = u"http://trade.shop.com/listA"_s;
const QString kListB = u"http://trade.shop.com/listB"_s;

struct OneListCase {
    const char *name;
    QString address;
    QString page;
    QString status;
    QStringList expected;
    QStringList requested; // keys of the addresses asked for, in order
    QString shopType = {};
};

void PrintTo(const OneListCase &c, std::ostream *os)
{
    *os << c.name;
}

class OneList : public testing::TestWithParam<OneListCase> {};

TEST_P(OneList, ShowsAndAsks)
{
    const OneListCase &c = GetParam();
    FakeWeb web;
    web.answer(u"listA"_s, c.page);
    web.answer(u"muliuserstatus.aw"_s, c.status);
    // Replies are keyed by order number within the detail address; 1001 and 1002 get different
    // names so the log shows which detail went where.
    web.answer(u"bizOrderId=1001"_s, detailPage(u"张一"_s));
    web.answer(u"bizOrderId=1002"_s, detailPage(u"张二"_s));
    // 1003 has no page: a detail fetch that timed out.
    auto log = std::make_shared<QStringList>();
    SellerState state;
    state.ShopType = c.shopType;
    LogSink sink(log);
    // The flow takes the seller state, the sink and the fake's fetch; every page it asks for goes
    // through that fetch.
    OrderListFlow flow(state, sink, web.fetch());

    // Runs the event loop until the whole list has finished, since the fake answers only after a
    // turn of the loop.
    QCoro::waitFor(flow.GetOrderList(c.address));

    EXPECT_EQ(*log, c.expected);
    QStringList asked;
    // Requests are reduced to the key each address holds, in the order they were made, so the case
    // can state the order of the requests.
    for (const FakeRequest &r : web.requests()) {
        for (const QString &key : {u"listA"_s, u"muliuserstatus.aw"_s, u"bizOrderId=1001"_s,
                                   u"bizOrderId=1002"_s, u"bizOrderId=1003"_s})
            if (r.address.contains(key))
                asked.append(key);
    }
    EXPECT_EQ(asked, c.requested);
    // Once the awaited list completes, the flow no longer reports loading.
    EXPECT_FALSE(flow.loading());
}

// Three orders with distinct nicks; the status request is built from these nicks.
const QList<SampleOrder> kThree{{u"1001"_s, u"王小明"_s}, {u"1002"_s, u"lisi"_s}, {u"1003"_s, u"张三"_s}};

// The expected logs show the order: cleared, loaded, the orders shown, their online states, then
// one detail at a time in list order. A list page that is empty, a sign-in form or a no-match text
// stops after loaded, and only the list is asked for. No address at all gives re-authorise with no
// requests.
INSTANTIATE_TEST_SUITE_P(
    GetOrderList, OneList,
    testing::Values(
        OneListCase{"ListThenOnlineThenEachDetailInOrder",
                    kListA,
                    soldItemsPage(kThree),
                    statusReply({1, 0, 1}),
                    {u"cleared"_s, u"loaded"_s, u"shown 1001,1002,1003"_s, u"online 1,0,1"_s,
                     u"detail 0 1001 姓名：张一"_s, u"detail 1 1002 姓名：张二"_s, u"detail 2 1003 "_s},
                    {u"listA"_s, u"muliuserstatus.aw"_s, u"bizOrderId=1001"_s, u"bizOrderId=1002"_s,
                     u"bizOrderId=1003"_s}},
        OneListCase{"StatusReplyShortOfOneLeavesTheLastWithoutState",
                    kListA,
                    soldItemsPage(kThree),
                    statusReply({0, 1}),
                    {u"cleared"_s, u"loaded"_s, u"shown 1001,1002,1003"_s, u"online 0,1,-"_s,
                     u"detail 0 1001 姓名：张一"_s, u"detail 1 1002 姓名：张二"_s, u"detail 2 1003 "_s},
                    {u"listA"_s, u"muliuserstatus.aw"_s, u"bizOrderId=1001"_s, u"bizOrderId=1002"_s,
                     u"bizOrderId=1003"_s}},
        OneListCase{
            "StatusServiceSilentGivesNoState",
            kListA,
            soldItemsPage(kThree.mid(0, 1)),
            QString(),
            {u"cleared"_s, u"loaded"_s, u"shown 1001"_s, u"online -"_s, u"detail 0 1001 姓名：张一"_s},
            {u"listA"_s, u"muliuserstatus.aw"_s, u"bizOrderId=1001"_s}},
        OneListCase{"EmptyPageStartsReAuthorisation",
                    kListA,
                    QString(),
                    statusReply({1}),
                    {u"cleared"_s, u"loaded"_s, u"re-authorise"_s},
                    {u"listA"_s}},
        OneListCase{"NoAddressStartsReAuthorisationWithoutAsking",
                    QString(),
                    soldItemsPage(kThree),
                    statusReply({1}),
                    {u"re-authorise"_s},
                    {}},
        OneListCase{"NoMatchWinsOverOrderBlocks",
                    kListA,
                    soldItemsPage(kThree) + u"没有符合条件的宝贝"_s,
                    statusReply({1}),
                    {u"cleared"_s, u"loaded"_s, u"no match"_s},
                    {u"listA"_s}},
        OneListCase{"SignInPageInsteadOfTheListIsNoContent",
                    kListA,
                    u"<html><input id=\"TPL_username_1\"></html>"_s,
                    statusReply({1}),
                    {u"cleared"_s, u"loaded"_s, u"no content"_s},
                    {u"listA"_s}},
        OneListCase{"ListSectionWithoutOrdersAsksNothingMore",
                    kListA,
                    soldItemsPage({}),
                    statusReply({1}),
                    {u"cleared"_s, u"loaded"_s, u"shown "_s},
                    {u"listA"_s}}),
    [](const testing::TestParamInfo<OneListCase> &info) { return std::string(info.param.name); });

TEST(GetOrderListFetches, TokenStatusNicksAndDetailHeadersByShopType)
{
    // The empty shop type is run too, and all three must give the same four requests.
    for (const QString &shopType : {QString(), u"集市"_s, u"商城"_s}) {
        SCOPED_TRACE(shopType.toStdString());
        FakeWeb web;
        // The sample page carries a token, so the flow's copy of the token can be compared with it
        // afterwards.
        web.answer(u"listA"_s, soldItemsPage(kThree.mid(0, 2), u"T0k3n"_s));
        auto log = std::make_shared<QStringList>();
        SellerState state;
        state.ShopType = shopType;
        state.TbToken = u"old"_s;
        LogSink sink(log);
        OrderListFlow flow(state, sink, web.fetch());
        QCoro::waitFor(flow.GetOrderList(kListA));

        // The token read from the list page replaces the one the state held before.
        EXPECT_EQ(state.TbToken, u"T0k3n"_s);
        // Four requests: the list, one status request for both nicks, and one detail per order.
        ASSERT_EQ(web.requests().size(), 4);
        // The list and the status service go without extra headers.
        EXPECT_EQ(web.requests().at(0).address, kListA);
        EXPECT_TRUE(web.requests().at(0).host.isEmpty() && web.requests().at(0).referer.isEmpty());
        // The status address is built from the nicks in list order.
        EXPECT_EQ(web.requests().at(1).address, OnlineStatusUrl({u"王小明"_s, u"lisi"_s}));
        EXPECT_TRUE(web.requests().at(1).host.isEmpty());
        // The expected headers are computed from the state after the flow ran, so they match what
        // the flow would compute from the same state.
        const FetchHeaders headers = DetailFetchHeaders(state);
        EXPECT_EQ(web.requests().at(2).address, OrderDetailUrl(state, u"1001"_s));
        EXPECT_EQ(web.requests().at(2).host, headers.host);
        EXPECT_EQ(web.requests().at(2).referer, headers.referer);
        // Without this check two empty hosts would compare equal, so each shop type must give a
        // host for detail requests.
        EXPECT_FALSE(headers.host.isEmpty());
        EXPECT_EQ(web.requests().at(3).address, OrderDetailUrl(state, u"1002"_s));
    }
}

// A second list started while a reply of the first is pending: the first changes
// nothing from then on and asks for nothing more; the second is shown whole.
struct ReplacedCase {
    const char *name;
    QString heldKey;       // the first list's reply that is pending when the second starts
    int firstListRequests; // what the first list has asked for in all
    // What the log holds when the second list starts, which is everything the first list may ever
    // log.
    QStringList firstListEvents;
};

void PrintTo(const ReplacedCase &c, std::ostream *os)
{
    *os << c.name;
}

class Replaced : public testing::TestWithParam<ReplacedCase> {};

TEST_P(Replaced, TheOldListEndsWithoutEffect)
{
    const ReplacedCase &c = GetParam();
    FakeWeb web;
    web.answer(u"listA"_s, soldItemsPage(kThree));
    web.answer(u"listB"_s, soldItemsPage({{u"2001"_s, u"赵六"_s}}));
    web.answer(u"muliuserstatus.aw"_s, statusReply({1, 1, 1}));
    // The first reply whose key matches wins, and "bizOrderId=1" is contained in 1001, 1002 and
    // 1003, so all three of the first list's details read 甲, while 2001 falls through to its own
    // reply.
    web.answer(u"bizOrderId=1"_s, detailPage(u"甲"_s));
    web.answer(u"bizOrderId=2001"_s, detailPage(u"乙"_s));
    // Holding "lisi" blocks only the first list's status request, whose address holds that nick;
    // the second list asks for 赵六 and is not held.
    web.hold(c.heldKey);
    auto log = std::make_shared<QStringList>();
    SellerState state;
    LogSink sink(log);
    OrderListFlow flow(state, sink, web.fetch());

    // Dropping the task leaves the list running on its own, as a button's handler does.
    (void)flow.GetOrderList(kListA);
    // Waiting until the held request has been made parks the first list exactly at that step.
    ASSERT_TRUE(waitUntil([&] { return web.requestsFor(c.heldKey) == 1; }));
    ASSERT_TRUE(flow.loading());
    // Entries up to here belong to the first list; everything after must come from the second.
    const QStringList before = *log;
    EXPECT_EQ(before, c.firstListEvents);

    // The second list starts before the held reply is released, so the first list receives its
    // reply only after it has been replaced.
    auto task = flow.GetOrderList(kListB);
    web.release(c.heldKey);
    QCoro::waitFor(std::move(task));
    // Give the first list's reply every chance to arrive.
    waitUntil([] { return false; }, 50);

    // The entries after the snapshot must be exactly the second list's sequence, with no line from
    // the first list in between.
    const QStringList after = log->mid(before.size());
    EXPECT_EQ(after, (QStringList{u"cleared"_s, u"loaded"_s, u"shown 2001"_s, u"online 1"_s,
                                  u"detail 0 2001 姓名：乙"_s}));
    int firstList = 0;
    // First-list requests are the list itself, details of numbers starting with 100, and the
    // status request naming lisi; the count must equal the requests made up to the held one.
    for (const FakeRequest &r : web.requests())
        firstList += (r.address.contains(u"listA"_s) || r.address.contains(u"bizOrderId=100"_s) ||
                      (r.address.contains(u"muliuserstatus"_s) && r.address.contains(u"lisi"_s)))
                         ? 1
                         : 0;
    EXPECT_EQ(firstList, c.firstListRequests);
    // The flow's orders are the second list's single order.
    ASSERT_EQ(flow.orders().size(), 1);
    EXPECT_EQ(flow.orders().at(0).OrderNum, u"2001"_s);
}

INSTANTIATE_TEST_SUITE_P(
    GetOrderList, Replaced,
    testing::Values(ReplacedCase{"WhileTheListIsFetched", u"listA"_s, 1, {u"cleared"_s}},
                    ReplacedCase{"WhileTheOnlineStatesAreFetched",
                                 u"lisi"_s,
                                 2,
                                 {u"cleared"_s, u"loaded"_s, u"shown 1001,1002,1003"_s}},
                    ReplacedCase{"WhileTheFirstDetailLoads",
                                 u"bizOrderId=1001"_s,
                                 3,
                                 {u"cleared"_s, u"loaded"_s, u"shown 1001,1002,1003"_s, u"online 1,1,1"_s}},
                    ReplacedCase{"WhileTheSecondDetailLoads",
                                 u"bizOrderId=1002"_s,
                                 4,
                                 {u"cleared"_s, u"loaded"_s, u"shown 1001,1002,1003"_s, u"online 1,1,1"_s,
                                  u"detail 0 1001 姓名：甲"_s}}),
    [](const testing::TestParamInfo<ReplacedCase> &info) { return std::string(info.param.name); });

// The panel closes while a reply is pending: the flow and its sink are gone when the
// reply comes, and nothing reaches them.
TEST(GetOrderListEnded, ClosingWhileAFetchIsPendingIsSafe)
{
    // The first list is held at each of its three request steps in turn; no status reply is set,
    // so after release that request gets an empty text.
    for (const QString &held : {u"listA"_s, u"muliuserstatus"_s, u"bizOrderId=1002"_s}) {
        SCOPED_TRACE(held.toStdString());
        FakeWeb web;
        web.answer(u"listA"_s, soldItemsPage(kThree));
        web.answer(u"bizOrderId=1"_s, detailPage(u"甲"_s));
        web.hold(held);
        auto log = std::make_shared<QStringList>();
        {
            SellerState state;
            LogSink sink(log);
            // The flow is on the heap so it can be destroyed while its list is still waiting.
            auto flow = std::make_unique<OrderListFlow>(state, sink, web.fetch());
            (void)flow->GetOrderList(kListA);
            ASSERT_TRUE(waitUntil([&] { return web.requestsFor(held) == 1; }));
            // The flow goes first, then the sink and state as the block ends, all before the held
            // reply is released.
            flow.reset();
        }
        // The sink's last entry proves it was destroyed before the reply arrives.
        ASSERT_EQ(log->last(), u"sink gone"_s);
        web.release(held);
        waitUntil([] { return false; }, 50);
        // After release and 50 ms of event loop, nothing has been logged since the sink went.
        EXPECT_EQ(log->last(), u"sink gone"_s);
        // The list did not go on to its third detail after the flow was destroyed.
        EXPECT_EQ(web.requestsFor(u"bizOrderId=1003"_s), 0);
    }
}

TEST(GetOrderListEnded, EndStopsTheListWhereItIs)
{
    FakeWeb web;
    web.answer(u"listA"_s, soldItemsPage(kThree));
    web.answer(u"bizOrderId=1"_s, detailPage(u"甲"_s));
    web.hold(u"bizOrderId=1001"_s);
    auto log = std::make_shared<QStringList>();
    SellerState state;
    LogSink sink(log);
    OrderListFlow flow(state, sink, web.fetch());
    auto task = flow.GetOrderList(kListA);
    ASSERT_TRUE(waitUntil([&] { return web.requestsFor(u"bizOrderId=1001"_s) == 1; }));
    // end() is called while the first detail is held; loading is false at once.
    flow.end();
    EXPECT_FALSE(flow.loading());
    web.release(u"bizOrderId=1001"_s);
    // The dropped list's task still finishes once its reply is released.
    QCoro::waitFor(std::move(task));
    // The detail that arrives after end() is not shown, and the second detail is never asked for.
    EXPECT_FALSE(log->contains(u"detail 0 1001 姓名：甲"_s));
    EXPECT_EQ(web.requestsFor(u"bizOrderId=1002"_s), 0);
    // The orders shown stay as they were.
    EXPECT_EQ(flow.orders().size(), 3);
}

// A memo save hands the list the order's record by its index in the list shown; a record
// that index no longer names (a new list, or none) changes nothing.
TEST(GetOrderListMemoSaved, OnlyTheOrderAtThatIndexTakesTheRecord)
{
    FakeWeb web;
    web.answer(u"listA"_s, soldItemsPage(kThree));
    auto log = std::make_shared<QStringList>();
    SellerState state;
    LogSink sink(log);
    OrderListFlow flow(state, sink, web.fetch());
    QCoro::waitFor(flow.GetOrderList(kListA));
    ASSERT_EQ(flow.orders().size(), 3);

    // A copy of the order at index 1 with a changed QiziPng goes back to the flow under the same
    // index.
    Order saved = flow.orders().at(1);
    saved.QiziPng = u"4"_s;
    flow.memoSaved(1, saved);
    EXPECT_EQ(flow.orders().at(1).QiziPng, u"4"_s);

    Order other;
    other.OrderNum = u"2001"_s;
    other.QiziPng = u"5"_s;
    // -1 and 3 are outside the three-order list; 0 and 2 are inside but hold other order numbers;
    // none of them takes the record.
    for (int index : {-1, 0, 2, 3}) {
        flow.memoSaved(index, other);
        for (const Order &o : flow.orders())
            EXPECT_NE(o.OrderNum, u"2001"_s) << index;
    }
    // Order 0 keeps the QiziPng value from the sample page.
    EXPECT_EQ(flow.orders().at(0).QiziPng, u"1"_s);
}

} // namespace
