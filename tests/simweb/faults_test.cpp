// Faults the substitute can be told to show, seen through the module's HTTP helper and
// list parser.
#include "market_fixture.h"

// Before the address builders: one of them has the name of the page's record.
#include "orders/order_list_parser.h"

#include "orders/logistics_reader.h"
#include "orders/order_urls.h"
#include "orders/panel/description_flow.h"
#include "orders/panel/logistics_flow.h"
#include "orders/panel/memo_flow.h"
#include "orders/panel/order_list_flow.h"
#include "orders/panel/sign_in_runner.h"
#include "sim/web/shop_pages.h"
#include "web/codepage.h"
#include "web/encoders.h"
#include "web/http.h"
#include "web/reply_caps.h"

#include "support/http/run_task.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <optional>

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

// What the new faults put on the wire, seen without the helpers' own judgement.
TEST_F(SimWebFaults, TheNewFaultsAsTheyComeOverTheWire)
{
    // The signed-in session's cookies; the jar stays the HTTP helpers'.
    QNetworkAccessManager net;
    QNetworkCookieJar *jar = web::cookieJar();
    QObject *owner = jar->parent();
    net.setCookieJar(jar);
    jar->setParent(owner);
    const auto fetch = [&net] {
        QNetworkReply *reply = net.get(QNetworkRequest(QUrl(orders::SoldItemsRecent())));
        EXPECT_TRUE(waitUntil([reply] { return reply->isFinished(); }));
        reply->deleteLater();
        return reply;
    };
    QNetworkReply *page = fetch();
    const QByteArray gbk = page->readAll();
    ASSERT_TRUE(page->header(QNetworkRequest::ContentTypeHeader).toString().contains(u"GBK"));

    market().setFault(kSoldItemsPath, Fault::refused());
    QNetworkReply *refused = fetch();
    EXPECT_EQ(refused->error(), QNetworkReply::RemoteHostClosedError);
    EXPECT_FALSE(refused->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());

    market().setFault(kSoldItemsPath, Fault::garbage(6000));
    QNetworkReply *garbage = fetch();
    const QByteArray noise = garbage->readAll();
    EXPECT_EQ(noise.size(), 6000);
    EXPECT_FALSE(noise.contains("<html"));

    market().setFault(kSoldItemsPath, Fault::wrongCharset());
    QNetworkReply *recoded = fetch();
    EXPECT_TRUE(recoded->header(QNetworkRequest::ContentTypeHeader).toString().contains(u"GBK"));
    EXPECT_EQ(recoded->readAll(), web::FromAnsi(gbk).toUtf8());
}

TEST_F(SimWebFaults, AHugeBodyIsThePageAndPaddingStreamedToTheEnd)
{
    const QString page = get(orders::SoldItemsRecent());
    ASSERT_TRUE(page.contains(u"订单编号："));
    constexpr qint64 size = 2 * web::caps::kMiB;
    for (const bool chunked : {false, true}) {
        SCOPED_TRACE(chunked ? "chunked" : "length announced");
        market().setFault(kSoldItemsPath, Fault::huge(size, chunked));
        // Read whole under a cap above it: the page, then padding up to the size.
        const QString whole = kavro::test::runTask(web::HttpGet(orders::SoldItemsRecent(), {}, {}, 2 * size));
        EXPECT_TRUE(whole.startsWith(page));
        EXPECT_EQ(web::ToAnsi(whole).size(), size);
        // Refused under a cap below it, though the page itself would fit.
        EXPECT_EQ(kavro::test::runTask(web::HttpGet(orders::SoldItemsRecent(), {}, {}, size / 2)), QString());
    }
}

// --- every request of the order panel under every fault ---

