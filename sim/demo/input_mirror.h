#pragma once
// What the seller does with keyboard and mouse anywhere in this process, mirrored into
// the sim desktop's key, cursor and foreground state, so that whatever asks the desktop
// (the tray pop-up's auto-hide, the typing aid's keyboard watch) sees it as on Windows.
// Install it on the application: qApp->installEventFilter(&mirror).
#include "imclient/im_client.h"
#include "platform/types.h"

#include <QObject>
#include <QSet>

class QWidget;

namespace kavro::demo {

class InputMirror : public QObject {
    Q_OBJECT
public:
    explicit InputMirror(sim::ImClient &client, QObject *parent = nullptr);

    // The sim window a top-level widget stands for; activating the widget makes that
    // window the foreground window. Widgets without one stand for some other program's
    // window (our own, for the sim), so activating them leaves the foreground empty.
    static void setSimWindow(QWidget *topLevel, platform::Hwnd window);
    static platform::Hwnd simWindow(const QWidget *topLevel);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setKey(int virtualKey, bool down);
    void setButtons(Qt::MouseButtons buttons);
    void setCursor(QPoint global);
    void setForeground(platform::Hwnd window);
    void releaseAll();

    sim::ImClient &m_client;
    // Keys we put down, so they can be let go when the application loses the keyboard
    // and their release never reaches us.
    QSet<int> m_held;
};

} // namespace kavro::demo
