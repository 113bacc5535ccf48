#include "orders/panel/order_list_flow.h"

#include "orders/order_detail_parser.h"
#include "orders/order_list_parser.h"
#include "orders/order_urls.h"
#include "web/reply_caps.h"

namespace kavro::orders {

OrderListSink::~OrderListSink() = default;

OrderListFlow::OrderListFlow(SellerState &state, OrderListSink &sink, PageFetch fetch)
    : m_state(state),
      m_sink(sink),
      m_fetch(std::move(fetch))
{
}

OrderListFlow::~OrderListFlow()
{
    end();
}

void OrderListFlow::end()
{
    if (m_run)
        m_run->ended = true;
    m_run.reset();
    m_detailIndex = -1;
}

void OrderListFlow::memoSaved(int index, const Order &order)
{
    if (index < 0 || index >= m_orders.size() || m_orders.at(index).OrderNum != order.OrderNum)
        return;
    m_orders[index] = order;
    if (index == m_detailIndex)
        m_memoSavedMeanwhile = true;
}

QCoro::Task<QString> OrderListFlow::fetch(const std::shared_ptr<Run> &run, QString address, QString host,
                                          QString referer, qint64 cap)
{
    // The fetch object is copied into this frame: the flow may be gone when it resumes.
    PageFetch fetcher = m_fetch;
    std::shared_ptr<Run> keep = run;
    keep->waiting = true;
    QString reply = co_await fetcher(std::move(address), std::move(host), std::move(referer), cap);
    keep->waiting = false;
    co_return reply;
}

QCoro::Task<> OrderListFlow::GetOrderList(QString address)
{
    end();
    ++m_listNumber;
    // Everything below that runs after a wait first checks run: once it is ended, the
    // flow, the state and the sink may all be gone.
    const std::shared_ptr<Run> run = std::make_shared<Run>();
    m_run = run;

    if (address.isEmpty()) {
        m_sink.reAuthorise();
        co_return;
    }
    m_orders.clear();
    m_sink.listCleared();

    const QString page = co_await fetch(run, address, {}, {}, web::caps::kSoldItemsPage);
    if (run->ended)
        co_return;
    m_sink.loadingEnded();

    struct SoldItemsPage parsed = ParseSoldItemsPage(page); // "struct": a builder has the same name
    m_state.TbToken = parsed.TbToken;
    switch (parsed.outcome) {
    case ListOutcome::NoMatch:
        m_sink.noMatch();
        co_return;
    case ListOutcome::ReAuthorise:
        m_run.reset();
        m_sink.reAuthorise();
        co_return;
    case ListOutcome::NoContent:
        m_sink.noContent();
        co_return;
    case ListOutcome::Orders:
        break;
    }
    m_orders = std::move(parsed.orders);
    m_sink.ordersShown(m_orders);
    if (run->ended || m_orders.isEmpty())
        co_return;

    const QString status = co_await fetch(run, OnlineStatusUrl(OnlineStatusNicks(m_orders)), {}, {},
                                              web::caps::kOnlineStatusReply);
    if (run->ended)
        co_return;
    ApplyOnlineStatus(m_orders, ParseOnlineStatus(status));
    m_sink.onlineStatusShown(m_orders);
    if (run->ended)
        co_return;

    // One detail page after the other, each finished before the next starts.
    for (int i = 0; i < m_orders.size(); ++i) {
        const FetchHeaders headers = DetailFetchHeaders(m_state);
        m_detailIndex = i;
        m_memoSavedMeanwhile = false;
        const QString detail = co_await fetch(run, OrderDetailUrl(m_state, m_orders.at(i).OrderNum),
                                              headers.host, headers.referer, web::caps::kOrderDetailPage);
        if (run->ended)
            co_return;
        m_detailIndex = -1;
        // A memo saved while this page was on its way is newer than the page's.
        const QString memo = m_orders.at(i).SellerMemo;
        ApplyDetail(m_orders[i], ParseOrderDetail(detail));
        if (m_memoSavedMeanwhile)
            m_orders[i].SellerMemo = memo;
        m_sink.detailLoaded(i, m_orders.at(i));
        if (run->ended)
            co_return;
    }
}

} // namespace kavro::orders
