/*
 * The logistics panel widget owns a LogisticsFlow and is its sink, so the flow's calls land in the
 * header label, route list and loading mark here. The send button emits the flow's chatText, and
 * the close button and the courier read from the page are relayed as signals. resizeEvent lays out
 * the children at fixed offsets from the right edge and under the header band drawn in paintEvent.
 */
#include "orders/panel/logistics_panel.h"

#include "controls/tooltip_multiline.h"
#include "orders/panel/order_list_area.h"
#include "orders/panel/pictures.h"
#include "orders/panel_rules.h"

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QToolButton>

namespace kavro::orders {

namespace {
// Height of the header band, used for both painting and layout.
constexpr int kHeaderHeight = 26;
// The route list's fixed height, which also sets the panel height: 26 + 4 + 190 + 4 = 224.
constexpr int kRouteHeight = 190;
} // namespace

LogisticsPanel::LogisticsPanel(PageFetch fetch, QWidget *parent)
    : QWidget(parent),
      m_header(new QLabel(this)),
      m_route(new QListWidget(this)),
      m_mark(new LoadingMark(this)),
      m_send(new QToolButton(this)),
      m_close(new QToolButton(this)),
      m_sendTip(new controls::MultiLineToolTip(m_send, 300, 10, 10000))
{
    setObjectName(QStringLiteral("logisticsPanel"));
    m_header->setObjectName(QStringLiteral("logisticsHeader"));
    // Plain text, so a header built from page data is never read as rich text.
    m_header->setTextFormat(Qt::PlainText);
    m_route->setObjectName(QStringLiteral("routeList"));
    // A one-pixel border in the shared box grey, matching the memo editor's boxes.
    m_route->setStyleSheet(QStringLiteral("QListWidget { border: 1px solid rgb(%1,%2,%3); }")
                               .arg(kBoxFrameGrey.r)
                               .arg(kBoxFrameGrey.g)
                               .arg(kBoxFrameGrey.b));
    m_route->setSelectionMode(QAbstractItemView::SingleSelection);
    m_route->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_send->setObjectName(QStringLiteral("logisticsSend"));
    m_send->setText(QStringLiteral("转发"));
    m_send->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_sendTip->setText(texts::kLogisticsSendTip.toString());
    m_close->setObjectName(QStringLiteral("logisticsClose"));
    m_close->setIcon(iconPicture(IconPicture::Close));
    m_close->setAutoRaise(true);
    m_mark->hide();
    // The text is built at click time from the header and lines held by the flow.
    connect(m_send, &QToolButton::clicked, this, [this] { emit sendToChat(m_flow->chatText()); });
    connect(m_close, &QToolButton::clicked, this, &LogisticsPanel::closeClicked);
    // The flow keeps a reference to this panel as its sink, and the unique_ptr makes the panel its
    // owner.
    m_flow = std::make_unique<LogisticsFlow>(static_cast<LogisticsSink &>(*this), std::move(fetch));
    // 537 by 224 pixels, with the route list placed under the header band.
    resize(537, kHeaderHeight + 4 + kRouteHeight + 4);
    // Hidden until the caller shows it.
    hide();
}

LogisticsPanel::~LogisticsPanel()
{
    // A fetch still waiting ends here; its reply reaches nothing.
    m_flow.reset();
}

// The returned task is not awaited. The flow's run flags let a later open supersede this one.
void LogisticsPanel::open(const QString &orderNum)
{
    (void)m_flow->Open(orderNum);
}

void LogisticsPanel::setHeader(const QString &header)
{
    m_header->setText(header);
}

void LogisticsPanel::clearRoute()
{
    m_route->clear();
}

void LogisticsPanel::addRouteLine(const QString &line)
{
    // Passing the list as parent appends the item at the end.
    auto *item = new QListWidgetItem(line, m_route);
    // Long lines are cut by the list's width: the whole line shows on hover.
    item->setToolTip(line);
}

void LogisticsPanel::setLoading(bool on)
{
    // The mark sits over the centre of the route list, so it is raised above the list while the
    // animation runs.
    m_mark->setVisible(on);
    if (on) {
        m_mark->raise();
        m_mark->start();
    } else {
        m_mark->stop();
    }
}

void LogisticsPanel::pageRead(const QString &orderNum, const LogisticsPage &page)
{
    // Turns the sink call into a signal for whoever records the courier and tracking number.
    emit courierRead(orderNum, page.KuaidiName, page.Danhao);
}

void LogisticsPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // For the default width of 537, the close button is at x 513, send at 473 and the header 461
    // wide.
    m_close->setGeometry(width() - 24, 3, 20, 20);
    m_send->setGeometry(width() - 24 - 40, 3, 36, 20);
    m_header->setGeometry(8, 0, width() - 24 - 40 - 12, kHeaderHeight);
    m_route->setGeometry(4, kHeaderHeight + 4, width() - 8, kRouteHeight);
    // The mark is centred over the route list: at width 537 it sits at (256, 113).
    m_mark->setGeometry(width() / 2 - 12, kHeaderHeight + 4 + kRouteHeight / 2 - 12, 24, 24);
}

void LogisticsPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // White background, then the header band, then a grey line under the band.
    p.fillRect(rect(), Qt::white);
    p.fillRect(QRect(0, 0, width(), kHeaderHeight),
               QColor(kHeaderBandColour.r, kHeaderBandColour.g, kHeaderBandColour.b));
    p.setPen(QColor(kFrameGrey.r, kFrameGrey.g, kFrameGrey.b));
    p.drawLine(0, kHeaderHeight, width(), kHeaderHeight);
}

} // namespace kavro::orders
