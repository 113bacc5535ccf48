#pragma once
// "查看物流" as a sequence without windows: the order's logistics page for courier and
// tracking number, then the tracking service for the route. Opening another order ends
// the one before, whose pending replies then change nothing.
#include "orders/logistics_reader.h"
#include "orders/panel/order_list_flow.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>

namespace kavro::orders {

class LogisticsSink {
public:
    virtual ~LogisticsSink();
    virtual void setHeader(const QString &header) = 0;
    virtual void clearRoute() = 0;
    virtual void addRouteLine(const QString &line) = 0;
    // The loading animation while the tracking service is asked.
    virtual void setLoading(bool on) = 0;
    // The logistics page of the order was read (courier and tracking number).
    virtual void pageRead(const QString &orderNum, const LogisticsPage &page);
};

class LogisticsFlow {
public:
    // fetch: web::HttpGet in the product. The sink must outlive every call not ended.
    LogisticsFlow(LogisticsSink &sink, PageFetch fetch);
    ~LogisticsFlow();
    LogisticsFlow(const LogisticsFlow &) = delete;
    LogisticsFlow &operator=(const LogisticsFlow &) = delete;

    // Steps 2 to 8 of "查看物流" for an order (the panel is shown by the caller).
    QCoro::Task<> Open(QString orderNum);
    // The route of a shipment into the route list (ends the one before).
    QCoro::Task<> GetWUliu(QString courierName, QString trackingNumber);
    void end();

    QString header() const { return m_header; }
    QStringList routeLines() const { return m_lines; }
    // What the logistics page gave (KuaidiName, Danhao) for the order last opened.
    LogisticsPage page() const { return m_page; }
    // The send button's text.
    QString chatText() const { return LogisticsChatText(m_header, m_lines); }

private:
    struct Run {
        bool ended = false;
    };
    std::shared_ptr<Run> begin();
    QCoro::Task<> route(std::shared_ptr<Run> run, QString courierName, QString trackingNumber);
    void setHeader(const QString &header);
    void addLine(const QString &line);

    LogisticsSink &m_sink;
    PageFetch m_fetch;
    std::shared_ptr<Run> m_run;
    QString m_header;
    QStringList m_lines;
    LogisticsPage m_page;
};

} // namespace kavro::orders
