/*
 * Implements the loading mark and a list that makes views only for the orders in sight.
 * OrderListArea keeps every order record and a ListGeometry of their heights, built from item
 * counts. Scrolling is held in twips (15 per pixel) as the thumb's top, and ScrollOffset turns
 * that into the list's pixel offset. relayout shows views for the orders ListGeometry reports in
 * sight, reusing hidden views and making new ones (announced by viewMade) only when none are free.
 * The viewport and each view are filtered: entering a view takes focus, the wheel scrolls the
 * list, and a viewport resize recomputes the bar and the layout.
 */
#include "orders/panel/order_list_area.h"

#include "orders/order_texts.h"
#include "orders/panel/order_view.h"
#include "orders/panel_rules.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace kavro::orders {

LoadingMark::LoadingMark(QWidget *parent)
    : QWidget(parent),
      m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("loadingMark"));
    // There are 12 steps of 80 ms, so one full turn takes about 960 ms.
    m_timer->setInterval(80);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % 12;
        update();
    });
    hide();
}

void LoadingMark::start()
{
    show();
    m_timer->start();
}

void LoadingMark::stop()
{
    m_timer->stop();
    hide();
}

bool LoadingMark::running() const
{
    return m_timer->isActive();
}

void LoadingMark::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    const double r = std::min(width(), height()) / 2.0 - 2;
    for (int i = 0; i < 12; ++i) {
        // The spoke at m_step has age 0 and full opacity; each older spoke loses 18, down to 255 -
        // 11*18 = 57.
        const int age = (m_step - i + 12) % 12;
        p.setPen(QPen(QColor(20, 63, 105, 255 - age * 18), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, -r * 0.5), QPointF(0, -r));
        // Twelve turns of 30 degrees make a full circle, which leaves the painter back at its
        // start.
        p.rotate(30);
    }
}

OrderListArea::OrderListArea(PictureLoader *pictures, QWidget *parent)
    : QWidget(parent),
      m_pictures(pictures),
      m_viewport(new QWidget(this)),
      m_scroll(new QScrollBar(Qt::Vertical, this)),
      m_loading(new QLabel(this)),
      m_mark(new LoadingMark(this))
{
    setObjectName(QStringLiteral("orderList"));
    setFocusPolicy(Qt::StrongFocus);
    m_viewport->setObjectName(QStringLiteral("orderListViewport"));
    m_viewport->installEventFilter(this);
    m_scroll->hide();
    // The wheel step in twips is converted to the bar's pixel units.
    m_scroll->setSingleStep(kWheelStepTwips / 15);
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int v) {
        // Dragging the thumb: pixels of the track back to twips.
        if (v != m_thumbTop / 15)
            setThumbTopTwips(v * 15);
    });
    m_loading->setObjectName(QStringLiteral("loadingText"));
    m_loading->setTextFormat(Qt::PlainText);
    m_loading->setAlignment(Qt::AlignCenter);
    m_loading->hide();
}

void OrderListArea::clearForLoading()
{
    m_orders.clear();
    m_geometry.setItemCounts({});
    m_offset = 0;
    m_thumbTop = 0;
    m_scroll->hide();
    relayout();
    m_loading->setText(texts::kLoading.toString());
    m_loading->show();
    m_loading->raise();
    m_mark->start();
    m_mark->raise();
    // A null event re-places the label and the mark and recomputes the bar without calling the
    // base handler.
    resizeEvent(nullptr);
}

void OrderListArea::hideLoading()
{
    m_loading->hide();
    m_mark->stop();
}

void OrderListArea::showNoMatch()
{
    m_mark->stop();
    m_loading->setText(texts::kNoMatch.toString());
    m_loading->show();
    m_loading->raise();
}

