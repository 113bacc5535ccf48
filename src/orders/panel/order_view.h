#pragma once
// One order of the list (Order) with its item rows (OrderChild). Views are made only for
// the orders in sight and are given another order as the list scrolls, so everything a
// view shows comes from the record it is given. Page texts show as plain text only.
#include "orders/order_records.h"

#include <QLabel>
#include <QList>
#include <QWidget>

namespace kavro::controls {
class LinkLabel;
class MultiLineToolTip;
} // namespace kavro::controls

namespace kavro::orders {

class PictureLoader;

// A label that shows text as it is and reports clicks.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickLabel(QWidget *parent = nullptr);
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// The dark blue rounded badge: the total price in bold white, then the postage in light grey.
class PriceBadge : public QWidget {
    Q_OBJECT
public:
    explicit PriceBadge(QWidget *parent = nullptr);
    void setTexts(const QString &price, const QString &postage);
    QString price() const { return m_price; }
    QString postage() const { return m_postage; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_price;
    QString m_postage;
};

class OrderChildRow : public QWidget {
    Q_OBJECT
public:
    OrderChildRow(PictureLoader *pictures, QWidget *parent);

    // Shows the item; its picture is asked for in the background (the old one cleared).
    void showItem(const OrderChild &item);

    ClickLabel *picture() const { return m_picture; }
    QLabel *title() const { return m_title; }
    QLabel *price() const { return m_price; }
    QLabel *number() const { return m_number; }
    QLabel *skuLine() const { return m_sku; }
    QLabel *discountLine() const { return m_discount; }
    QLabel *statusLine() const { return m_status; }
    controls::MultiLineToolTip *toolTipOf(const QWidget *w) const;
    // The picture address the row shows or waits for.
    QString pictureAddress() const { return m_pictureAddress; }

signals:
    void pictureClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void layOutLines();

    PictureLoader *m_pictures;
    ClickLabel *m_picture;
    QLabel *m_title, *m_price, *m_number, *m_sku, *m_discount, *m_status;
    controls::MultiLineToolTip *m_pictureTip, *m_skuTip, *m_discountTip, *m_statusTip;
    QString m_pictureAddress;
};

class OrderView : public QWidget {
    Q_OBJECT
public:
    OrderView(PictureLoader *pictures, QWidget *parent);

    // Shows order number index of the list, everything afresh.
    void showOrder(int index, const Order &order);
    int index() const { return m_index; }
    const Order &order() const { return m_order; }

    // What the view shows, for tests and screenshots.
    QLabel *numberAndTime() const { return m_numberTime; }
    PriceBadge *badge() const { return m_badge; }
    QLabel *nick() const { return m_nick; }
    QLabel *imIcon() const { return m_im; }
    // -1 before the status reply, 1 online, 0 offline.
    int imState() const { return m_imState; }
    QLabel *status() const { return m_status; }
    controls::LinkLabel *firstLink() const { return m_link1; }
    controls::LinkLabel *secondLink() const { return m_link2; }
    QLabel *cardIcon() const { return m_card; }
    QLabel *mobileIcon() const { return m_mobile; }
    ClickLabel *addressIcon() const { return m_address; }
    QLabel *messageIcon() const { return m_message; }
    ClickLabel *flagIcon() const { return m_flag; }
    ClickLabel *searchBuyerIcon() const { return m_searchBuyer; }
    ClickLabel *openIcon() const { return m_open; }
    QList<OrderChildRow *> rows() const { return m_rows; }
    controls::MultiLineToolTip *toolTipOf(const QWidget *w) const;

signals:
    // "查询该买家订单": the nick shown.
    void searchBuyer(const QString &nick);
    void openImChat(const QString &nick);
    // "在默认浏览器中打开订单"
    void openOrder(const QString &orderNum);
    // An action link by its current text.
    void actionLink(const QString &linkText, const QString &orderNum);
    // The address icon: the text for the chat input box.
    void sendToChat(const QString &text);
    void memoRequested(int index);
    void itemPictureClicked(int index, int item);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The header band's line, badge, nick and icons, and the IM icon beside the status.
    void layOutHeader();
    void showStatus(const QString &status);

    PictureLoader *m_pictures;
    int m_index = -1;
    Order m_order;
    int m_imState = -1;
    ClickLabel *m_numberTime;
    PriceBadge *m_badge;
    ClickLabel *m_nick;
    ClickLabel *m_searchBuyer;
    ClickLabel *m_im;
    ClickLabel *m_open;
    QLabel *m_status;
    controls::LinkLabel *m_link1, *m_link2;
    QLabel *m_card, *m_mobile;
    ClickLabel *m_address;
    QLabel *m_message;
    ClickLabel *m_flag;
    controls::MultiLineToolTip *m_searchTip, *m_openTip, *m_addressTip, *m_messageTip, *m_flagTip;
    QList<OrderChildRow *> m_rows;
};

} // namespace kavro::orders
