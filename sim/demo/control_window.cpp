/*
 * Draws the dark strip that stands in for a task bar and turns its button's click into
 * trayRequested. placeAtBottom sizes the strip and gives the remaining area back to the caller.
 */
#include "demo/control_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace kavro::demo {

using namespace Qt::StringLiterals;

// A frameless window that stays on top of the sim windows.
ControlWindow::ControlWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(u"controlWindow"_s);
    setWindowTitle(u"Kavro 演示"_s);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 4, 12, 4);
    auto *label = new QLabel(u"Kavro 演示 · 替身阿里旺旺卖家版（两个帐号已登录）"_s, this);
    label->setStyleSheet(u"color: #e8eef5;"_s);
    layout->addWidget(label, 1);
    m_tray = new QPushButton(u"打开Kavro托盘菜单"_s, this);
    m_tray->setObjectName(u"trayButton"_s);
    m_tray->setFixedHeight(28);
    layout->addWidget(m_tray);
    connect(m_tray, &QPushButton::clicked, this, &ControlWindow::trayRequested);
}

QRect ControlWindow::placeAtBottom(const QRect &available)
{
    // bottom() is the last row inside the rectangle. For 0,0 1920x1080 the strip goes at y = 1079
    // + 1 - 40 = 1040, and the rest is 1040 pixels high.
    setGeometry(available.left(), available.bottom() + 1 - kHeight, available.width(), kHeight);
    return available.adjusted(0, 0, 0, -kHeight);
}

void ControlWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A flat fill with a lighter line along the top edge.
    p.fillRect(rect(), QColor(0x23, 0x2f, 0x3e));
    p.setPen(QColor(0x4a, 0x5d, 0x74));
    p.drawLine(0, 0, width(), 0);
}

} // namespace kavro::demo
