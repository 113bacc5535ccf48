/*
 * Builds a frameless window with a dark 30-pixel top strip that drags it, three tab buttons each
 * paired with a panel below them, a buyer list in panel 0 filled once from the notes file, and a
 * painted warning chart in panel 1. The constructor lays everything out in fixed pixels, then
 * loads the list and selects tab 0. showTab switches which panel is visible and which tab face is
 * lit. paintEvent draws the strip colour and the outer frame, while eventFilter, installed on the
 * strip only, turns left-button presses and moves there into window moves.
 */
#include "notes_viewer.h"

#include "aid/buyer_notes.h"
#include "controls/skin_button.h"

#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTreeWidget>

namespace kavro::aid {

using namespace Qt::StringLiterals;

namespace {

constexpr int kTabTop = 34;
constexpr int kTabHeight = 24;
// Panels start 2 pixels below the tab row: 34 + 24 + 2 = 60.
constexpr int kPanelTop = kTabTop + kTabHeight + 2;
const QColor kFrame(0x50, 0x46, 0x33);

// Three bands stacked 56 pixels apart from y = 20 (at 20, 76 and 132), each a 60×36 rounded swatch
// at x = 24 with its text from x = 100 to 10 pixels short of the right edge.
QPixmap warningPicture(const QSize &size)
{
    // The panel shows only this picture: how the card warns about a buyer.
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(13);
    p.setFont(font);
    const struct {
        QColor colour;
        QString text;
    } bands[] = {
        {QColor(0x3E, 0x55, 0x6E), u"中差评 0% - 0.5%：正常"_s},
        {QColor(0x9A, 0x62, 0x08), u"中差评 0.5% - 2.5%：留意"_s},
        {QColor(0x9E, 0x1A, 0x1A), u"中差评 2.5% 以上：当心"_s},
    };
    int y = 20;
    for (const auto &b : bands) {
        p.setPen(Qt::NoPen);
        p.setBrush(b.colour);
        p.drawRoundedRect(QRectF(24, y, 60, 36), 4, 4);
        p.setPen(Qt::black);
        p.drawText(QRect(100, y, size.width() - 110, 36), Qt::AlignVCenter, b.text);
        y += 56;
    }
    return pixmap;
}

} // namespace

NotesViewer::NotesViewer(const QString &path, QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(u"Form2"_s);
    setWindowTitle(u"备忘查看"_s);
    // At 15 twips per pixel this gives a fixed 539×367 window (8085 / 15, 5505 / 15).
    setFixedSize(kWidthTwips / 15, kHeightTwips / 15);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    m_top = new QWidget(this);
    m_top->setObjectName(u"topPicture"_s);
    m_top->setGeometry(0, 0, width(), kTopHeight);
    m_top->setCursor(Qt::SizeAllCursor);
    // The strip's mouse events go to eventFilter, which moves the window.
    m_top->installEventFilter(this);
    auto *title = new QLabel(u"备忘查看"_s, m_top);
    title->setObjectName(u"title"_s);
    title->setGeometry(10, 0, 200, kTopHeight);
    QPalette titlePal = title->palette();
    titlePal.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(titlePal);
    // Presses on the title pass through to the strip below, so dragging works over the caption
    // too.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *close = new controls::SkinButton(u"×"_s, m_top);
    close->setObjectName(u"closeButton"_s);
    close->setCaptionColor(Qt::white);
    close->setHoverColor(QColor(0xFF, 0xC0, 0xC0));
    // Placed at x = width() - 30 = 509, inside the strip's 30-pixel height.
    close->setGeometry(width() - 30, 3, 24, 24);
    connect(close, &QAbstractButton::clicked, this, &QWidget::close);
    m_close = close;

    const QString names[] = {u"买家数据"_s, u"差评预警"_s, u"智能学习"_s};
    for (int i = 0; i < 3; ++i) {
        auto *tab = new controls::SkinButton(names[i], this);
        tab->setObjectName(u"tab"_s + QString::number(i));
        // Tabs sit at x = 8, 92 and 176, each 80 wide with 4-pixel gaps. Every panel shares one
        // rectangle, 523×299 at (8, 60), and showTab decides which one shows.
        tab->setGeometry(8 + i * 84, kTabTop, 80, kTabHeight);
        // i is captured by value so each tab passes its own index.
        connect(tab, &QAbstractButton::clicked, this, [this, i] { showTab(i); });
        m_tabs[i] = tab;
        m_panels[i] = new QWidget(this);
        m_panels[i]->setObjectName(u"panel"_s + QString::number(i));
        m_panels[i]->setGeometry(8, kPanelTop, width() - 16, height() - kPanelTop - 8);
    }
    m_tabs[2]->hide(); // learning lives in its own window

    m_list = new QTreeWidget(m_panels[0]);
    m_list->setObjectName(u"buyerList"_s);
    m_list->setGeometry(0, 0, m_panels[0]->width(), m_panels[0]->height());
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels({u"买家帐号"_s, u"备忘内容"_s, u"差评百分比"_s, u"保存时间"_s});
    const int widths[] = {85, 272, 80, 100};
    for (int c = 0; c < 4; ++c)
        m_list->setColumnWidth(c, widths[c]);

    auto *warning = new QLabel(m_panels[1]);
    warning->setObjectName(u"warningPicture"_s);
    warning->setGeometry(0, 0, m_panels[1]->width(), m_panels[1]->height());
    // The picture is drawn at the label's size, so the label's geometry must be set first.
    warning->setPixmap(warningPicture(warning->size()));

    // Loading happens before showTab(0), so the list is already filled when first shown.
    load(path);
    showTab(0);
}

void NotesViewer::load(const QString &path)
{
    // Items are gathered first and added in one call. This runs only from the constructor, so the
    // list shows the file as it was when the window opened.
    QList<QTreeWidgetItem *> items;
    for (const NotesViewerRow &row : NotesViewerRows(path)) {
        auto *item = new QTreeWidgetItem({row.buyerId, row.memo, row.percentage, row.saveTime});
        item->setToolTip(1, u"卖家备注内容为:\r\n"_s + row.memo);
        // Only the percentage column turns red for rows flagged red.
        if (row.red)
            item->setForeground(2, QColor(Qt::red));
        items.append(item);
    }
    m_list->addTopLevelItems(items);
}

void NotesViewer::showTab(int index)
{
    // Only the panel at index is shown. An index outside 0 to 2 hides every panel and gives no tab
    // the light face.
    for (int i = 0; i < 3; ++i)
        m_panels[i]->setVisible(i == index);
    for (int i = 0; i < 3; ++i)
        static_cast<controls::SkinButton *>(m_tabs[i])->setFaceColor(i == index ? QColor(0xE6, 0xEE, 0xF6) : QColor());
}

void NotesViewer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(0, 0, width(), kTopHeight, kFrame);
    p.setPen(kFrame);
    // The -1 adjustment keeps the right and bottom edges of the 1-pixel outline inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool NotesViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_top) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *e = static_cast<QMouseEvent *>(event);
            if (e->button() == Qt::LeftButton) {
                m_dragging = true;
                // The offset is kept so the window moves with the cursor without jumping. For
                // example, a press at (400, 300) with the frame at (100, 80) stores (300, 220);
                // moving to (450, 310) then moves the window to (150, 90).
                m_dragOffset = e->globalPosition().toPoint() - frameGeometry().topLeft();
                return true;
            }
            // Other buttons are not consumed and fall through to the base filter.
            break;
        }
        case QEvent::MouseMove:
            if (m_dragging) {
                move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_dragOffset);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            // A release of any button ends the drag. It is not consumed, so it still reaches the
            // base filter.
            m_dragging = false;
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kavro::aid
