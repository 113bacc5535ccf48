#pragma once
// A strip along the bottom of the screen standing in for the task bar: a bare X server
// has no notification area, so its button does what a right click on Kavro's tray icon
// does. The screen strip it takes is left out of the sim desktop's work area, as a task
// bar is.
#include <QRect>
#include <QWidget>

class QPushButton;

namespace kavro::demo {

class ControlWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 40;

    explicit ControlWindow(QWidget *parent = nullptr);

    // Takes the bottom kHeight pixels of `available` (screen pixels); returns the rest.
    QRect placeAtBottom(const QRect &available);
    QPushButton *trayButton() const { return m_tray; }

Q_SIGNALS:
    void trayRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPushButton *m_tray = nullptr;
};

} // namespace kavro::demo
