// The pop-up panels' sequences against a stand-in for the pages: logistics (page, courier,
// route), the memo (read, save with the form token, the failed read that must not
// overwrite unasked, the order's flag and tooltip afterwards) and the description
// (snapshot, item link, favourites link, the file).
#include "fake_web.h"
#include "sample_pages.h"

#include "files/file_bytes.h"
#include "orders/description_page.h"
#include "orders/logistics_reader.h"
#include "orders/order_detail_parser.h"
#include "orders/order_urls.h"
#include "orders/panel/description_flow.h"
#include "orders/panel/logistics_flow.h"
#include "orders/panel/memo_flow.h"
#include "web/codepage.h"
#include "web/settings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kavro;
using namespace kavro::orders;
using namespace kavro::orders::test;

namespace {

// --- logistics ---

class LogisticsLog : public LogisticsSink {
public:
    // Records each sink call as one text entry, in order, so a test can check both what was shown
    // and the sequence.
    void setHeader(const QString &header) override { log.append(u"header "_s + header); }
    void clearRoute() override { log.append(u"clear"_s); }
    void addRouteLine(const QString &line) override { log.append(u"line "_s + line); }
    void setLoading(bool on) override { log.append(on ? u"loading"_s : u"loaded"_s); }
    QStringList log;
};

// A logistics page carrying the courier name and tracking number where the flow looks for them.
QString logisticsPage(const QString &courier, const QString &number)
{
    return u"<div id=\"J_NormalLogistics\"><p>物流公司："_s + courier +
           u"</p><p>运单号码：<em class=\"fweight\">"_s + number + u"</em></p></div>"_s;
}

// A successful tracking reply with three entries, each turned into a "time  context" route line.
const QString kThreeEntries =
    uR"({"message":"ok","data":[{"time":"05-01","context":"已揽收","f":"1"},{"time":"05-02","context":"运输中","f":"2"},)"
    uR"({"time":"05-03","context":"已签收","f":"3"}],"state":"3"})"_s;

// header, lines and chatText are the flow's expected results; asksTracking says whether a tracking
// query follows the page.
struct LogisticsCase {
    const char *name;
    QString page;          // the logistics page of order 1001
    QString trackingReply; // the tracking service's reply
    QString header;
    QStringList lines;
    bool asksTracking;
    QString chatText;
};
void PrintTo(const LogisticsCase &c, std::ostream *os)
{
    *os << c.name;
}

class Logistics : public testing::TestWithParam<LogisticsCase> {};

// Opens order 1001 and checks the sink log, the flow's results and the requests it made.
TEST_P(Logistics, HeaderRouteAndChatText)
{
    const LogisticsCase &c = GetParam();
    FakeWeb web;
    web.answer(u"order_detail_new.htm?trade_id=1001"_s, c.page);
    web.answer(u"/query?type="_s, c.trackingReply);
    LogisticsLog sink;
    LogisticsFlow flow(sink, web.fetch());
    QCoro::waitFor(flow.Open(u"1001"_s));

    // Loading is switched off first, then the waiting header is shown, before anything read from
    // the pages.
    ASSERT_GE(sink.log.size(), 2);
    EXPECT_EQ(sink.log.at(0), u"loaded"_s);
    EXPECT_EQ(sink.log.at(1), u"header 编号:1001  物流详情获取中,稍等."_s);
    EXPECT_EQ(flow.header(), c.header);
    EXPECT_EQ(flow.routeLines(), c.lines);
    EXPECT_EQ(flow.chatText(), c.chatText);
    // The route lines passed to the sink must match the flow's own list, in the same order.
    QStringList shown;
    for (const QString &entry : sink.log)
        if (entry.startsWith(u"line "_s))
            shown.append(entry.mid(5));
    EXPECT_EQ(shown, c.lines);
    // With a tracking query the last call ends loading; without one the flow ends on its header,
    // or on its single line when there is one.
    EXPECT_EQ(sink.log.last(),
              c.asksTracking ? u"loaded"_s
                             : (c.lines.isEmpty() ? u"header "_s + c.header : u"line "_s + c.lines.last()));

    // One request for the page alone, or a second one for the tracking service.
    ASSERT_EQ(web.requests().size(), c.asksTracking ? 2 : 1);
    EXPECT_EQ(web.requests().at(0).address, LogisticsPageUrl(u"1001"_s));
    // The page is fetched without a host or referer of its own.
    EXPECT_TRUE(web.requests().at(0).host.isEmpty() && web.requests().at(0).referer.isEmpty());
    if (c.asksTracking) {
        const FakeRequest &q = web.requests().at(1);
        const LogisticsPage read = ReadLogisticsPage(c.page);
        // The tracking address is rebuilt from the page's courier code and number, so it checks
        // what the flow sent rather than a fixed string.
        EXPECT_EQ(q.address, TrackingQueryUrl(CourierCode(read.KuaidiName), read.Danhao));
        EXPECT_EQ(FetchHeaders({q.host, q.referer}), TrackingFetchHeaders());
    }
}

// A courier name inside a link is read as its text; a no-shipping page, an unknown courier and an
// empty page ask no tracking; a refused or empty tracking reply gives one error line.
INSTANTIATE_TEST_SUITE_P(
    OrderPanel, Logistics,
    testing::Values(LogisticsCase{"RouteOfThreeEntries",
                                  logisticsPage(u"EMS"_s, u"E1"_s),
                                  kThreeEntries,
                                  u"编号:1001 物流方式:EMS 单号:E1"_s,
                                  {u"05-01  已揽收"_s, u"05-02  运输中"_s, u"05-03  已签收"_s},
                                  true,
                                  u"编号:1001 物流方式:EMS 单号:E1\r\n05-02  运输中\r\n05-03  已签收"_s},
                    LogisticsCase{
                        "CourierInALink",
                        logisticsPage(u"<a href=\"http://www.yto.net.cn/\" target=\"_blank\">圆通速递</a>"_s,
                                      u"Y7"_s),
                        kThreeEntries,
                        u"编号:1001 物流方式:圆通速递 单号:Y7"_s,
                        {u"05-01  已揽收"_s, u"05-02  运输中"_s, u"05-03  已签收"_s},
                        true,
                        u"编号:1001 物流方式:圆通速递 单号:Y7\r\n05-02  运输中\r\n05-03  已签收"_s},
                    LogisticsCase{"NoShipping",
                                  u"<p>发货方式：无需物流</p>"_s,
                                  kThreeEntries,
                                  u"编号:1001  无需物流"_s,
                                  {},
                                  false,
                                  u"编号:1001  无需物流"_s},
                    LogisticsCase{"UnknownCourier",
                                  logisticsPage(u"火星快递"_s, u"M1"_s),
                                  kThreeEntries,
                                  u"编号:1001 物流方式:火星快递 单号:M1"_s,
                                  {u"暂时不支持这个快递公司,请反馈给客服,以便之后添加。"_s},
                                  false,
                                  u"编号:1001 物流方式:火星快递 单号:M1"_s},
                    LogisticsCase{"PageTimedOut",
                                  QString(),
                                  kThreeEntries,
                                  u"编号:1001 物流方式: 单号:"_s,
                                  {u"暂时不支持这个快递公司,请反馈给客服,以便之后添加。"_s},
                                  false,
                                  u"编号:1001 物流方式: 单号:"_s},
                    LogisticsCase{"Refused",
                                  logisticsPage(u"顺丰速运"_s, u"S1"_s),
                                  u"{'status':'201','message':'单号不存在'}"_s,
                                  u"编号:1001 物流方式:顺丰速运 单号:S1"_s,
                                  {u"错误:201 单号不存在"_s},
                                  true,
                                  u"编号:1001 物流方式:顺丰速运 单号:S1"_s},
                    LogisticsCase{"TrackingTimedOut",
                                  logisticsPage(u"顺丰速运"_s, u"S1"_s),
                                  QString(),
                                  u"编号:1001 物流方式:顺丰速运 单号:S1"_s,
                                  {u"错误: "_s},
                                  true,
                                  u"编号:1001 物流方式:顺丰速运 单号:S1"_s}));

// A second Open replaces the first while the first's tracking reply is held; the first ending
// later must change nothing.
TEST(LogisticsReplaced, TheOldOrderEndsWithoutEffect)
{
    FakeWeb web;
    web.answer(u"trade_id=1001"_s, logisticsPage(u"EMS"_s, u"OLD"_s));
    web.answer(u"trade_id=1002"_s, logisticsPage(u"EMS"_s, u"NEW"_s));
    web.answer(u"postid=OLD"_s, uR"({"message":"ok","data":[{"time":"old","context":"x","f":""}]})"_s);
    web.answer(u"postid=NEW"_s, uR"({"message":"ok","data":[{"time":"new","context":"y","f":""}]})"_s);
    web.hold(u"postid=OLD"_s);
    LogisticsLog sink;
    LogisticsFlow flow(sink, web.fetch());
    auto first = flow.Open(u"1001"_s);
    // Waits until the old tracking query has really been sent, so the replacement happens while it
    // is pending.
    ASSERT_TRUE(waitUntil([&] { return web.requestsFor(u"postid=OLD"_s) == 1; }));
    QCoro::waitFor(flow.Open(u"1002"_s));
    web.release(u"postid=OLD"_s);
    // The old task still runs to its end once released; the checks below show its reply was
    // dropped.
    QCoro::waitFor(std::move(first));
    EXPECT_EQ(flow.routeLines(), QStringList{u"new  y"_s});
    EXPECT_FALSE(sink.log.join(u'|').contains(u"old"_s));

    // Gone while waiting: nothing reaches the sink.
    web.hold(u"trade_id=1003"_s);
    // The second part opens a new flow whose page fetch is held and then destroys the flow.
    auto flow2 = std::make_unique<LogisticsFlow>(sink, web.fetch());
    auto pending = flow2->Open(u"1003"_s);
    const qsizetype before = sink.log.size();
    flow2.reset();
    web.release(u"trade_id=1003"_s);
    QCoro::waitFor(std::move(pending));
    // The pending task completes after the flow is gone without adding any sink entry.
    EXPECT_EQ(sink.log.size(), before);
}

// --- memo ---

class MemoLog : public MemoSink {
public:
    // Stores each value the memo flow sets, logs busy and status changes in order, and counts
    // overwrite questions.
    void setFlag(int f) override { flag = f; }
    void setBusy(bool b) override
    {
        busy = b;
        log.append(b ? u"busy"_s : u"idle"_s);
    }
    void setStatus(const QString &text) override
    {
        status = text;
        log.append(u"status "_s + text);
    }
    void setMemoText(const QString &text) override { memo = text; }
    // Counts each question and gives the preset answer, so a test can cancel or confirm.
    bool confirmOverwrite() override
    {
        ++asked;
        return answer;
    }
    // Finds an order by number with a linear scan; an absent number gives nullopt.
    std::optional<int> orderIndex(const QString &num) override
    {
        for (int i = 0; i < orders.size(); ++i)
            if (orders.at(i).OrderNum == num)
                return i;
        return std::nullopt;
    }
    Order order(int index) override { return orders.at(index); }
    // Replaces the stored order and counts the change.
    void orderChanged(int index, const Order &o) override
    {
        orders[index] = o;
        ++changes;
    }

