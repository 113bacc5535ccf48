/*
 * Draws a self-made window frame: a caption bar that paints a gradient and a bold title and holds
 * optional minimize, maximize and close buttons whose icons are drawn in code, plus a corner grip.
 * Neither widget moves or resizes the window itself. The caption turns a left-button drag into
 * dragged(topLeft) and the grip turns one into resized(size), so the owner must connect those
 * signals and apply them. Button clicks and a left double-click are only re-emitted as signals.
 * The owner must call setMaximized to swap the maximize glyph for the restore one.
 */
#include "demo/window_frame.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include <algorithm>

namespace kavro::demo {

using namespace Qt::StringLiterals;

namespace {

constexpr int kCaptionHeight = 28;
// Side of the square glyph pixmap in pixels; every coordinate drawn in GlyphIcon falls within
// 0..11.
constexpr int kGlyph = 12;

enum class Glyph { Minimize, Maximize, Restore, Close };

// Drawn rather than taken from a font, which may lack these symbols.
QIcon GlyphIcon(Glyph glyph)
{
    QPixmap pixmap(kGlyph, kGlyph);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // Only the close cross, made of diagonals, is antialiased; the other glyphs use horizontal and
    // vertical lines only.
    p.setRenderHint(QPainter::Antialiasing, glyph == Glyph::Close);
    p.setPen(QPen(Qt::white, 1.5));
    switch (glyph) {
    case Glyph::Minimize:
        p.drawLine(2, 9, 10, 9);
        break;
    case Glyph::Maximize:
        p.drawRect(1, 1, 10, 10);
        // A second line one pixel below the top edge thickens the box's top into a title stripe.
        p.drawLine(1, 2, 11, 2);
        break;
    case Glyph::Restore:
        // Restore is a smaller front box at the lower left plus the top and right edges of a box
        // behind it, offset up and right.
        p.drawRect(1, 4, 7, 7);
        p.drawLine(4, 1, 11, 1);
        p.drawLine(11, 1, 11, 8);
        break;
    case Glyph::Close:
        p.drawLine(2, 2, 10, 10);
        p.drawLine(10, 2, 2, 10);
        break;
    }
    return QIcon(pixmap);
}

// One flat caption button: NoFocus keeps clicks from taking keyboard focus, and the fixed 26x22
// size fits inside the 28-pixel caption.
QToolButton *CaptionButton(QWidget *parent, Glyph glyph, const QString &name, const QString &tip)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setIcon(GlyphIcon(glyph));
    button->setAutoRaise(true);
    button->setFixedSize(26, 22);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(u"QToolButton { border: none; border-radius: 2px; }"
                          u"QToolButton:hover { background: rgba(255, 255, 255, 60); }"_s);
    return button;
}

} // namespace

// Buttons are created only for the flags set, in the order minimize, maximize, close, after the
// stretch; a missing one leaves its pointer null, which setMaximized, mouseDoubleClickEvent and
// paintEvent check.
CaptionBar::CaptionBar(Buttons buttons, QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(kCaptionHeight);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 4, 0);
    layout->setSpacing(2);
    layout->addStretch(1); // the title is painted there
    if (buttons.testFlag(Minimize)) {
        m_minimize = CaptionButton(this, Glyph::Minimize, u"minimizeButton"_s, u"最小化"_s);
        connect(m_minimize, &QToolButton::clicked, this, &CaptionBar::minimizeClicked);
        layout->addWidget(m_minimize);
    }
    if (buttons.testFlag(Maximize)) {
        m_maximize = CaptionButton(this, Glyph::Maximize, u"maximizeButton"_s, u"最大化"_s);
        connect(m_maximize, &QToolButton::clicked, this, &CaptionBar::maximizeClicked);
        layout->addWidget(m_maximize);
    }
    if (buttons.testFlag(Close)) {
        m_close = CaptionButton(this, Glyph::Close, u"closeButton"_s, u"关闭"_s);
        connect(m_close, &QToolButton::clicked, this, &CaptionBar::closeClicked);
        layout->addWidget(m_close);
    }
}

