/*
 * Watches every event passing through the application and turns key presses, mouse position and
 * buttons, window activation and loss of application focus into calls on the sim client. Each
 * write is compared with the desktop's current state first and is skipped when nothing changes.
 * Top-level widgets carry their sim window in a dynamic property, which activation reads. The
 * filter only observes and never consumes an event.
 */
#include "demo/input_mirror.h"

#include "demo/key_mapping.h"
#include "platform/virtual_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace kavro::demo {

namespace {

constexpr const char *kSimWindowProperty = "kavroSimWindow";

} // namespace

InputMirror::InputMirror(sim::ImClient &client, QObject *parent)
    : QObject(parent)
    , m_client(client)
{
}

void InputMirror::setSimWindow(QWidget *topLevel, platform::Hwnd window)
{
    topLevel->setProperty(kSimWindowProperty, QVariant::fromValue<quint32>(window));
}

platform::Hwnd InputMirror::simWindow(const QWidget *topLevel)
{
    // A null widget, or one never given the property, yields 0.
    return topLevel ? topLevel->property(kSimWindowProperty).value<quint32>() : 0;
}

bool InputMirror::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // An auto-repeated key is still held: its synthetic releases change nothing.
        if (!key->isAutoRepeat()) {
            // Keys with no virtual-key code (0) are not mirrored.
            if (const int code = VirtualKeyFromQt(key->key()))
                setKey(code, event->type() == QEvent::KeyPress);
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        setCursor(mouse->globalPosition().toPoint());
        // buttons() is the state after the event: a left press includes LeftButton, and its
        // release no longer does.
        setButtons(mouse->buttons());
        break;
    }
    case QEvent::WindowActivate:
        // A widget without a sim window gives 0, which clears the foreground.
        if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->isWindow())
            setForeground(simWindow(widget));
        break;
    case QEvent::ApplicationStateChange:
        // Another program took the keyboard: keys held now are released there.
        if (static_cast<QApplicationStateChangeEvent *>(event)->applicationState() != Qt::ApplicationActive) {
            releaseAll();
            setForeground(0);
        }
        break;
    default:
        break;
    }
    // The base filter returns false, so every event still reaches its receiver.
    return QObject::eventFilter(watched, event);
}

void InputMirror::setKey(int virtualKey, bool down)
{
    // The held set follows every call, even when the desktop already agrees, so releaseAll knows
    // every key the mirror pressed.
    if (down)
        m_held.insert(virtualKey);
    else
        m_held.remove(virtualKey);
    // Every event reaches the filter once per receiver (window, widget, parents): write
    // only changes so the desktop does not tell its observers the same thing again.
    if (m_client.desktop().isKeyDown(virtualKey) == down)
        return;
    if (down)
        m_client.pressKey(virtualKey);
    else
        m_client.releaseKey(virtualKey);
}

void InputMirror::setButtons(Qt::MouseButtons buttons)
{
    setKey(platform::vk::LButton, buttons.testFlag(Qt::LeftButton));
    setKey(platform::vk::RButton, buttons.testFlag(Qt::RightButton));
    // This runs on every mouse event for all three buttons; setKey drops the unchanged ones, so a
    // plain move writes no key state.
    setKey(platform::vk::MButton, buttons.testFlag(Qt::MiddleButton));
}

void InputMirror::setCursor(QPoint global)
{
    const platform::Point p{global.x(), global.y()};
    if (m_client.desktop().cursorPos() != p)
        m_client.setCursorPos(p.x, p.y);
}

void InputMirror::setForeground(platform::Hwnd window)
{
    if (m_client.desktop().foregroundWindow() != window)
        m_client.setForeground(window);
}

void InputMirror::releaseAll()
{
    // A copy is iterated because setKey removes each key from m_held.
    const QSet<int> held = m_held;
    for (const int key : held)
        setKey(key, false);
}

} // namespace kavro::demo