    // Starts at -1 so a missing setFlag call shows.
    int flag = -1;
    bool busy = false;
    QString status, memo;
    int asked = 0;
    bool answer = true;
    // Stands for the orders on screen that the memo flow reads and updates.
    QList<Order> orders;
    int changes = 0;
    QStringList log;
};

class Memo : public testing::Test {
protected:
    void SetUp() override
    {
        // Failed reads wait only 1 ms; TearDown puts back the default because the value is static
        // and shared by later tests.
        MemoTimings::failureWaitMs = 1;
        state.SellerNumId = u"77"_s;
        state.TbToken = u"fresh"_s;
        Order a, b;
        a.OrderNum = u"1001"_s;
        b.OrderNum = u"1002"_s;
        // Order 1002 starts with flag "1", so a saved flag shows on it while 1001 stays empty.
        b.QiziPng = u"1"_s;
        sink.orders = {a, b};
        // The marketplace stores a memo only with the current form token.
        web.answer(u"_tb_token_=fresh&"_s, u"<title>已卖出的宝贝</title>"_s);
        // Any other save address, such as one with a stale or empty token, gets this failure page.
        web.answer(u"update_sell_memo"_s, u"<title>出错了</title>"_s);
        // The detail page of 1002 carries the new memo text, so the tooltip check after a save can
        // find it.
        web.answer(u"bizOrderId=1002"_s, detailPage(u"张三"_s).replace(u"发顺丰"_s, u"周五发货"_s));
    }
    void TearDown() override { MemoTimings::failureWaitMs = MemoTimings::kFailureWaitMs; }

