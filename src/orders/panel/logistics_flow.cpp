/*
 * Runs the logistics lookup as coroutines that report through a LogisticsSink. Each Open or
 * GetWUliu first ends the current Run and starts a new shared one. A coroutine keeps its Run and
 * returns after each fetch if that Run was ended, so an older lookup never writes into a newer
 * one. Open fetches the order's logistics page for courier and tracking number, then hands them to
 * route, which queries the tracking service and appends each route line. Header and lines are
 * stored here as well as pushed to the sink, and chatText is built from them.
 */
#include "orders/panel/logistics_flow.h"

#include "orders/order_urls.h"
#include "web/reply_caps.h"

namespace kavro::orders {

LogisticsSink::~LogisticsSink() = default;

// The default does nothing, so sinks need not override it.
void LogisticsSink::pageRead(const QString &, const LogisticsPage &) {}

LogisticsFlow::LogisticsFlow(LogisticsSink &sink, PageFetch fetch)
    : m_sink(sink),
      m_fetch(std::move(fetch))
{
}

LogisticsFlow::~LogisticsFlow()
{
    // Marks the live run as ended. A coroutine resuming after destruction sees the flag in the Run
    // it shares and returns before touching this flow.
    end();
}

void LogisticsFlow::end()
{
    if (m_run)
        m_run->ended = true;
    m_run.reset();
}

std::shared_ptr<LogisticsFlow::Run> LogisticsFlow::begin()
{
    // Ending first leaves the newest run as the only one whose replies are used.
    end();
    m_run = std::make_shared<Run>();
    return m_run;
}

void LogisticsFlow::setHeader(const QString &header)
{
    m_header = header;
    m_sink.setHeader(header);
}

void LogisticsFlow::addLine(const QString &line)
{
    m_lines.append(line);
    m_sink.addRouteLine(line);
}

QCoro::Task<> LogisticsFlow::Open(QString orderNum)
{
    // After every wait: once the run is ended, this flow and its sink may be gone.
    const std::shared_ptr<Run> run = begin();
    m_page = {};
    m_lines.clear();
    m_sink.setLoading(false);
    setHeader(LogisticsWaitingHeader(orderNum));
    m_sink.clearRoute();

    // The function object is copied into the coroutine frame, so the pending call does not rest on
    // m_fetch while the flow may be destroyed.
    PageFetch fetch = m_fetch;
    const QString page = co_await fetch(LogisticsPageUrl(orderNum), {}, {}, web::caps::kLogisticsPage);
    // Checked before any member is touched, since an ended run's flow and sink may already be
    // gone.
    if (run->ended)
        co_return;
    m_page = ReadLogisticsPage(page);
    m_sink.pageRead(orderNum, m_page);
    // With no shipping, only the header changes and the tracking service is not asked.
    if (m_page.noShipping) {
        setHeader(NoShippingHeader(orderNum));
        co_return;
    }
    setHeader(LogisticsHeader(orderNum, m_page.KuaidiName, m_page.Danhao));
    co_await route(run, m_page.KuaidiName, m_page.Danhao);
}

QCoro::Task<> LogisticsFlow::GetWUliu(QString courierName, QString trackingNumber)
{
    // The earlier run is ended but the route is not cleared, so new lines are appended after any
    // lines already held.
    return route(begin(), std::move(courierName), std::move(trackingNumber));
}

QCoro::Task<> LogisticsFlow::route(std::shared_ptr<Run> run, QString courierName, QString trackingNumber)
{
    const QString code = CourierCode(courierName);
    // An unknown courier yields a single route line and no fetch, so loading is never switched on.
    if (code.isEmpty()) {
        addLine(texts::kCourierUnsupported.toString());
        co_return;
    }
    m_sink.setLoading(true);
    PageFetch fetch = m_fetch;
    const FetchHeaders headers = TrackingFetchHeaders();
    const QString reply =
        co_await fetch(TrackingQueryUrl(code, trackingNumber), headers.host, headers.referer,
                       web::caps::kTrackingReply);
    if (run->ended)
        co_return;
    // Each line goes to both m_lines and the sink, in reply order.
    for (const QString &line : RouteLines(reply))
        addLine(line);
    m_sink.setLoading(false);
}

} // namespace kavro::orders