void OrderListArea::setOrders(const QList<Order> &orders)
{
    m_orders = orders;
    QList<int> counts;
    for (const Order &o : orders)
        counts.append(int(o.items.size()));
    m_geometry.setItemCounts(counts);
    m_offset = 0;
    m_thumbTop = 0;
    // The bar is updated before relayout because it is what recomputes m_offset from the thumb.
    updateScrollBar();
    // Every view shows its order afresh.
    for (OrderView *v : std::as_const(m_views))
        v->hide();
    relayout();
    setFocus(Qt::OtherFocusReason);
}

void OrderListArea::updateOrder(int index, const Order &order)
{
    if (index < 0 || index >= m_orders.size())
        return;
    // Only a change in item count changes an order's height, so the geometry is rebuilt only then.
    const bool heightChanged = order.items.size() != m_orders.at(index).items.size();
    m_orders[index] = order;
    if (heightChanged) {
        QList<int> counts;
        for (const Order &o : std::as_const(m_orders))
            counts.append(int(o.items.size()));
        m_geometry.setItemCounts(counts);
        updateScrollBar();
    }
    if (OrderView *v = viewOf(index))
        v->showOrder(index, order);
    relayout();
}

void OrderListArea::updateAll(const QList<Order> &orders)
{
    // A different count resets to the top; the same count keeps the scroll position and refreshes
    // only the views in sight.
    if (orders.size() != m_orders.size()) {
        setOrders(orders);
        return;
    }
    m_orders = orders;
    for (OrderView *v : std::as_const(m_views))
        if (v->isVisible() && v->index() >= 0 && v->index() < m_orders.size())
            v->showOrder(v->index(), m_orders.at(v->index()));
}

OrderListArea::Scroll OrderListArea::scroll() const
{
    Scroll s;
    // The track is the viewport's height in twips; for example, 400 px gives 6000.
    s.track = m_viewport->height() * 15;
    s.range = ScrollRange(m_geometry.listHeight() * 15, s.track, 0, s.track);
    s.thumb = ThumbHeight(s.track, s.range);
    return s;
}

int OrderListArea::thumbTravelTwips() const
{
    const Scroll s = scroll();
    // A range of 0 means the list fits, so the thumb cannot travel.
    return s.range > 0 ? std::max(0, s.track - s.thumb) : 0;
}

void OrderListArea::setThumbTopTwips(int thumbTop)
{
    const Scroll s = scroll();
    // An out-of-range top is clamped; for example, -200 becomes 0.
    m_thumbTop = std::clamp(thumbTop, 0, thumbTravelTwips());
    const int offset = s.range > 0 ? qRound(ScrollOffset(m_thumbTop, s.range, s.track, s.thumb) / 15.0) : 0;
    // The thumb's pixel position may round differently from its twips.
    const QSignalBlocker quiet(m_scroll);
    m_scroll->setValue(m_thumbTop / 15);
    if (offset == m_offset)
        return;
    m_offset = offset;
    relayout();
}

QList<OrderView *> OrderListArea::visibleViews() const
{
    QList<OrderView *> shown;
    for (OrderView *v : m_views)
        if (!v->isHidden())
            shown.append(v);
    // m_views is in creation order, which reuse scrambles, so the shown views are sorted by their
    // order index.
    std::sort(shown.begin(), shown.end(), [](OrderView *a, OrderView *b) { return a->index() < b->index(); });
    return shown;
}

OrderView *OrderListArea::viewOf(int index) const
{
    for (OrderView *v : m_views)
        if (!v->isHidden() && v->index() == index)
            return v;
    return nullptr;
}

