/*
 * Builds and drives the action window, a frameless top-level window with a title picture, a close
 * button and a frame that holds a browser. LoadUrl picks the size and browser offsets for the
 * title, centres the window on the primary screen, lays out the children through resizeEvent, then
 * opens the address and shows the window. resizeEvent places the title, close button, frame and
 * browser, and placeBrowser applies the stored offsets. eventFilter turns left-button drags on the
 * title picture into window moves, and press, move and release share m_dragging and m_dragFrom.
 */
#include "orders/panel/form2.h"

#include "browser/browser.h"
#include "orders/panel/pictures.h"
#include "orders/panel_rules.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>

namespace kavro::orders {

Form2::Form2(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      m_title(new QLabel(this)),
      m_close(new QToolButton(this)),
      m_frame(new QWidget(this)),
      m_browser(new browser::Browser(m_frame))
{
    setObjectName(QStringLiteral("Form2"));
    m_title->setObjectName(QStringLiteral("titlePicture"));
    // The drag in eventFilter depends on this filter: without it, presses on the title picture
    // never reach Form2.
    m_title->installEventFilter(this);
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setIcon(iconPicture(IconPicture::Close));
    m_close->setAutoRaise(true);
    m_frame->setObjectName(QStringLiteral("browserFrame"));
    connect(m_close, &QToolButton::clicked, this, &QWidget::close);
    // The page's own scroll bars stay off, at every navigation and every document.
    connect(m_browser, &browser::Browser::navigated, this,
            [this] { m_browser->setBodyAttribute(QStringLiteral("scroll"), QStringLiteral("no")); });
    connect(m_browser, &browser::Browser::documentComplete, this,
            [this] { m_browser->setBodyAttribute(QStringLiteral("scroll"), QStringLiteral("no")); });
    // The default size is 769 by 433 pixels, kept until LoadUrl finds a layout for a title.
    resize(11535 / 15, 6495 / 15);
}

void Form2::LoadUrl(const QString &address, const QString &title)
{
    m_titleText = title;
    setWindowTitle(title);
    // With no layout for the title, the browser offsets and extra size also keep their earlier
    // values, so placeBrowser reuses them.
    if (const auto layout = ActionWindowLayoutFor(title)) {
        m_left = layout->browserLeft;
        m_top = layout->browserTop;
        m_extraWidth = layout->extraWidth;
        m_extraHeight = layout->extraHeight;
        resize(layout->widthTwips / 15, layout->heightTwips / 15);
    }
    // With no primary screen, the window keeps its position. Example: available area 1920x1040 at
    // the origin has centre (959, 519), so a 769x433 window moves to (575, 303).
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    // A hidden widget's resize event is held back until it is shown, so the layout is run directly
    // here. The null event tells resizeEvent to skip the base handler.
    resizeEvent(nullptr);
    m_browser->open(address);
    show();
    raise();
}

void Form2::placeBrowser()
{
    // The browser is placed inside m_frame at the stored offsets, and the extra size lets it be
    // larger than the frame, which clips whatever falls outside.
    m_browser->setGeometry(m_left, m_top, m_frame->width() + m_extraWidth, m_frame->height() + m_extraHeight);
}

void Form2::resizeEvent(QResizeEvent *event)
{
    if (event)
        QWidget::resizeEvent(event);
    m_title->setGeometry(0, 0, width(), kTitleHeight);
    // The title picture is redrawn at every resize because its width follows the window's.
    m_title->setPixmap(actionTitlePicture(width(), m_titleText));
    m_close->setGeometry(width() - 26, 4, 20, 20);
    // The title label spans the full width, so the close button is raised to stay on top of it.
    m_close->raise();
    m_frame->setGeometry(0, kTitleHeight, width(), height() - kTitleHeight);
    placeBrowser();
}

bool Form2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_title) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto *e = static_cast<QMouseEvent *>(event);
            if (e->button() == Qt::LeftButton) {
                m_dragging = true;
                // This is the offset from the window's outer top-left to the cursor. Example: a
                // press at (600, 320) with the window at (575, 303) gives (25, 17), and a move to
                // (700, 400) places the window at (675, 383).
                m_dragFrom = e->globalPosition().toPoint() - frameGeometry().topLeft();
                // The press is consumed, so the label does no handling of its own.
                return true;
            }
        } else if (event->type() == QEvent::MouseMove && m_dragging) {
            move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_dragFrom);
            return true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // Any button release ends the drag. It is not consumed and falls through to the base
            // filter.
            m_dragging = false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kavro::orders