    SellerState state;
    FakeWeb web;
    MemoLog sink;
};

// Opens order 1002 once per flag value and checks the flag and the memo shown.
TEST_F(Memo, OpenShowsFlagAndMemo)
{
    // Flag text maps to a number: "3" and "5" pass through, while empty, "0", "9" and non-numeric
    // text all give 0.
    const struct {
        QString qizi;
        int flag;
    } flags[] = {{u"3"_s, 3}, {u"5"_s, 5}, {QString(), 0}, {u"0"_s, 0}, {u"9"_s, 0}, {u"x"_s, 0}};
    web.answer(u"orderid=1002&"_s, u"发顺丰"_s);
    MemoFlow flow(state, sink, web.fetch());
    for (const auto &f : flags) {
        QCoro::waitFor(flow.GetOrderbeizhu(u"1002"_s, f.qizi));
        EXPECT_EQ(sink.flag, f.flag) << f.qizi.toStdString();
    }
    EXPECT_EQ(flow.MemoOrderId(), u"1002"_s);
    EXPECT_EQ(sink.memo, u"发顺丰"_s);
    EXPECT_EQ(web.requests().last().address, MemoReadUrl(u"1002"_s));
    // The last open's tail: reading status, busy on, status emptied, then busy off.
    EXPECT_EQ(sink.log.mid(sink.log.size() - 4),
              (QStringList{u"status 获取旧的备忘内容"_s, u"busy"_s, u"status "_s, u"idle"_s}));
    EXPECT_FALSE(flow.busy());
}

TEST_F(Memo, BusyWhileReading)
{
    web.answer(u"orderid=1002&"_s, u"暂时没有备忘信息"_s);
    // Holds the read so the flow is still reading when Save is called.
    web.hold(u"orderid=1002&"_s);
    MemoFlow flow(state, sink, web.fetch());
    auto task = flow.GetOrderbeizhu(u"1002"_s, u"1"_s);
    EXPECT_TRUE(flow.busy());
    // A save while the old memo is read sends nothing.
    QCoro::waitFor(flow.Save(u"x"_s, 1));
    web.release(u"orderid=1002&"_s);
    QCoro::waitFor(std::move(task));
    EXPECT_FALSE(flow.busy());
    // This reply leaves the memo box empty, and the save made during the read sent nothing.
    EXPECT_EQ(sink.memo, QString());
    EXPECT_EQ(web.requestsFor(u"update_sell_memo"_s), 0);
}

TEST_F(Memo, SaveSendsTokenFlagAndMemoThenUpdatesTheOrder)
{
    web.answer(u"orderid=1002&"_s, u"旧"_s);
    MemoFlow flow(state, sink, web.fetch());
    QCoro::waitFor(flow.GetOrderbeizhu(u"1002"_s, u"1"_s));
    sink.log.clear();
    // The memo carries a tab and CR LF; the expected address below has the tab dropped and the
    // line break kept.
    QCoro::waitFor(flow.Save(u"发\t顺丰\r\n周五"_s, 4));

    ASSERT_EQ(web.requestsFor(u"update_sell_memo"_s), 1);
    // The save is the second-to-last request because the detail reload follows it.
    const FakeRequest &save = web.requests().at(web.requests().size() - 2);
    EXPECT_EQ(save.address, MemoUpdateUrl(state, u"1002"_s, 4, u"发顺丰\r\n周五"_s));
    EXPECT_TRUE(save.address.contains(u"&_tb_token_=fresh&"_s));
    // The flag comes before the memo, and the memo is the last parameter, percent-encoded byte by
    // byte with CR LF as %0D%0A.
    EXPECT_TRUE(save.address.endsWith(u"&flag=4&memo=%B7%A2%CB%B3%B7%E1%0D%0A%D6%DC%CE%E5"_s));
    EXPECT_EQ(sink.log,
              (QStringList{u"status 上传新的备忘,稍等。"_s, u"busy"_s, u"status 备忘上传成功"_s, u"idle"_s}));
    // The order's flag, then its detail page again for the memo tooltip.
    EXPECT_EQ(sink.orders.at(1).QiziPng, u"4"_s);
    // Only the saved order's flag changes.
    EXPECT_EQ(sink.orders.at(0).QiziPng, QString());
    const FakeRequest &detail = web.requests().last();
    EXPECT_EQ(detail.address, OrderDetailUrl(state, u"1002"_s));
    EXPECT_EQ(FetchHeaders({detail.host, detail.referer}), DetailFetchHeaders(state));
    EXPECT_TRUE(sink.orders.at(1).detailLoaded);
    EXPECT_TRUE(MemoTooltip(sink.orders.at(1)).contains(u"周五发货"_s));
    // Two changes: one for the new flag and one after the detail reload for the tooltip.
    EXPECT_EQ(sink.changes, 2);
}

TEST_F(Memo, StaleTokenRefusedAndReported)
{
    // The flow sends whatever token the state holds; a stale one draws the failure page.
    state.TbToken = u"stale"_s;
    web.answer(u"orderid=1001&"_s, u"旧"_s);
    MemoFlow flow(state, sink, web.fetch());
    QCoro::waitFor(flow.GetOrderbeizhu(u"1001"_s, QString()));
    sink.log.clear();
    QCoro::waitFor(flow.Save(u"新的"_s, 0));
    EXPECT_TRUE(web.requests().last().address.contains(u"&_tb_token_=stale&"_s));
    EXPECT_TRUE(web.requests().last().address.contains(u"&flag=0&"_s));
    EXPECT_EQ(sink.log,
              (QStringList{u"status 上传新的备忘,稍等。"_s, u"busy"_s, u"status 备忘上传失败"_s, u"idle"_s}));
    EXPECT_EQ(sink.changes, 0);
    // A failed save neither changes the order nor replaces the text in the memo box.
    EXPECT_EQ(sink.memo, u"旧"_s); // the box keeps its text (the window's own)
    // A save before any list: the token is empty.
    state.TbToken.clear();
    QCoro::waitFor(flow.Save(u"新的"_s, 0));
    // With an empty token the parameter is still sent, with no value.
    EXPECT_TRUE(web.requests().last().address.contains(u"&_tb_token_=&"_s));
}

// Each reply below counts as a failed read: empty, an error text, any HTML page or a sign-in form.
struct FailedRead {
    const char *name;
    QString reply;
};
void PrintTo(const FailedRead &c, std::ostream *os)
{
    *os << c.name;
}

class MemoReadFails : public Memo, public testing::WithParamInterface<FailedRead> {};

// After a failed read, saving must be confirmed once before anything is sent.
TEST_P(MemoReadFails, FirstSaveAsksBeforeSending)
{
    web.answer(u"orderid=1002&"_s, GetParam().reply);
    MemoFlow flow(state, sink, web.fetch());
    // Leftover text from an earlier order must be cleared by the failed read, not left to be
    // saved.
    sink.memo = u"leftover"_s;
    QCoro::waitFor(flow.GetOrderbeizhu(u"1002"_s, u"2"_s));
    EXPECT_TRUE(flow.readFailed());
    EXPECT_EQ(sink.memo, QString());
    // The warning status is left for the user after the failed read.
    EXPECT_EQ(sink.status, u"旧的备忘读取失败,保存将覆盖网上的备忘。"_s);

    // Cancel: nothing sent, and the next save asks again.
    sink.answer = false;
    // Cancelling sends nothing and does not count as consent, so the next save asks again.
    QCoro::waitFor(flow.Save(u"新"_s, 2));
    EXPECT_EQ(sink.asked, 1);
    EXPECT_EQ(web.requestsFor(u"update_sell_memo"_s), 0);
    sink.answer = true;
    QCoro::waitFor(flow.Save(u"新"_s, 2));
    EXPECT_EQ(sink.asked, 2);
    EXPECT_EQ(web.requestsFor(u"update_sell_memo"_s), 1);
    // Once confirmed, later saves do not ask.
    QCoro::waitFor(flow.Save(u"新"_s, 2));
    EXPECT_EQ(sink.asked, 2);
    EXPECT_EQ(web.requestsFor(u"update_sell_memo"_s), 2);
    // A good read of another order asks nothing.
    web.answer(u"orderid=1001&"_s, u"好"_s);
    // A good read of another order clears the failed-read state.
    QCoro::waitFor(flow.GetOrderbeizhu(u"1001"_s, {}));
    EXPECT_FALSE(flow.readFailed());
}

INSTANTIATE_TEST_SUITE_P(OrderPanel, MemoReadFails,
                         testing::Values(FailedRead{"Empty", QString()}, FailedRead{"Error", u"错误:拒绝"_s},
                                         FailedRead{"Page", u"<html><body>登录</body></html>"_s},
                                         FailedRead{"SignIn", u"<input id=\"TPL_username_1\">"_s}));

// A memo saved while the list still loads: the flag (and later the memo) saved stay on
// the order, whichever of the list's pending reply and the memo's detail reload comes
// first.
class ListShown : public OrderListSink {
public:
    // Mirrors the list flow's output into the caller's list, which must outlive this object.
    explicit ListShown(QList<Order> &orders)
        : m_orders(orders)
    {
    }
    void listCleared() override { m_orders.clear(); }
    void loadingEnded() override {}
    void noMatch() override {}
    void noContent() override {}
    void reAuthorise() override {}
    // A whole list, as shown or with online states, replaces every entry; a loaded detail replaces
    // one.
    void ordersShown(const QList<Order> &orders) override { m_orders = orders; }
    void onlineStatusShown(const QList<Order> &orders) override { m_orders = orders; }
    void detailLoaded(int index, const Order &order) override { m_orders[index] = order; }

private:
    QList<Order> &m_orders;
};

struct SavedWhileLoading {
    const char *name;
    QString listHeld;       // the list's reply pending while the memo is saved
    bool reloadFirst;       // the memo's detail reload comes before that reply
    QString listDetailMemo; // the memo on the list's own detail page of 1002
};
void PrintTo(const SavedWhileLoading &c, std::ostream *os)
{
    *os << c.name;
}

class MemoSavedWhileListLoads : public testing::TestWithParam<SavedWhileLoading> {};

// Starts a list load with one reply held, reads and saves the memo of 1002, then releases the held
// reply and the memo's reload in the order the case gives.
TEST_P(MemoSavedWhileListLoads, SavedFlagAndMemoStay)
{
    const SavedWhileLoading &c = GetParam();
    const QString listDetail = u"trade_item_detail.htm?bizOrderId=1002"_s;
    // The memo's state names a mall shop only so that its detail reload and the list's
    // detail load of the same order can be held and answered apart.
    const QString reload = u"orderDetail.htm?&bizOrderId=1002"_s;
    FakeWeb web;
    web.answer(u"listA"_s, soldItemsPage({{u"1001"_s, u"甲"_s}, {u"1002"_s, u"乙"_s}}));
    web.answer(u"muliuserstatus.aw"_s, statusReply({1, 0}));
    web.answer(listDetail, detailPage(u"张三"_s).replace(u"发顺丰"_s, c.listDetailMemo));
    web.answer(reload, detailPage(u"张三"_s).replace(u"发顺丰"_s, u"周五发货"_s));
    web.answer(u"orderid=1002&"_s, u"发顺丰"_s);
    web.answer(u"update_sell_memo"_s, u"<title>已卖出的宝贝</title>"_s);
    SellerState listState;
    SellerState memoState;
    memoState.SellerNumId = u"77"_s;
    memoState.ShopType = kShopMall.toString();
    MemoLog sink; // its orders stand for the list on screen
    ListShown shown(sink.orders);
    OrderListFlow list(listState, shown, web.fetch());
    MemoFlow memo(memoState, sink, web.fetch());
    memo.setListFlow(&list);

    // The chosen list reply and the memo's reload both wait until released below.
    web.hold(c.listHeld);
    web.hold(reload);
    auto listTask = list.GetOrderList(u"http://trade.shop.com/listA"_s);
    ASSERT_TRUE(waitUntil([&] { return web.requestsFor(c.listHeld) == 1; }));
    // Both orders are already on screen before the held reply, with 1002 still flagged "1".
    ASSERT_EQ(sink.orders.size(), 2);
    EXPECT_EQ(sink.orders.at(1).QiziPng, u"1"_s);
    QCoro::waitFor(memo.GetOrderbeizhu(u"1002"_s, u"1"_s));
    auto saveTask = memo.Save(u"周五发货"_s, 4);
    ASSERT_TRUE(waitUntil([&] { return web.requestsFor(reload) == 1; }));
    // The save itself has succeeded and set flag 4 while both replies are still held.
    ASSERT_EQ(sink.status, u"备忘上传成功"_s);
    EXPECT_EQ(sink.orders.at(1).QiziPng, u"4"_s);

    // Step 0 releases the reload when reloadFirst is set and the list reply otherwise; step 1
    // releases the other one.
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step);
        if ((step == 0) == c.reloadFirst) {
            web.release(reload);
            QCoro::waitFor(std::move(saveTask));
        } else {
            web.release(c.listHeld);
            QCoro::waitFor(std::move(listTask));
        }
        ASSERT_EQ(sink.orders.size(), 2);
        EXPECT_EQ(sink.orders.at(1).QiziPng, u"4"_s);
        // After each release the flag stays 4 and the old memo text never comes back.
        EXPECT_FALSE(sink.orders.at(1).SellerMemo.contains(u"发顺丰"_s));
    }
    EXPECT_TRUE(sink.orders.at(1).detailLoaded);
    EXPECT_TRUE(MemoTooltip(sink.orders.at(1)).contains(u"周五发货"_s));
    // The address from the detail page is still there after both detail loads.
    EXPECT_TRUE(sink.orders.at(1).AddressText.contains(u"张三"_s));
    EXPECT_EQ(sink.orders.at(0).QiziPng, u"1"_s);
    // The list flow's own orders hold flag 4 as well, not only the orders on screen.
    EXPECT_EQ(list.orders().at(1).QiziPng, u"4"_s);
}

