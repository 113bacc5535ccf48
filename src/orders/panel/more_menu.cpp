/*
 * Builds the "more" menu as a fixed-size widget with absolute geometry: a bold frame title, three
 * plain-text sign-in lines and three buttons. popUp shows it and starts a timer. On each tick,
 * watch reads the pointer through a replaceable source and lets MenuWatchHides decide from the
 * buttons held and the widget under the pointer. The help button closes the menu before emitting
 * helpClicked; the other two buttons only forward their clicks.
 */
#include "orders/panel/more_menu.h"

#include "orders/order_texts.h"
#include "orders/panel/panel_logic.h"
#include "orders/panel_rules.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace kavro::orders {

MoreMenu::MoreMenu(QWidget *parent)
    : QWidget(parent),
      m_frameTitle(new QLabel(texts::kSignInFrameTitle.toString(), this)),
      m_reAuthorise(new QPushButton(texts::kReAuthorise.toString(), this)),
      m_quickMemo(new QPushButton(texts::kQuickMemos.toString(), this)),
      m_help(new QPushButton(texts::kHelpCentre.toString(), this)),
      m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("moreMenu"));
    m_frameTitle->setTextFormat(Qt::PlainText);
    QFont bold = m_frameTitle->font();
    bold.setBold(true);
    m_frameTitle->setFont(bold);
    m_frameTitle->setGeometry(10, 4, 180, 18);
    // The three lines sit 18 px apart, at y 24, 42 and 60.
    for (int i = 0; i < 3; ++i) {
        m_lines[i] = new QLabel(this);
        m_lines[i]->setTextFormat(Qt::PlainText);
        m_lines[i]->setGeometry(14, 24 + i * 18, 176, 18);
    }
    m_reAuthorise->setGeometry(14, 80, 90, 24);
    m_quickMemo->setGeometry(6, 114, 188, 26);
    m_help->setGeometry(6, 142, 188, 26);
    for (QPushButton *b : {m_quickMemo, m_help})
        b->setFlat(true);
    resize(200, 174);
    hide();

    m_timer->setInterval(kMoreMenuWatchMs);
    connect(m_timer, &QTimer::timeout, this, &MoreMenu::watch);
    // The default source reads the real buttons and the widget under the cursor; widgetAt gives
    // null outside the application's windows, which watch treats as Elsewhere.
    m_pointer = [] { return Pointer{QApplication::mouseButtons(), QApplication::widgetAt(QCursor::pos())}; };

    connect(m_reAuthorise, &QPushButton::clicked, this, &MoreMenu::reAuthoriseClicked);
    connect(m_quickMemo, &QPushButton::clicked, this, &MoreMenu::quickMemoClicked);
    connect(m_help, &QPushButton::clicked, this, [this] {
        // Closing first hides the menu and stops the watch before the signal's receivers run.
        close();
        emit helpClicked();
    });
}

void MoreMenu::popUp(int left, int top)
{
    // Opening it twice neither moves nor restarts it.
    if (isVisible())
        return;
    move(left, top);
    show();
    raise();
    m_timer->start();
}

void MoreMenu::close()
{
    m_timer->stop();
    hide();
}

bool MoreMenu::watching() const
{
    return m_timer->isActive();
}

void MoreMenu::setSignInLines(const QStringList &lines)
{
    for (int i = 0; i < 3; ++i)
        m_lines[i]->setText(lines.value(i));
}

QStringList MoreMenu::signInLines() const
{
    return {m_lines[0]->text(), m_lines[1]->text(), m_lines[2]->text()};
}

void MoreMenu::setPointerSource(std::function<Pointer()> source)
{
    m_pointer = std::move(source);
}

void MoreMenu::watch()
{
    const Pointer now = m_pointer();
    // Only the left and right buttons count; the middle button alone never hides the menu.
    const bool down = (now.buttons & (Qt::LeftButton | Qt::RightButton)) != 0;
    PointerOver over = PointerOver::Elsewhere;
    if (now.over == this)
        over = PointerOver::Menu;
    else if (now.over && now.over->parentWidget() == this)
        over = PointerOver::MenuChild;
    if (MenuWatchHides(down, over))
        close();
}

void MoreMenu::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(190, 190, 190));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // The frame around the sign-in block, and a rule between the quick-memo and help buttons.
    p.drawRect(QRect(6, 12, 188, 98));
    p.drawLine(6, 140, 194, 140);
}

} // namespace kavro::orders
