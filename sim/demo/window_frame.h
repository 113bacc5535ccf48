#pragma once
// The frame the substitute client draws itself (as the real client does with its skin):
// a caption with the title and the window buttons, and a grip in the bottom right corner.
// A self-drawn frame makes a window's geometry its whole outer rectangle, on a desktop
// with a window manager and on a bare X server alike, which is what the window manager
// of the real system reports as a window's rectangle.
#include <QPoint>
#include <QString>
#include <QWidget>

class QToolButton;

namespace kavro::demo {

class CaptionBar : public QWidget {
    Q_OBJECT
public:
    enum Button { Minimize = 1, Maximize = 2, Close = 4 };
    Q_DECLARE_FLAGS(Buttons, Button)

    explicit CaptionBar(Buttons buttons, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const { return m_title; }
    // The maximise button shows "restore" while the window is maximised.
    void setMaximized(bool maximized);
    QToolButton *maximizeButton() const { return m_maximize; }
    QToolButton *closeButton() const { return m_close; }

Q_SIGNALS:
    // The window's top-left corner should go to `topLeft` (screen pixels).
    void dragged(QPoint topLeft);
    void minimizeClicked();
    void maximizeClicked();
    void closeClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QToolButton *m_minimize = nullptr;
    QToolButton *m_maximize = nullptr;
    QToolButton *m_close = nullptr;
    bool m_maximized = false;
    bool m_dragging = false;
    QPoint m_grabOffset; // cursor minus the window's top-left corner
};

class ResizeGrip : public QWidget {
    Q_OBJECT
public:
    explicit ResizeGrip(QWidget *parent = nullptr);

Q_SIGNALS:
    // The window should take this size.
    void resized(QSize size);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_dragging = false;
    QPoint m_start;
    QSize m_startSize;
};

} // namespace kavro::demo

Q_DECLARE_OPERATORS_FOR_FLAGS(kavro::demo::CaptionBar::Buttons)
