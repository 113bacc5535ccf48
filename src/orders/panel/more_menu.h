#pragma once
// The "more" menu: the sign-in frame "登录授权" with the shop type, the seller and the id
// and the button "重新授权"; "快捷备忘"; "帮助中心". A watch timer (30 ms) hides it once a
// mouse button is down over any window other than the menu and its direct children.
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;

namespace kavro::orders {

class MoreMenu : public QWidget {
    Q_OBJECT
public:
    explicit MoreMenu(QWidget *parent = nullptr);

    // Shows the menu at left (pixels) below the tool bar, unless it is already visible;
    // starts the watch.
    void popUp(int left, int top);
    // Hides the menu and stops the watch.
    void close();
    bool watching() const;
    // The frame's three lines.
    void setSignInLines(const QStringList &lines);
    QStringList signInLines() const;

    QPushButton *reAuthoriseButton() const { return m_reAuthorise; }
    QPushButton *quickMemoButton() const { return m_quickMemo; }
    QPushButton *helpButton() const { return m_help; }

    // What the watch reads: the mouse buttons down and the widget under the pointer.
    // Tests replace it; by default the application's real pointer state.
    struct Pointer {
        Qt::MouseButtons buttons;
        QWidget *over = nullptr;
    };
    void setPointerSource(std::function<Pointer()> source);

signals:
    void reAuthoriseClicked();
    void quickMemoClicked();
    void helpClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void watch();

    QLabel *m_frameTitle;
    QLabel *m_lines[3];
    QPushButton *m_reAuthorise, *m_quickMemo, *m_help;
    QTimer *m_timer;
    std::function<Pointer()> m_pointer;
};

} // namespace kavro::orders
