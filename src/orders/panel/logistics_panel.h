#pragma once
// The logistics panel: the header line (order, courier, tracking number, or a waiting or
// no-shipping text), the route list with each line whole in its tooltip, the loading
// animation while the tracking service is asked, the send button and the close button.
// What it shows comes from LogisticsFlow.
#include "orders/panel/logistics_flow.h"

#include <QWidget>

#include <memory>

class QLabel;
class QListWidget;
class QToolButton;

namespace kavro::controls {
class MultiLineToolTip;
}

namespace kavro::orders {

class LoadingMark;

class LogisticsPanel : public QWidget, private LogisticsSink {
    Q_OBJECT
public:
    explicit LogisticsPanel(PageFetch fetch, QWidget *parent = nullptr);
    ~LogisticsPanel() override;

    // "查看物流" for an order: the panel empties and the flow starts (the caller shows it).
    void open(const QString &orderNum);

    LogisticsFlow &flow() { return *m_flow; }
    QLabel *header() const { return m_header; }
    QListWidget *routeList() const { return m_route; }
    LoadingMark *loadingMark() const { return m_mark; }
    QToolButton *sendButton() const { return m_send; }
    QToolButton *closeButton() const { return m_close; }
    controls::MultiLineToolTip *sendTip() const { return m_sendTip; }

signals:
    // The send button: the text for the chat input box.
    void sendToChat(const QString &text);
    void closeClicked();
    // The order's courier and tracking number, read from its logistics page.
    void courierRead(const QString &orderNum, const QString &courierName, const QString &trackingNumber);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setHeader(const QString &header) override;
    void clearRoute() override;
    void addRouteLine(const QString &line) override;
    void setLoading(bool on) override;
    void pageRead(const QString &orderNum, const LogisticsPage &page) override;

    QLabel *m_header;
    QListWidget *m_route;
    LoadingMark *m_mark;
    QToolButton *m_send;
    QToolButton *m_close;
    controls::MultiLineToolTip *m_sendTip;
    std::unique_ptr<LogisticsFlow> m_flow;
};

} // namespace kavro::orders