// In the first two cases the list's detail page still has the old memo, which must not win; in the
// last two the list waits on online states and its detail page already has the new memo.
INSTANTIATE_TEST_SUITE_P(
    OrderPanel, MemoSavedWhileListLoads,
    testing::Values(
        SavedWhileLoading{"DetailAskedBeforeTheSaveComesFirst", u"trade_item_detail.htm?bizOrderId=1002"_s,
                          false, u"发顺丰"_s},
        SavedWhileLoading{"DetailAskedBeforeTheSaveComesLast", u"trade_item_detail.htm?bizOrderId=1002"_s, true,
                          u"发顺丰"_s},
        SavedWhileLoading{"OnlineStatesComeFirst", u"muliuserstatus.aw"_s, false, u"周五发货"_s},
        SavedWhileLoading{"OnlineStatesComeLast", u"muliuserstatus.aw"_s, true, u"周五发货"_s}),
    [](const testing::TestParamInfo<SavedWhileLoading> &info) { return std::string(info.param.name); });

// --- description ---

class DescriptionLog : public DescriptionSink {
public:
    // Records the address, each page shown, each text put in the input box and each favourite
    // error.
    void setAddress(const QString &a) override { addr = a; }
    QString address() const override { return addr; }
    void showDescription(const QByteArray &page) override { shown.append(page); }
    void putInputText(const QString &text) override { input.append(text); }
    void favouriteError() override { ++errors; }
    QString addr;
    QList<QByteArray> shown;
    QStringList input;
    int errors = 0;
};