namespace {

using orders::Order;

// What a list shows, as one line per step the seller sees.
struct ListRecorder final : orders::OrderListSink {
    void listCleared() override {}
    void loadingEnded() override {}
    void noMatch() override { outcome = u"no match"_s; }
    void noContent() override { outcome = u"无内容"_s; }
    void reAuthorise() override { outcome = u"sign in again"_s; }
    void ordersShown(const QList<Order> &) override { outcome = u"orders"_s; }
    void onlineStatusShown(const QList<Order> &) override {}
    void detailLoaded(int, const Order &) override {}
    QString outcome;
};

struct MemoRecorder final : orders::MemoSink {
    void setFlag(int) override {}
    void setBusy(bool) override {}
    void setStatus(const QString &text) override { status = text; }
    void setMemoText(const QString &text) override { memo = text; }
    bool confirmOverwrite() override { return true; }
    std::optional<int> orderIndex(const QString &) override { return std::nullopt; }
    Order order(int) override { return {}; }
    void orderChanged(int, const Order &) override {}
    QString status, memo;
};

struct LogisticsRecorder final : orders::LogisticsSink {
    void setHeader(const QString &) override {}
    void clearRoute() override {}
    void addRouteLine(const QString &) override {}
    void setLoading(bool) override {}
};

struct DescriptionRecorder final : orders::DescriptionSink {
    void setAddress(const QString &a) override { shownAddress = a; }
    QString address() const override { return shownAddress; }
    void showDescription(const QByteArray &page) override { shown = page; }
    void putInputText(const QString &text) override { put = text; }
    void favouriteError() override { put = u"收藏链接获取错误"_s; }
    QString shownAddress, put;
    QByteArray shown;
};

// Only the address the sign-in browser is sent to matters here.
struct ProbeRecorder final : orders::SignInPerformer {
    void fillUserField(const QString &) override {}
    void silencePage() override {}
    void moveOutOfSight() override {}
    void placeInPanel() override {}
    void openAddress(const QString &address) override { opened = address; }
    void setStatus(const QString &) override {}
    void showMenuFrame(const QStringList &) override {}
    void hideSignInPanel() override {}
    void stopMenuWatch() override {}
    void showSignInPanel() override {}
    void layOut() override {}
    QString opened;
};

// The product's fetches: the shared jar, and none for the snapshot pages.
orders::PageFetch productGet()
{
    return [](QString a, QString h, QString r, qint64 cap) { return web::HttpGet(a, h, r, cap); };
}
orders::PageFetch productServerGet()
{
    return [](QString a, QString h, QString r, qint64 cap) { return web::HttpGetServer(a, h, r, cap); };
}

QCoro::Task<QString> answer(QString text)
{
    co_return text;
}

// The fetch, except that requests for path get text at once: what the caller is given
// for a failed request (empty text) or for a page without any of its markers.
orders::PageFetch answering(orders::PageFetch fetch, QString path, QString text)
{
    return [fetch, path, text](QString a, QString h, QString r, qint64 cap) {
        if (QUrl(a).path() == path)
            return answer(text);
        return fetch(a, h, r, cap);
    };
}

// A caller of the panel and what the seller sees of it, in a line, given the fetches.
struct PanelCaller {
    const char *name;
    QString path; // the request the fault is put on
    std::function<QString(orders::PageFetch get, orders::PageFetch server)> run;
};

// One kind of failure and what the caller must make of it: the same as of a failed
// request, the same as of a page without its markers, anything but what the real page
// gives (garbage may happen to hold a marker's bytes), or (only a mislabelled page is
// still the page) the same as of the page itself.
struct ServerFault {
    const char *name;
    Fault fault;
    enum { Failed, Markerless, NotThePage, Page } result;
};

class SimWebCallerFaults : public SimWebFaults
{
protected:
    void SetUp() override
    {
        SimWebFaults::SetUp();
        orders::MemoTimings::failureWaitMs = 0;
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        orders::MemoTimings::failureWaitMs = orders::MemoTimings::kFailureWaitMs;
        SimWebFaults::TearDown();
    }

    // Longer than every page cap.
    static constexpr qint64 kHuge = 16 * web::caps::kMiB;

