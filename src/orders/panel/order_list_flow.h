#pragma once
// GetOrderList as a sequence without windows: fetch the sold-items page, show its
// orders, ask which buyers are online, then load each order's detail page one after the
// other. Every fetch lets window events run, so a new list (any button, the search, a
// re-authorisation) can start while one is still loading: starting it ends the one before,
// whose pending replies then change nothing, and whose remaining detail loads never start.
#include "orders/order_records.h"
#include "orders/seller_state.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace kavro::orders {

// A GET with the shared cookie jar; host and referer both empty send no extra headers.
// Reads at most cap bytes of the page (web/reply_caps.h names each request's). Empty text
// on time-out, refusal or a page over cap. The product passes web::HttpGet.
using PageFetch =
    std::function<QCoro::Task<QString>(QString address, QString host, QString referer, qint64 cap)>;

// What the list shows; called only for the list that is current.
class OrderListSink {
public:
    virtual ~OrderListSink();
    // All order views removed, list at the top, scroll bar hidden, loading text shown.
    virtual void listCleared() = 0;
    // The sold-items reply is in: the loading text goes.
    virtual void loadingEnded() = 0;
    // "没有符合条件的宝贝，请尝试其他搜索条件。" where the loading text was.
    virtual void noMatch() = 0;
    // The page had no list section: the "无内容" message.
    virtual void noContent() = 0;
    // The sold-items page came back empty (or there was no address): sign in again.
    virtual void reAuthorise() = 0;
    // The orders of the page, in page order, without online state or details yet.
    virtual void ordersShown(const QList<Order> &orders) = 0;
    // The online states are in (orders the reply names have Zaixian set).
    virtual void onlineStatusShown(const QList<Order> &orders) = 0;
    // Order index's detail page is applied.
    virtual void detailLoaded(int index, const Order &order) = 0;
};

class OrderListFlow {
public:
    // state: the module's seller state (TbToken is written here; ShopType picks the detail
    // address). Both state and sink must outlive every call of GetOrderList that has not
    // been ended (end() or destruction ends it).
    OrderListFlow(SellerState &state, OrderListSink &sink, PageFetch fetch);
    ~OrderListFlow();
    OrderListFlow(const OrderListFlow &) = delete;
    OrderListFlow &operator=(const OrderListFlow &) = delete;

    // Ends the list before, then lists address. Completes when this list is fully loaded
    // or has been ended.
    QCoro::Task<> GetOrderList(QString address);
    // Ends the current list: no later reply of it reaches the sink.
    void end();
    // A memo save changed order index's record as the list shows it (the saved flag, later
    // the memo read again). The list keeps that record, so that the online states and
    // detail pages still to come start from it; a detail page asked for before the change
    // keeps the record's memo, being older than the save. Ignored when index no longer
    // names that order (a new list).
    void memoSaved(int index, const Order &order);

    // The current list's orders (details applied as they came).
    const QList<Order> &orders() const { return m_orders; }
    // Lists started so far; each new list gets the next number.
    int listNumber() const { return m_listNumber; }
    // True while the current list still waits for a reply.
    bool loading() const { return m_run && !m_run->ended && m_run->waiting; }

private:
    struct Run {
        bool ended = false;
        bool waiting = false;
    };
    QCoro::Task<QString> fetch(const std::shared_ptr<Run> &run, QString address, QString host,
                               QString referer, qint64 cap);

    SellerState &m_state;
    OrderListSink &m_sink;
    PageFetch m_fetch;
    QList<Order> m_orders;
    std::shared_ptr<Run> m_run;
    int m_listNumber = 0;
    // The order whose detail page is on its way (-1: none), and whether its memo was
    // saved meanwhile.
    int m_detailIndex = -1;
    bool m_memoSavedMeanwhile = false;
};

} // namespace kavro::orders