// The first label of the configured description host, used to build the snapshot's script address.
QString desc()
{
    return web::setting(web::keys::DescHost).section(u'.', 0, 0);
}

class Description : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString l = desc();
        // A snapshot page with an edit note, item ID 3355 and a script under the description
        // host's label.
        web.answer(u"trade_snap.htm?tradeID=s1"_s,
                   u"<title>交易快照</title>该商品在2024-05-01已被编辑 <span>商品ID: 3355</span>"
                   u"<script>load('http://"_s +
                       l + u".cdn.com/snap/1.js')</script>"_s);
        // The script's desc has an image with a class attribute, which the shown page drops.
        web.answer(u"/snap/1.js"_s, u"var desc='<p>快照描述 <img class=\"yui-img\" src=\"a.jpg\"></p>';\n"_s);
        // Item 77's page points its description at a script on the description host itself.
        web.answer(u"item.htm?id=77"_s, u"<script>x={desc:\""_s + u"http://"_s +
                                            web::setting(web::keys::DescHost) + u"/i/77.js\"}</script>"_s);
        web.answer(u"/i/77.js"_s,
                   u"var desc='<a href=\"http://item.x.com/item.htm?id=78&a=1\">下一个</a>';\n"_s);
    }
    QTemporaryDir dir;
    FakeWeb web;
    DescriptionLog sink;
};

