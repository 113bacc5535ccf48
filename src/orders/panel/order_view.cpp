/*
 * Shows one order as a widget: a header (number and time, price badge, buyer nick, search, open
 * and chat icons), the status with up to two action links, card, mobile, address, message and flag
 * icons, then one row per item. showOrder copies the order into the view and refreshes every part,
 * so a view can be reused for another order. Clicks are turned into signals carrying the order
 * number, the buyer id or the view's index, read from that copy when the click happens. Item rows
 * are made on demand and kept, and their pictures come by address through the shared
 * PictureLoader. Each hoverable child has a MultiLineToolTip that toolTipOf looks up.
 */
#include "orders/panel/order_view.h"

#include "controls/link_label.h"
#include "controls/tooltip_multiline.h"
#include "orders/deal_time.h"
#include "orders/order_detail_parser.h"
#include "orders/order_texts.h"
#include "orders/panel/panel_layout.h"
#include "orders/panel/picture_loader.h"
#include "orders/panel/pictures.h"
#include "orders/panel_rules.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

namespace kavro::orders {

namespace {

// Multi-line tooltips of the panel: at most 300 pixels wide, after 10 ms, for 10 seconds.
controls::MultiLineToolTip *tipFor(QWidget *w, const QString &text = {})
{
    // Width, delay and duration as described above; text can be set later.
    auto *tip = new controls::MultiLineToolTip(w, 300, 10, 10000);
    tip->setText(text);
    return tip;
}

QColor qcolor(const Rgb &c)
{
    return QColor(c.r, c.g, c.b);
}

QLabel *plainLabel(QWidget *parent, const QString &name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QFont pixelFont(const QWidget *w, int px, bool bold = false)
{
    QFont f = w->font();
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// Drawn once: every view shows cells of the same two strips.
const QPixmap &cachedImStrip()
{
    // A function-local static, built on the first call and then shared by every view.
    static const QPixmap strip = imStatusStrip();
    return strip;
}

const QPixmap &cachedFlagStrip()
{
    static const QPixmap strip = flagStrip();
    return strip;
}

void copyText(const QString &text)
{
    // The clipboard pointer is checked before use.
    if (QClipboard *c = QGuiApplication::clipboard())
        c->setText(text);
}

} // namespace

// --- ClickLabel ---

ClickLabel::ClickLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // Fires only for a left-button release inside the label, so dragging off before release
    // cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

// --- PriceBadge ---

PriceBadge::PriceBadge(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("priceBadge"));
}

void PriceBadge::setTexts(const QString &price, const QString &postage)
{
    m_price = price;
    m_postage = postage;
    update();
}

void PriceBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(qcolor(kBadgeColour));
    // Inset by half a pixel so the antialiased edge stays inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    const QFont bold = pixelFont(this, 12, true);
    const QFont plain = pixelFont(this, 11);
    p.setFont(bold);
    p.setPen(Qt::white);
    // The price is measured in the bold font it is drawn with; the postage starts 3 pixels after
    // it.
    const int w = QFontMetrics(bold).horizontalAdvance(m_price);
    p.drawText(QRect(6, 0, w + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, m_price);
    p.setFont(plain);
    p.setPen(QColor(200, 200, 200));
    // Example: width 100 and price width 40 put the price at x 6 and the postage at x 49, width
    // 51.
    p.drawText(QRect(6 + w + 3, 0, width() - w - 9, height()), Qt::AlignVCenter | Qt::AlignLeft, m_postage);
}

// --- OrderChildRow ---

OrderChildRow::OrderChildRow(PictureLoader *pictures, QWidget *parent)
    : QWidget(parent),
      m_pictures(pictures),
      m_picture(new ClickLabel(this)),
      m_title(plainLabel(this, QStringLiteral("itemTitle"))),
      m_price(plainLabel(this, QStringLiteral("itemPrice"))),
      m_number(plainLabel(this, QStringLiteral("itemNumber"))),
      m_sku(plainLabel(this, QStringLiteral("itemSku"))),
      m_discount(plainLabel(this, QStringLiteral("itemDiscount"))),
      m_status(plainLabel(this, QStringLiteral("itemStatus")))
{
    resize(kItemRowWidthPixels, kItemRowHeightPixels);
    m_picture->setObjectName(QStringLiteral("itemPicture"));
    // The 62-pixel box holds a picture scaled to at most 60 by 60.
    m_picture->setGeometry(9, 9, 62, 62);
    m_picture->setAlignment(Qt::AlignCenter);
    m_pictureTip = tipFor(m_picture, QStringLiteral("查看宝贝详情"));
    connect(m_picture, &ClickLabel::clicked, this, &OrderChildRow::pictureClicked);

    m_title->setWordWrap(true);
    m_title->setFont(pixelFont(this, 12));
    m_title->setStyleSheet(
        QStringLiteral("color: rgb(%1,%2,%3)").arg(kLinkColour.r).arg(kLinkColour.g).arg(kLinkColour.b));
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_title->setGeometry(78, 3, kItemRowWidthPixels - 82, 28);
    m_price->setFont(pixelFont(this, 12, true));
    m_number->setFont(pixelFont(this, 12, true));
    m_number->setStyleSheet(QStringLiteral("color: red"));
    for (QLabel *l : {m_sku, m_discount, m_status})
        l->setFont(pixelFont(this, 11));
    m_title->setFont(pixelFont(this, 12));
    m_skuTip = tipFor(m_sku);
    m_discountTip = tipFor(m_discount);
    m_statusTip = tipFor(m_status);
}

void OrderChildRow::showItem(const OrderChild &item)
{
    m_title->setText(item.BabyName);
    m_price->setText(item.Jiage);
    m_number->setText(NumberLabel(item.Number));

    m_sku->setText(u"属性：" + item.SKU);
    m_skuTip->setText(item.SKU);
    m_sku->setVisible(ShowSku(item.SKU));
    m_discount->setText(u"优惠：" + item.Youhui);
    m_discountTip->setText(item.Youhui);
    m_discount->setVisible(ShowDiscount(item.Youhui));
    const QString state = CleanItemStatus(item.Zhuantai);
    m_status->setText(u"状态：" + state);
    m_statusTip->setText(state);
    // The stylesheet is cleared for other states, because a reused row would otherwise keep the
    // red of a previous item.
    m_status->setStyleSheet(ItemStatusInRed(state) ? QStringLiteral("color: red") : QString());
    // Only the detail page gives an item status: until then there is no line to show.
    m_status->setVisible(!state.isEmpty());
    // Must follow the visibility changes: layOutLines skips hidden labels. isHidden reflects
    // setVisible(false) even before the row itself is shown.
    layOutLines();

    // The same address with a picture already shown skips the load. An empty pixmap, whether still
    // loading or failed, asks again.
    if (item.JpgUrl != m_pictureAddress || m_picture->pixmap().isNull()) {
        m_pictureAddress = item.JpgUrl;
        // Cleared so the previous item's picture does not show while the new one loads.
        m_picture->clear();
        if (!item.JpgUrl.isEmpty() && m_pictures) {
            m_pictures->load(item.JpgUrl, this, [this](const QString &address, const QPixmap &pm) {
                // A row given another item meanwhile keeps that item's picture.
                if (address == m_pictureAddress && !pm.isNull())
                    m_picture->setPixmap(pm.scaled(60, 60, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            });
        }
    }
}

void OrderChildRow::layOutLines()
{
    // Title (two lines), price line, then the attribute, discount and status lines that
    // show, all inside the row's 85 pixels.
    int y = 32;
    // The quantity label starts 2 pixels after the measured price text.
    const int priceWidth = QFontMetrics(m_price->font()).horizontalAdvance(m_price->text()) + 2;
    m_price->setGeometry(78, y, priceWidth, 15);
    m_number->setGeometry(78 + priceWidth + 2, y, 80, 15);
    y += 15;
    // Example: with all three lines shown they sit at y 47, 59 and 71 and end at 83, inside the
    // 85-pixel row.
    for (QLabel *l : {m_sku, m_discount, m_status}) {
        if (l->isHidden())
            continue;
        l->setGeometry(78, y, kItemRowWidthPixels - 82, 12);
        y += 12;
    }
}

// Returns null for children that have no tooltip of their own.
controls::MultiLineToolTip *OrderChildRow::toolTipOf(const QWidget *w) const
{
    if (w == m_picture)
        return m_pictureTip;
    if (w == m_sku)
        return m_skuTip;
    if (w == m_discount)
        return m_discountTip;
    if (w == m_status)
        return m_statusTip;
    return nullptr;
}

void OrderChildRow::paintEvent(QPaintEvent *)
{
    // The one-pixel frame around the picture.
    QPainter p(this);
    p.setPen(qcolor(kFrameGrey));
    // The picture's 9,9 62×62 rect grows to 8,8 63×63, so the one-pixel outline runs at x and y 8
    // and 71, just outside the picture.
    p.drawRect(m_picture->geometry().adjusted(-1, -1, 0, 0));
}

// --- OrderView ---

OrderView::OrderView(PictureLoader *pictures, QWidget *parent)
    : QWidget(parent),
      m_pictures(pictures),
      m_numberTime(new ClickLabel(this)),
      m_badge(new PriceBadge(this)),
      m_nick(new ClickLabel(this)),
      m_searchBuyer(new ClickLabel(this)),
      m_im(new ClickLabel(this)),
      m_open(new ClickLabel(this)),
      m_status(plainLabel(this, QStringLiteral("status"))),
      m_link1(new controls::LinkLabel(QString(), this)),
      m_link2(new controls::LinkLabel(QString(), this)),
      m_card(plainLabel(this, QStringLiteral("card"))),
      m_mobile(plainLabel(this, QStringLiteral("mobile"))),
      m_address(new ClickLabel(this)),
      m_message(plainLabel(this, QStringLiteral("message"))),
      m_flag(new ClickLabel(this))
{
    setAutoFillBackground(false);
    m_numberTime->setObjectName(QStringLiteral("numberAndTime"));
    m_numberTime->setFont(pixelFont(this, 11));
    m_nick->setObjectName(QStringLiteral("nick"));
    m_nick->setFont(pixelFont(this, 12, true));
    m_searchBuyer->setObjectName(QStringLiteral("searchBuyer"));
    m_searchBuyer->setPixmap(iconPicture(IconPicture::SearchBuyer));
    m_im->setObjectName(QStringLiteral("imIcon"));
    m_open->setObjectName(QStringLiteral("open"));
    m_open->setPixmap(iconPicture(IconPicture::OpenInBrowser));

    m_status->setFont(pixelFont(this, 12, true));
    m_status->setGeometry(kStatusLeft, kStatusTop, 160, 16);
    for (controls::LinkLabel *l : {m_link1, m_link2})
        l->setFont(pixelFont(this, 12));
    m_link1->setObjectName(QStringLiteral("firstLink"));
    m_link2->setObjectName(QStringLiteral("secondLink"));
    // The link, address, message and flag positions are fixed; only the header is laid out by
    // width.
    m_link1->setGeometry(372, 52, 120, 16);
    m_link2->setGeometry(372, 70, 120, 16);
    m_card->setPixmap(iconPicture(IconPicture::CreditCard));
    m_mobile->setPixmap(iconPicture(IconPicture::Mobile));
    m_address->setObjectName(QStringLiteral("address"));
    m_address->setPixmap(iconPicture(IconPicture::Address));
    m_address->setGeometry(372, 92, 16, 16);
    m_message->setPixmap(iconPicture(IconPicture::Message));
    m_message->setGeometry(392, 92, 16, 16);
    m_flag->setObjectName(QStringLiteral("flag"));
    m_flag->setGeometry(414, 94, kFlagCell, kFlagCell);

    m_searchTip = tipFor(m_searchBuyer, texts::kSearchBuyerOrders.toString());
    m_openTip = tipFor(m_open, texts::kOpenInBrowser.toString());
    m_addressTip = tipFor(m_address);
    m_messageTip = tipFor(m_message);
    m_flagTip = tipFor(m_flag);

    // The number line copies the order number and the nick copies the buyer id, both taken from
    // the current copy of the order.
    connect(m_numberTime, &ClickLabel::clicked, this, [this] { copyText(m_order.OrderNum); });
    connect(m_nick, &ClickLabel::clicked, this, [this] { copyText(m_order.MaijiaID); });
    // The nick label's text, set from MaijiaID in showOrder.
    connect(m_searchBuyer, &ClickLabel::clicked, this, [this] { emit searchBuyer(m_nick->text()); });
    connect(m_im, &ClickLabel::clicked, this, [this] { emit openImChat(m_order.MaijiaID); });
    connect(m_open, &ClickLabel::clicked, this, [this] { emit openOrder(m_order.OrderNum); });
    // A link sends its shown text, so the receiver picks the action by text.
    connect(m_link1, &controls::LinkLabel::clicked, this,
            [this] { emit actionLink(m_link1->text(), m_order.OrderNum); });
    connect(m_link2, &controls::LinkLabel::clicked, this,
            [this] { emit actionLink(m_link2->text(), m_order.OrderNum); });
    connect(m_address, &ClickLabel::clicked, this, [this] { emit sendToChat(AddressChatText(m_order)); });
    connect(m_flag, &ClickLabel::clicked, this, [this] { emit memoRequested(m_index); });
}

void OrderView::showOrder(int index, const Order &order)
{
    m_index = index;
    // Kept so the click handlers act on the order shown now.
    m_order = order;

    m_numberTime->setText(NumberAndTimeLine(order.OrderNum, order.Chengjiaoshijian));
    m_badge->setTexts(order.ZongJiage, order.Kuaidi);
    m_nick->setText(order.MaijiaID);
    // Runs after the texts are set, because it measures them.
    layOutHeader();

    // Online state has three values: unknown (-1) clears the icon, online uses the strip's first
    // cell and offline the next one, kImIconWidth to the right.
    m_imState = order.Zaixian ? (*order.Zaixian ? 1 : 0) : -1;
    if (m_imState < 0)
        m_im->clear();
    else
        m_im->setPixmap(
            cachedImStrip().copy(m_imState == 1 ? 0 : kImIconWidth, 0, kImIconWidth, kImIconHeight));

    showStatus(order.Dingdanzhuangtai);

    // Places come from CardMobileSlots; an icon without a place is hidden.
    const IconSlots iconSlots = CardMobileSlots(order.Xinyongka, order.phone);
    m_card->setVisible(iconSlots.card.has_value());
    m_mobile->setVisible(iconSlots.mobile.has_value());
    if (iconSlots.card)
        m_card->setGeometry(*iconSlots.card, 92, 16, 16);
    if (iconSlots.mobile)
        m_mobile->setGeometry(*iconSlots.mobile, 92, 16, 16);

    m_addressTip->setText(AddressTooltip(order));
    m_message->setVisible(order.hasBuyerMessage);
    m_messageTip->setText(MessageTooltip(order));
    bool ok = false;
    const int flag = order.QiziPng.toInt(&ok);
    // A flag that is not a number, or lies outside 0 to 5, shows cell 0; "3" shows the cell at x
    // 3·kFlagCell.
    const int cell = ok && flag >= 0 && flag <= 5 ? flag : 0;
    m_flag->setPixmap(cachedFlagStrip().copy(cell * kFlagCell, 0, kFlagCell, kFlagCell));
    // The memo tooltip appears only once the detail page is applied.
    m_flagTip->setText(order.detailLoaded ? MemoTooltip(order) : QString());

    // Item rows: made as needed, kept for the next order this view shows.
    while (m_rows.size() < order.items.size()) {
        auto *row = new OrderChildRow(m_pictures, this);
        // Row j always shows item j, so the item number is fixed at creation. The order index is
        // read when the click happens.
        const int item = int(m_rows.size());
        connect(row, &OrderChildRow::pictureClicked, this,
                [this, item] { emit itemPictureClicked(m_index, item); });
        m_rows.append(row);
    }
    for (int j = 0; j < m_rows.size(); ++j) {
        OrderChildRow *row = m_rows.at(j);
        // Surplus rows are hidden, not deleted, and can be used again for a longer order.
        if (j >= order.items.size()) {
            row->hide();
            continue;
        }
        // Rows are placed by ItemRowTopPixels counting from 1.
        row->setGeometry(0, ItemRowTopPixels(j + 1), kItemRowWidthPixels, kItemRowHeightPixels);
        row->showItem(order.items.at(j));
        row->show();
    }
    update();
}

void OrderView::layOutHeader()
{
    HeaderInput in;
    in.viewWidth = width();
    in.numberTimeText = QFontMetrics(m_numberTime->font()).horizontalAdvance(m_numberTime->text());
    // Measured with the same fonts PriceBadge paints in, so the badge width fits its text.
    in.priceText = QFontMetrics(pixelFont(this, 12, true)).horizontalAdvance(m_order.ZongJiage);
    in.postageText = QFontMetrics(pixelFont(this, 11)).horizontalAdvance(m_order.Kuaidi);
    in.nickText = QFontMetrics(m_nick->font()).horizontalAdvance(m_nick->text());
    in.imIconWidth = kImIconWidth;
    const HeaderLayout l = OrderHeaderLayout(in);
    m_numberTime->setGeometry(l.numberTimeLeft, 4, l.numberTimeWidth, 16);
    m_badge->setGeometry(l.badgeLeft, 3, l.badgeWidth, 18);
    m_nick->setGeometry(l.nickLeft, 4, l.nickWidth, 16);
    m_searchBuyer->setGeometry(l.searchLeft, 4, kHeaderIcon, kHeaderIcon);
    m_open->setGeometry(l.openLeft, 4, kHeaderIcon, kHeaderIcon);
    m_im->setGeometry(l.imLeft, l.imTop, kImIconWidth, kImIconHeight);
    m_status->setGeometry(kStatusLeft, kStatusTop, l.statusWidth, 16);
}

void OrderView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Header places depend on the view's width.
    layOutHeader();
}

void OrderView::showStatus(const QString &status)
{
    m_status->setText(status);
    // Every order starts from a fresh view's links; a status the table does not know
    // leaves them so.
    StatusStyle style = FreshViewLinks();
    if (const auto known = StatusStyleFor(status))
        style = *known;
    m_status->setStyleSheet(
        QStringLiteral("color: rgb(%1,%2,%3)").arg(style.colour.r).arg(style.colour.g).arg(style.colour.b));
    const QColor link = qcolor(kLinkColour);
    // The link colour is set again each time, so a reused view starts from the same colour.
    m_link1->setColor(link);
    m_link2->setColor(link);
    m_link1->setText(style.firstLink);
    m_link2->setText(style.secondLink);
    // An empty link text means no link, so it is hidden.
    m_link1->setVisible(!style.firstLink.isEmpty());
    m_link2->setVisible(!style.secondLink.isEmpty());
}

controls::MultiLineToolTip *OrderView::toolTipOf(const QWidget *w) const
{
    if (w == m_searchBuyer)
        return m_searchTip;
    if (w == m_open)
        return m_openTip;
    if (w == m_address)
        return m_addressTip;
    if (w == m_message)
        return m_messageTip;
    if (w == m_flag)
        return m_flagTip;
    return nullptr;
}

void OrderView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // White background, the header band, then the grey line under it.
    p.fillRect(QRect(0, 0, width(), kHeaderLinePixels), qcolor(kHeaderBandColour));
    p.setPen(qcolor(kFrameGrey));
    p.drawLine(0, kHeaderLinePixels, width(), kHeaderLinePixels);
}

} // namespace kavro::orders
