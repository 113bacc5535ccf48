#pragma once
// The action window: a borderless window of its own, centred on the screen and not
// modal, showing one of the marketplace's action pages (change price, extend receipt
// time, close the trade, change the delivery address) in a silent browser. Moved by
// dragging its title picture, closed with its close button.
#include <QWidget>

class QLabel;
class QToolButton;

namespace kavro::browser {
class Browser;
}

namespace kavro::orders {

class Form2 : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTitleHeight = 28;

    explicit Form2(QWidget *parent = nullptr);

    // Sets the title, sizes the window by it, opens address and shows the window. A title
    // that names no action page keeps the last size.
    void LoadUrl(const QString &address, const QString &title);

    browser::Browser *browser() const { return m_browser; }
    QWidget *frame() const { return m_frame; }
    QLabel *titlePicture() const { return m_title; }
    QToolButton *closeButton() const { return m_close; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeBrowser();

    QLabel *m_title;
    QToolButton *m_close;
    QWidget *m_frame;
    browser::Browser *m_browser;
    QString m_titleText;
    int m_left = 0, m_top = 0, m_extraWidth = 0, m_extraHeight = 0;
    QPoint m_dragFrom;
    bool m_dragging = false;
};

} // namespace kavro::orders