// A snapshot sets the address, fetches the page with snapshot headers and then its script without
// a host, and shows the same bytes it writes to Description.html.
TEST_F(Description, SnapshotWrittenAndShown)
{
    DescriptionFlow flow(sink, web.fetch(), web.fetch(), dir.path());
    QCoro::waitFor(flow.ShowSnapshot(u"s1"_s));
    EXPECT_EQ(sink.addr, TradeSnapshotUrl(u"s1"_s));
    ASSERT_EQ(web.requests().size(), 2);
    EXPECT_EQ(FetchHeaders({web.requests().at(0).host, web.requests().at(0).referer}),
              SnapshotFetchHeaders());
    EXPECT_EQ(web.requests().at(1).address, u"http://"_s + desc() + u".cdn.com/snap/1.js"_s);
    EXPECT_TRUE(web.requests().at(1).host.isEmpty());

    // The header links to the item's current page, using the ID read from the snapshot.
    const QString header = u"<a  href=\""_s + ItemPageUrl(u"3355"_s) +
                           u"\" target=\"_blank\" >该商品在2024-05-01已被编辑,点击查看最新的描述</a></br>"_s;
    const QByteArray expected =
        web::ToAnsi(WrapDescription(header, u"<p>快照描述 <img src=\"a.jpg\"></p>"_s));
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown.at(0), expected);
    QFile file(flow.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), expected);
    EXPECT_TRUE(flow.filePath().endsWith(u"/Description.html"_s));
}