void CaptionBar::setTitle(const QString &title)
{
    m_title = title;
    update();
}

void CaptionBar::setMaximized(bool maximized)
{
    // Nothing happens when the state is unchanged or there is no maximize button, so m_maximized
    // stays false without that button.
    if (m_maximized == maximized || !m_maximize)
        return;
    m_maximized = maximized;
    m_maximize->setIcon(GlyphIcon(maximized ? Glyph::Restore : Glyph::Maximize));
    m_maximize->setToolTip(maximized ? u"还原"_s : u"最大化"_s);
}

void CaptionBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    // The window moves with the cursor instead of snapping its corner to it. Example: cursor (300,
    // 120) on a window at (250, 100) gives (50, 20); moving to (400, 150) then emits (350, 130).
    m_grabOffset = event->globalPosition().toPoint() - window()->geometry().topLeft();
}

void CaptionBar::mouseMoveEvent(QMouseEvent *event)
{
    // Moves without a prior left press are ignored; any button's release ends the drag.
    if (m_dragging)
        Q_EMIT dragged(event->globalPosition().toPoint() - m_grabOffset);
}

void CaptionBar::mouseReleaseEvent(QMouseEvent *)
{
    m_dragging = false;
}

void CaptionBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Acts like the maximize button, and only when that button exists.
    if (event->button() == Qt::LeftButton && m_maximize)
        Q_EMIT maximizeClicked();
}

void CaptionBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient gradient(0, 0, 0, height());
    // Inactive windows get a paler gradient; activity is read at paint time, so a change shows
    // once the caption repaints.
    const bool active = window()->isActiveWindow();
    gradient.setColorAt(0, active ? QColor(0x3d, 0x8c, 0xe0) : QColor(0x7f, 0xa6, 0xcf));
    gradient.setColorAt(1, active ? QColor(0x1f, 0x66, 0xb8) : QColor(0x6a, 0x8f, 0xb8));
    p.fillRect(rect(), gradient);

    // Up to the first button, cut with an ellipsis where it does not fit.
    int right = width();
    // The leftmost existing button bounds the title; with no buttons the title may use the full
    // width.
    for (const QToolButton *button : {m_minimize, m_maximize, m_close}) {
        if (button)
            right = std::min(right, button->x());
    }
    QFont font = p.font();
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    // Starts at x=10 like the layout's left margin and stops 6 pixels before the first button,
    // clamped at 0. Example: first button at x=700 gives a width of 684.
    const QRect text(10, 0, std::max(0, right - 16), height());
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(font).elidedText(m_title, Qt::ElideRight, text.width()));
}

ResizeGrip::ResizeGrip(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(14, 14);
    setCursor(Qt::SizeFDiagCursor);
}

void ResizeGrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    // The press point and the size at press are kept, so each move derives the size from the total
    // cursor travel rather than summing per-move deltas.
    m_start = event->globalPosition().toPoint();
    m_startSize = window()->size();
}

void ResizeGrip::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    const QPoint delta = event->globalPosition().toPoint() - m_start;
    // Clamped per component to the window's minimum. Example: start 400x300, travel (-500, 20),
    // minimum 200x150 gives -100x320, which expands to 200x320.
    const QSize size = (m_startSize + QSize(delta.x(), delta.y())).expandedTo(window()->minimumSize());
    Q_EMIT resized(size);
}

void ResizeGrip::mouseReleaseEvent(QMouseEvent *)
{
    m_dragging = false;
}

void ResizeGrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QColor(0x8a, 0x9b, 0xb0));
    // Three strokes from the right edge to the bottom edge at offsets 4, 8 and 12; at the fixed
    // 14x14 size the third is a single point.
    for (int i = 0; i < 3; ++i) {
        const int o = 4 + 4 * i;
        p.drawLine(width() - 2, o, o, height() - 2);
    }
}

} // namespace kavro::demo