    static QList<ServerFault> faults()
    {
        return {
            {"no answer within the time-out", Fault::delayed(600), ServerFault::Failed},
            {"connection refused", Fault::refused(), ServerFault::Failed},
            {"connection dropped in the body", Fault::dropped(), ServerFault::Failed},
            {"body stalls past the time-out", Fault::stalled(600), ServerFault::Failed},
            {"huge body announced", Fault::huge(kHuge), ServerFault::Failed},
            {"huge body in chunks", Fault::huge(kHuge, true), ServerFault::Failed},
            {"error 500", Fault::errorPage(500), ServerFault::Markerless},
            {"garbage bytes", Fault::garbage(6000), ServerFault::NotThePage},
            {"page in the other code page", Fault::wrongCharset(), ServerFault::Page},
        };
    }

    // Each caller under each fault: no crash, no hang, and what the seller sees is what
    // the product shows for that kind of failure.
    static void expectEachFault(const QList<PanelCaller> &callers)
    {
        for (const PanelCaller &c : callers) {
            SCOPED_TRACE(c.name);
            market().clearFaults();
            const QString page = c.run(productGet(), productServerGet());
            const QString failed =
                c.run(answering(productGet(), c.path, {}), answering(productServerGet(), c.path, {}));
            const QString markerless = c.run(answering(productGet(), c.path, ErrorPageHtml(500)),
                                             answering(productServerGet(), c.path, ErrorPageHtml(500)));
            // Otherwise a fault that changed nothing would pass.
            EXPECT_NE(failed, page);
            for (const ServerFault &f : faults()) {
                SCOPED_TRACE(f.name);
                market().setFault(c.path, f.fault);
                // Short only where the time-out is the point: a slow machine stays in time
                // for the rest.
                web::HttpTimeouts::getMs = f.result == ServerFault::Failed && f.fault.delayMs > 0 ? 150 : 5000;
                const QString seen = c.run(productGet(), productServerGet());
                web::HttpTimeouts::getMs = web::HttpTimeouts::kGetMs;
                market().clearFaults();
                switch (f.result) {
                case ServerFault::Failed: EXPECT_EQ(seen, failed); break;
                case ServerFault::Markerless: EXPECT_EQ(seen, markerless); break;
                case ServerFault::NotThePage: EXPECT_NE(seen, page); break;
                case ServerFault::Page: EXPECT_EQ(seen, page); break;
                }
            }
        }
    }

    orders::SellerState state = stateFor(kMarketShop);
    QTemporaryDir folder;
};

} // namespace