// A link to anything but an item page does nothing; an item link loads that item's page and
// description.
TEST_F(Description, ItemLinkFollowedOtherLinksNot)
{
    DescriptionFlow flow(sink, web.fetch(), web.fetch(), dir.path());
    QCoro::waitFor(flow.FollowLink(u"http://www.x.com/shop.htm?id=1"_s));
    EXPECT_TRUE(web.requests().isEmpty());
    EXPECT_TRUE(sink.shown.isEmpty());

    QCoro::waitFor(flow.FollowLink(u"http://item.x.com/item.htm?id=77&spm=1"_s));
    // The spm parameter is dropped, so the address is the plain item page of 77.
    EXPECT_EQ(sink.addr, ItemPageUrl(u"77"_s));
    ASSERT_EQ(web.requests().size(), 2);
    EXPECT_EQ(web.requests().at(0).address, ItemPageUrl(u"77"_s));
    EXPECT_EQ(FetchHeaders({web.requests().at(0).host, web.requests().at(0).referer}),
              ItemPageFetchHeaders(u"77"_s));
    ASSERT_EQ(sink.shown.size(), 1);
    // Links in the description get a target attribute placed before their href.
    EXPECT_EQ(web::FromAnsi(sink.shown.at(0)),
              WrapDescription(
                  {}, u"<a target=\"_blank\" href=\"http://item.x.com/item.htm?id=78&a=1\">下一个</a>"_s));
}

