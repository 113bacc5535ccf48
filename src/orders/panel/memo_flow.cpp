/*
 * Runs the memo editor's read and save as coroutines that report each change through a MemoSink.
 * Each request gets a shared Run marker held in m_run, and end() marks it ended, so a coroutine
 * that resumes after its fetch returns without touching the flow or the sink. GetOrderbeizhu ends
 * any earlier run, reads the memo and records whether the read failed. Save refuses while busy,
 * asks before overwriting after a failed read, uploads, and passes the new flag to the sink and
 * the list flow. It then reloads the order's detail under m_life, which ends only with the flow.
 */
#include "orders/panel/memo_flow.h"

#include "orders/order_detail_parser.h"
#include "orders/order_urls.h"
#include "web/reply_caps.h"
#include "web/wait.h"

namespace kavro::orders {

// A writable copy of the constant, read at each failed save, so the wait can be changed at run
// time.
int MemoTimings::failureWaitMs = MemoTimings::kFailureWaitMs;

MemoSink::~MemoSink() = default;

MemoFlow::MemoFlow(const SellerState &state, MemoSink &sink, PageFetch fetch)
    : m_state(state),
      m_sink(sink),
      m_fetch(std::move(fetch))
{
}

MemoFlow::~MemoFlow()
{
    // Besides the current run, m_life is ended too, so a detail reload still waiting returns when
    // its reply arrives.
    end();
    m_life->ended = true;
}

void MemoFlow::end()
{
    if (m_run)
        m_run->ended = true;
    m_run.reset();
    // Only the flow's own flag is cleared here; the sink is not told.
    m_busy = false;
}

void MemoFlow::setBusy(bool busy)
{
    m_busy = busy;
    m_sink.setBusy(busy);
}

void MemoFlow::orderChanged(int index, const Order &order)
{
    m_sink.orderChanged(index, order);
    // The list's own copy too: a list still loading would otherwise show its older
    // record again when its next reply comes.
    if (m_listFlow)
        m_listFlow->memoSaved(index, order);
}

QCoro::Task<> MemoFlow::GetOrderbeizhu(QString orderId, QString flag)
{
    end();
    // After every wait: once the run is ended, this flow and its sink may be gone.
    const auto run = std::make_shared<Run>();
    m_run = run;

    bool ok = false;
    const int n = flag.toInt(&ok);
    // The flag text chooses the option: "3" selects option 3, while "7", "0" or "abc" select none.
    m_sink.setFlag(ok && n >= 1 && n <= 5 ? n : 0);
    m_orderId = orderId;
    m_readFailed = false;
    m_sink.setMemoText(QString());
    m_sink.setStatus(texts::kMemoReading.toString());
    setBusy(true);

    // The fetch object is copied into the coroutine frame because the flow may be gone when the
    // wait ends.
    PageFetch fetch = m_fetch;
    const QString reply = co_await fetch(MemoReadUrl(orderId), {}, {}, web::caps::kMemoReadReply);
    if (run->ended)
        co_return;
    const MemoRead read = ReadMemoReply(reply);
    // This flag decides whether the next Save asks before overwriting.
    m_readFailed = !read.ok;
    m_sink.setMemoText(read.text);
    m_sink.setStatus(read.ok ? QString() : texts::kMemoReadFailed.toString());
    setBusy(false);
}

QCoro::Task<> MemoFlow::Save(QString memoText, int flag)
{
    if (m_busy)
        co_return;
    if (m_readFailed) {
        // The question waits for the seller; the editor may close meanwhile.
        const std::shared_ptr<Run> life = m_life;
        const bool overwrite = m_sink.confirmOverwrite();
        if (life->ended || !overwrite)
            co_return;
        m_readFailed = false;
    }
    const auto run = std::make_shared<Run>();
    m_run = run;
    // The order number is copied because opening another order changes m_orderId during the
    // upload.
    const QString orderId = m_orderId;
    const QString memo = MemoForSave(memoText);

    m_sink.setStatus(texts::kMemoUploading.toString());
    setBusy(true);
    PageFetch fetch = m_fetch;
    const QString reply = co_await fetch(MemoUpdateUrl(m_state, orderId, flag, memo), {}, {},
                                           web::caps::kMemoUpdateReply);
    if (run->ended)
        co_return;
    const bool saved = MemoSaveSucceeded(reply);
    if (saved) {
        m_sink.setStatus(texts::kMemoSaved.toString());
        // The index is looked up after the reply because the list may have changed; with no match,
        // no record is updated.
        if (const std::optional<int> index = m_sink.orderIndex(orderId)) {
            Order o = m_sink.order(*index);
            o.QiziPng = QString::number(flag);
            orderChanged(*index, o);
        }
    } else {
        m_sink.setStatus(texts::kMemoSaveFailed.toString());
        // The failure text stays for failureWaitMs (1500 ms by default); the run is checked again
        // after this second wait.
        co_await web::WaitMs(MemoTimings::failureWaitMs);
        if (run->ended)
            co_return;
    }
    setBusy(false);
    // The reload runs under m_life rather than run, so opening another order does not cancel it,
    // and it only follows a successful save.
    if (saved)
        co_await reloadDetail(m_life, orderId);
}

QCoro::Task<> MemoFlow::reloadDetail(std::shared_ptr<Run> run, QString orderId)
{
    // The order's detail page again, for the memo in its tooltip.
    const FetchHeaders headers = DetailFetchHeaders(m_state);
    PageFetch fetch = m_fetch;
    const QString detail = co_await fetch(OrderDetailUrl(m_state, orderId), headers.host, headers.referer,
                                            web::caps::kOrderDetailPage);
    if (run->ended)
        co_return;
    // The list may have changed meanwhile: look the order up again.
    if (const std::optional<int> index = m_sink.orderIndex(orderId)) {
        Order o = m_sink.order(*index);
        ApplyDetail(o, ParseOrderDetail(detail));
        orderChanged(*index, o);
    }
}

} // namespace kavro::orders
