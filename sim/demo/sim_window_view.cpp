#include "demo/sim_window_view.h"

#include "demo/input_mirror.h"
#include "web/codepage.h"

#include <QEvent>
#include <QGridLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace kavro::demo {

SimWindowView::SimWindowView(sim::ImClient &client, platform::Hwnd window, CaptionBar::Buttons buttons,
                             QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_client(client)
    , m_window(window)
{
    m_clock.start();
    InputMirror::setSimWindow(this, window);
    setMinimumSize(240, 160);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1); // room for the border
    outer->setSpacing(0);
    m_caption = new CaptionBar(buttons, this);
    outer->addWidget(m_caption);
    auto *content = new QWidget(this);
    auto *grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(6, 6, 6, 6);
    grid->addLayout(m_body, 0, 0);
    m_grip = new ResizeGrip(content);
    grid->addWidget(m_grip, 0, 0, Qt::AlignRight | Qt::AlignBottom);
    outer->addWidget(content, 1);

    connect(m_caption, &CaptionBar::dragged, this, [this](QPoint topLeft) {
        // A maximised window does not move by its caption.
        if (!modelMaximized())
            setModelRect(QRect(topLeft, size()));
    });
    connect(m_grip, &ResizeGrip::resized, this, [this](QSize size) {
        if (!modelMaximized())
            setModelRect(QRect(geometry().topLeft(), size));
    });
    connect(m_caption, &CaptionBar::maximizeClicked, this, [this] { setModelMaximized(!modelMaximized()); });

    // Later, so that the move and the resize of one answer are both applied.
    m_check.setSingleShot(true);
    m_check.setInterval(0);
    connect(&m_check, &QTimer::timeout, this, &SimWindowView::checkWindowGeometry);
    m_recheck.setSingleShot(true);
    m_recheck.setInterval(int(GeometrySync::kRequestLifetimeMs) + 50);
    connect(&m_recheck, &QTimer::timeout, this, &SimWindowView::checkWindowGeometry);
}

void SimWindowView::refresh()
{
    const platform::SimWindow *w = m_client.desktop().window(m_window);
    if (!w)
        return;
    const QString title = web::FromAnsi(QByteArray(w->title.data(), static_cast<qsizetype>(w->title.size())));
    if (windowTitle() != title) {
        setWindowTitle(title);
        m_caption->setTitle(title);
    }
    m_caption->setMaximized(w->maximized);
    setEnabled(w->enabled);
    const QRect model = modelRect();
    if (!isVisible() || !windowHandle()) {
        // Nothing reaches the window system before the window is shown; showing it
        // takes this geometry.
        m_sync.reset(model);
        if (geometry() != model)
            setGeometry(model);
    } else if (m_sync.modelChanged(model, windowGeometry(), m_clock.elapsed())) {
        setGeometry(model);
    }
}

bool SimWindowView::modelMaximized() const
{
    return m_client.desktop().isMaximized(m_window);
}

void SimWindowView::setModelRect(const QRect &rect)
{
    m_client.desktop().setRect(m_window, platform::Rect::fromGeometry(rect.x(), rect.y(), rect.width(), rect.height()));
}

void SimWindowView::setModelMaximized(bool maximized)
{
    m_client.desktop().setMaximized(m_window, maximized);
}

QRect SimWindowView::modelRect() const
{
    const std::optional<platform::Rect> r = m_client.desktop().windowRect(m_window);
    return r ? QRect(r->left, r->top, r->width(), r->height()) : geometry();
}

bool SimWindowView::event(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange)
        m_caption->update();
    if (event->type() == QEvent::WindowStateChange && isMaximized()) {
        // Maximised from outside (a window manager): the model maximises, and the
        // window shows that as it shows every model geometry, so the two never compete.
        if (!modelMaximized())
            setModelMaximized(true);
        QTimer::singleShot(0, this, [this] { setWindowState(windowState() & ~Qt::WindowMaximized); });
    }
    return QWidget::event(event);
}

bool SimWindowView::eventFilter(QObject *watched, QEvent *event)
{
    // The native window's move and resize events are the window system's reports of
    // where the window is; the widget's own also repeat our requests at once.
    if (watched == windowHandle() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        m_check.start();
    return QWidget::eventFilter(watched, event);
}

QRect SimWindowView::windowGeometry() const
{
    return windowHandle() ? windowHandle()->geometry() : geometry();
}

void SimWindowView::checkWindowGeometry()
{
    if (!m_client.desktop().isWindow(m_window))
        return;
    if (modelMaximized() || isMaximized()) {
        // A maximised window is not moved: it goes back to where the model maximised it.
        m_sync.forget();
        refresh();
        return;
    }
    const std::optional<QRect> moved = m_sync.windowChanged(windowGeometry(), m_clock.elapsed());
    if (moved)
        setModelRect(*moved);
    else if (m_sync.waiting())
        // A request the window system never answers expires; look again then.
        m_recheck.start();
}

void SimWindowView::showEvent(QShowEvent *event)
{
    // Content added by subclasses came later and would cover the grip.
    m_grip->raise();
    if (windowHandle())
        windowHandle()->installEventFilter(this);
    QWidget::showEvent(event);
}

void SimWindowView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xe8, 0xf0, 0xfa));
    p.setPen(QColor(0x2a, 0x5e, 0x9e));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace kavro::demo
