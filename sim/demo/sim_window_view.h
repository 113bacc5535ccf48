#pragma once
// A top-level window of the substitute client drawn from its sim window: the title, the
// rectangle and the maximised and enabled states come from the model; moving or sizing
// the Qt window (by its own frame, by a window manager, by a program) goes back to it.
#include "demo/geometry_sync.h"
#include "demo/window_frame.h"
#include "imclient/im_client.h"
#include "platform/types.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class QVBoxLayout;

namespace kavro::demo {

class SimWindowView : public QWidget {
    Q_OBJECT
public:
    SimWindowView(sim::ImClient &client, platform::Hwnd window, CaptionBar::Buttons buttons,
                  QWidget *parent = nullptr);

    platform::Hwnd simWindow() const { return m_window; }
    CaptionBar *caption() const { return m_caption; }
    // Takes everything shown from the model; cheap when nothing changed.
    virtual void refresh();

protected:
    sim::ImClient &client() const { return m_client; }
    // Where subclasses put their content, below the caption.
    QVBoxLayout *body() const { return m_body; }
    bool modelMaximized() const;
    // The seller moved or sized the window: tell the model.
    virtual void setModelRect(const QRect &rect);
    // The seller asked to maximise or restore.
    virtual void setModelMaximized(bool maximized);

    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QRect modelRect() const;
    QRect windowGeometry() const;
    void checkWindowGeometry();

    sim::ImClient &m_client;
    platform::Hwnd m_window;
    CaptionBar *m_caption = nullptr;
    QVBoxLayout *m_body = nullptr;
    ResizeGrip *m_grip = nullptr;
    GeometrySync m_sync;
    QElapsedTimer m_clock;
    QTimer m_check;   // after the window system's answer
    QTimer m_recheck; // after outstanding requests expired
};

} // namespace kavro::demo