void OrderListArea::updateScrollBar()
{
    const Scroll s = scroll();
    // The bar's value is the thumb's top: its range is the track less the thumb, and its
    // page step the thumb, so Qt draws a thumb of the same height.
    const QSignalBlocker quiet(m_scroll);
    m_scroll->setRange(0, thumbTravelTwips() / 15);
    // The step is at least 1, so a very short thumb still has a page step.
    m_scroll->setPageStep(std::max(1, s.thumb / 15));
    m_scroll->setVisible(s.range > 0);
    // The thumb is re-clamped because a smaller viewport or list shortens its travel. The offset
    // is recomputed here, but callers must still relayout.
    m_thumbTop = std::clamp(m_thumbTop, 0, thumbTravelTwips());
    m_scroll->setValue(m_thumbTop / 15);
    m_offset = s.range > 0 ? qRound(ScrollOffset(m_thumbTop, s.range, s.track, s.thumb) / 15.0) : 0;
}

void OrderListArea::relayout()
{
    const ListGeometry::Range range = m_geometry.visible(m_offset, m_viewport->height());
    // Views whose order went out of sight are free for others.
    QList<OrderView *> free;
    for (OrderView *v : std::as_const(m_views)) {
        // A view is freed when it is hidden, outside the half-open range, or holds an index past
        // the end of a shorter list.
        if (v->isHidden() || v->index() < range.first || v->index() >= range.last ||
            v->index() >= m_orders.size()) {
            v->hide();
            free.append(v);
        }
    }
    for (int i = range.first; i < range.last; ++i) {
        OrderView *v = viewOf(i);
        if (!v) {
            if (!free.isEmpty()) {
                v = free.takeLast();
            } else {
                v = new OrderView(m_pictures, m_viewport);
                v->installEventFilter(this);
                m_views.append(v);
                emit viewMade(v);
            }
            // Only a newly assigned view reloads its order; a view already showing order i keeps
            // its contents.
            v->showOrder(i, m_orders.at(i));
        }
        // Positions are relative to the scroll offset; for example, top 300 with offset 120 gives
        // y 180.
        v->setGeometry(0, m_geometry.top(i) - m_offset, m_viewport->width(), m_geometry.height(i));
        v->show();
    }
}

void OrderListArea::resizeEvent(QResizeEvent *event)
{
    if (event)
        QWidget::resizeEvent(event);
    // The bar's width is reserved even while the bar is hidden.
    const int barWidth = m_scroll->sizeHint().width();
    m_viewport->setGeometry(0, 0, width() - barWidth, height());
    m_scroll->setGeometry(width() - barWidth, 0, barWidth, height());
    m_loading->setGeometry(0, 40, width(), 24);
    m_mark->setGeometry(width() / 2 - 12, 10, 24, 24);
    updateScrollBar();
    relayout();
}

void OrderListArea::wheelEvent(QWheelEvent *event)
{
    // Ignoring the event lets the wheel pass to the parent when the list fits.
    if (m_scroll->isHidden()) {
        event->ignore();
        return;
    }
    m_wheelRest += event->angleDelta().y();
    const int notches = m_wheelRest / 120;
    // Partial deltas carry over: two deltas of 60 make one notch. Division truncates toward zero,
    // so -130 gives -1 notch with -10 kept.
    m_wheelRest -= notches * 120;
    const Scroll sc = scroll();
    int thumbTop = m_thumbTop;
    for (int i = 0; i < std::abs(notches); ++i)
        thumbTop = WheelThumbTop(thumbTop, notches > 0, sc.track, sc.thumb);
    if (notches != 0)
        setThumbTopTwips(thumbTop);
    event->accept();
}

bool OrderListArea::eventFilter(QObject *watched, QEvent *event)
{
    // The pointer over an order gives the list the focus, so the wheel scrolls it.
    if (event->type() == QEvent::Enter && watched != m_viewport)
        setFocus(Qt::MouseFocusReason);
    // The wheel over an order or the space between them scrolls the list.
    if (event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent *>(event));
        // The filter stops the event only when it was used; an ignored wheel goes on to the
        // watched object.
        return event->isAccepted();
    }
    if (watched == m_viewport && event->type() == QEvent::Resize) {
        // Resizing the viewport changes the track, so the thumb, the offset and the views in sight
        // are recomputed.
        updateScrollBar();
        relayout();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kavro::orders