// With no description script the shown page is the wrapper with an empty header and body.
TEST_F(Description, PageWithoutScriptShowsTheWrapperOnly)
{
    DescriptionFlow flow(sink, web.fetch(), web.fetch(), dir.path());
    QCoro::waitFor(flow.GetBaby(u"<p>no script</p>"_s, false));
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(web::FromAnsi(sink.shown.at(0)), WrapDescription({}, {}));
}

TEST_F(Description, FailedWriteShowsThePreviousDescription)
{
    DescriptionFlow flow(sink, web.fetch(), web.fetch(), dir.path());
    QCoro::waitFor(flow.ShowSnapshot(u"s1"_s));
    ASSERT_EQ(sink.shown.size(), 1);
    // The next file write fails, so the description just fetched is never written.
    files::failNextReplace();
    QCoro::waitFor(flow.FollowLink(u"http://item.x.com/item.htm?id=77"_s));
    ASSERT_EQ(sink.shown.size(), 2);
    // The page shown again is the previous description's bytes.
    EXPECT_EQ(sink.shown.at(1), sink.shown.at(0));
}

// On an item page the favourites link goes into the input box; on a snapshot address an error is
// reported instead.
TEST_F(Description, FavouriteLinkOrError)
{
    web.answer(u"item.htm?id=5"_s, u"var g={itemId:\"5\",x:\"1\"}"_s);
    DescriptionFlow flow(sink, web.fetch(), web.fetch(), dir.path());
    sink.addr = ItemPageUrl(u"5"_s);
    QCoro::waitFor(flow.SendFavourite());
    EXPECT_EQ(sink.input, QStringList{FavoriteUrl(u"5"_s)});
    // The favourites fetch uses the snapshot headers.
    EXPECT_EQ(FetchHeaders({web.requests().last().host, web.requests().last().referer}),
              SnapshotFetchHeaders());
    sink.addr = TradeSnapshotUrl(u"s1"_s);
    QCoro::waitFor(flow.SendFavourite());
    EXPECT_EQ(sink.errors, 1);
    // After the error nothing more is added to the input box.
    EXPECT_EQ(sink.input.size(), 1);
}

} // namespace
