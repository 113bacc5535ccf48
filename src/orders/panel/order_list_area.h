#pragma once
// The order list: order views stacked from the top, a vertical scroll bar on the right
// while the list is taller than its area, the loading text with its animation, and the
// no-match text. Views exist only for the orders in sight (a sold-items page may list a
// hundred orders); scrolling hands the same views other orders.
#include "orders/order_records.h"
#include "orders/panel/panel_logic.h"

#include <QList>
#include <QWidget>

class QLabel;
class QScrollBar;
class QTimer;

namespace kavro::orders {

class OrderView;
class PictureLoader;

// The turning mark beside the loading text.
class LoadingMark : public QWidget {
    Q_OBJECT
public:
    explicit LoadingMark(QWidget *parent = nullptr);
    void start();
    void stop();
    bool running() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *m_timer;
    int m_step = 0;
};

class OrderListArea : public QWidget {
    Q_OBJECT
public:
    OrderListArea(PictureLoader *pictures, QWidget *parent = nullptr);

    // No orders; top of the list; scroll bar hidden; the loading text and mark shown.
    void clearForLoading();
    void hideLoading();
    // The no-match text where the loading text was.
    void showNoMatch();
    // A new list, from the top.
    void setOrders(const QList<Order> &orders);
    // The record of order index changed (online state, detail page).
    void updateOrder(int index, const Order &order);
    void updateAll(const QList<Order> &orders);

    const QList<Order> &orders() const { return m_orders; }
    // Scrolling follows the thumb: its top (twips, within the track) gives the list's
    // offset in proportion, and a wheel notch moves the thumb by 500 twips.
    int thumbTopTwips() const { return m_thumbTop; }
    void setThumbTopTwips(int thumbTop);
    // The bottom-most thumb top (0 when the list fits).
    int thumbTravelTwips() const;
    // How far the list is scrolled, in pixels.
    int offset() const { return m_offset; }
    int listHeight() const { return m_geometry.listHeight(); }
    // The views now made and shown, top down.
    QList<OrderView *> visibleViews() const;
    // Every view made so far (shown or kept for later).
    int viewsMade() const { return int(m_views.size()); }
    // The view of order index when it is in sight.
    OrderView *viewOf(int index) const;
    QScrollBar *scrollBar() const { return m_scroll; }
    QLabel *loadingText() const { return m_loading; }
    LoadingMark *loadingMark() const { return m_mark; }
    QWidget *viewport() const { return m_viewport; }

signals:
    // Made for each new view so the panel can connect its signals once.
    void viewMade(OrderView *view);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void relayout();
    void updateScrollBar();
    // Track, range and thumb in twips, from the list and the area's heights.
    struct Scroll {
        int track = 0, range = 0, thumb = 0;
    };
    Scroll scroll() const;

    PictureLoader *m_pictures;
    QWidget *m_viewport;
    QScrollBar *m_scroll;
    QLabel *m_loading;
    LoadingMark *m_mark;
    QList<Order> m_orders;
    ListGeometry m_geometry;
    QList<OrderView *> m_views;
    int m_offset = 0;
    int m_thumbTop = 0;
    int m_wheelRest = 0;
};

} // namespace kavro::orders