TEST_F(SimWebCallerFaults, EveryPanelRequestShowsItsFailureAndNothingElse)
{
    const QList<SimOrder> shopOrders = ordersOf(kMarketShop);
    SimOrder shipped;
    for (const SimOrder &o : shopOrders) {
        if (!orders::CourierCode(o.courier).isEmpty() && !o.route.isEmpty()) {
            shipped = o;
            break;
        }
    }
    ASSERT_FALSE(shipped.orderNum.isEmpty());
    const SimOrder first = shopOrders.first();
    SimItem item;
    for (const SimOrder &o : shopOrders) {
        for (const SimItem &i : o.items) {
            if (item.itemId.isEmpty() && i.snapshotForm == SnapshotForm::Snapshot)
                item = i;
        }
    }
    ASSERT_FALSE(item.itemId.isEmpty());

    using orders::PageFetch;
    // One buyer's orders: every detail page of the list is asked for, each taking the
    // whole time-out.
    const auto list = [this, first](std::function<QString(const orders::OrderListFlow &, const ListRecorder &)> seen) {
        return [this, first, seen](PageFetch get, PageFetch) -> QString {
            ListRecorder sink;
            orders::OrderListFlow flow(state, sink, get);
            kavro::test::runTask(flow.GetOrderList(orders::SoldItemsByBuyer(first.buyer)));
            return seen(flow, sink);
        };
    };
    // The description as shown and as written to the account's folder, and what went
    // to the chat.
    const auto description = [this](std::function<QCoro::Task<>(orders::DescriptionFlow &, DescriptionRecorder &)> step) {
        return [this, step](PageFetch get, PageFetch server) -> QString {
            DescriptionRecorder sink;
            orders::DescriptionFlow flow(sink, get, server, folder.path());
            QFile::remove(flow.filePath());
            kavro::test::runTask(step(flow, sink));
            QFile written(flow.filePath());
            const QByteArray file = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray("(none)");
            return QString::fromUtf8(sink.shown) + u"|"_s + QString::fromUtf8(file) + u"|"_s + sink.put;
        };
    };
    const QList<PanelCaller> callers = {
        {"sold-items list", kSoldItemsPath,
         list([](const orders::OrderListFlow &, const ListRecorder &s) -> QString { return s.outcome; })},
        {"online status", u"/muliuserstatus.aw"_s,
         list([](const orders::OrderListFlow &f, const ListRecorder &) -> QString {
             QString states;
             for (const Order &o : f.orders())
                 states += o.Zaixian ? (*o.Zaixian ? u'1' : u'0') : u'-';
             return states;
         })},
        {"order detail", u"/trade/detail/trade_item_detail.htm"_s,
         list([](const orders::OrderListFlow &f, const ListRecorder &) -> QString {
             if (f.orders().isEmpty())
                 return u"no orders"_s;
             const Order &o = f.orders().first();
             return o.SellerMemo + u"|"_s + o.AddressText + u"|"_s + QString::number(o.hasBuyerMessage);
         })},
        {"sign-in's mall probe", kSoldItemsPath,
         [this](PageFetch get, PageFetch) -> QString {
             ProbeRecorder browser;
             orders::SignInRunner runner(state, browser, get);
             kavro::test::runTask(runner.run(orders::SignInPlan{state, {{orders::SignInAction::OpenMallDetail, {}, {}, 0}}}));
             return browser.opened;
         }},
        {"memo read", u"/trade/json/memo_info.htm"_s,
         [this, first](PageFetch get, PageFetch) -> QString {
             MemoRecorder sink;
             orders::MemoFlow flow(state, sink, get);
             kavro::test::runTask(flow.GetOrderbeizhu(first.orderNum, u"0"_s));
             return sink.memo + u"|"_s + sink.status;
         }},
        {"memo save", u"/trade/memo/update_sell_memo.htm"_s,
         [this, first](PageFetch get, PageFetch) -> QString {
             MemoRecorder sink;
             orders::MemoFlow flow(state, sink, get);
             kavro::test::runTask(flow.GetOrderbeizhu(first.orderNum, u"0"_s));
             kavro::test::runTask(flow.Save(u"新备忘"_s, 1));
             return sink.status;
         }},
        {"logistics page", u"/user/order_detail_new.htm"_s,
         [shipped](PageFetch get, PageFetch) -> QString {
             LogisticsRecorder sink;
             orders::LogisticsFlow flow(sink, get);
             kavro::test::runTask(flow.Open(shipped.orderNum));
             return flow.header() + u"|"_s + flow.routeLines().join(u'/');
         }},
        {"tracking query", u"/query"_s,
         [shipped](PageFetch get, PageFetch) -> QString {
             LogisticsRecorder sink;
             orders::LogisticsFlow flow(sink, get);
             kavro::test::runTask(flow.GetWUliu(shipped.courier, shipped.trackingNumber));
             return flow.routeLines().join(u'/');
         }},
        {"trade snapshot", u"/trade/detail/trade_snap.htm"_s,
         description([item](orders::DescriptionFlow &f, DescriptionRecorder &) { return f.ShowSnapshot(item.snapshotId); })},
        {"item page", u"/item.htm"_s,
         description([item](orders::DescriptionFlow &f, DescriptionRecorder &) { return f.GetBaby(item.itemId, true); })},
        {"description script", u"/i3/desc/"_s + item.itemId + u".js"_s,
         description([item](orders::DescriptionFlow &f, DescriptionRecorder &) { return f.GetBaby(item.itemId, true); })},
        {"favourites look-up", u"/trade/detail/trade_snap.htm"_s,
         description([item](orders::DescriptionFlow &f, DescriptionRecorder &sink) {
             sink.shownAddress = orders::TradeSnapshotUrl(web::FormEncodeGbk(item.snapshotId));
             return f.SendFavourite();
         })},
    };
    expectEachFault(callers);
}
