#pragma once
// The seller memo editor's sequences without windows: reading an order's memo, saving
// memo and flag with the form token of the last sold-items page, and the order's flag
// and memo tooltip brought up to date after a save. A read that failed makes the next
// save ask before it replaces the memo stored on the marketplace.
#include "orders/memo_rules.h"
#include "orders/order_records.h"
#include "orders/panel/order_list_flow.h"
#include "orders/seller_state.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace kavro::orders {

struct MemoTimings {
    static constexpr int kFailureWaitMs = 1500;
    static int failureWaitMs; // how long "备忘上传失败" stands before the boxes return
};

class MemoSink {
public:
    virtual ~MemoSink();
    // Flag option n selected (1 to 5), or none for 0.
    virtual void setFlag(int flag) = 0;
    // Boxes hidden and the animation on, or boxes shown and the animation off.
    virtual void setBusy(bool busy) = 0;
    virtual void setStatus(const QString &text) = 0;
    virtual void setMemoText(const QString &text) = 0;
    // "旧的备忘没有读取成功,确定要用现在的内容覆盖吗？" answered OK.
    virtual bool confirmOverwrite() = 0;
    // The first order of the list with this number, and its record; nullopt when the list
    // holds none.
    virtual std::optional<int> orderIndex(const QString &orderNum) = 0;
    virtual Order order(int index) = 0;
    virtual void orderChanged(int index, const Order &order) = 0;
};

class MemoFlow {
public:
    // state: the module's seller state (SellerNumId, TbToken, ShopType), read at each step.
    MemoFlow(const SellerState &state, MemoSink &sink, PageFetch fetch);
    ~MemoFlow();
    MemoFlow(const MemoFlow &) = delete;
    MemoFlow &operator=(const MemoFlow &) = delete;

    // Opens the memo of an order: the flag shown (QiziPng text; not a number 1 to 5:
    // none), the memo read. Ends a read or save still running for the order before.
    QCoro::Task<> GetOrderbeizhu(QString orderId, QString flag);
    // Saves the memo box's text with a flag (0 to 5). Does nothing while a request runs,
    // or when the seller declines to overwrite after a failed read.
    QCoro::Task<> Save(QString memoText, int flag);
    void end();
    // The list whose own records take a saved flag and memo too (the panel's list; it
    // lives as long as this flow's panel). None: only the sink's records change.
    void setListFlow(OrderListFlow *list) { m_listFlow = list; }

    QString MemoOrderId() const { return m_orderId; }
    // A read or save is running (the animation shows).
    bool busy() const { return m_busy; }
    bool readFailed() const { return m_readFailed; }

private:
    struct Run {
        bool ended = false;
    };
    void setBusy(bool busy);
    void orderChanged(int index, const Order &order);
    QCoro::Task<> reloadDetail(std::shared_ptr<Run> run, QString orderId);

    const SellerState &m_state;
    MemoSink &m_sink;
    PageFetch m_fetch;
    OrderListFlow *m_listFlow = nullptr;
    std::shared_ptr<Run> m_run;
    // Ended only with the flow: a detail reload outlives the editor's next order.
    std::shared_ptr<Run> m_life = std::make_shared<Run>();
    QString m_orderId;
    bool m_busy = false;
    bool m_readFailed = false;
};

} // namespace kavro::orders
