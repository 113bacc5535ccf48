#pragma once
// The sign-in panel, shown over the order panel under the translucent layer: the
// embedded sign-in browser, the notice with the link "使用协议", a status line and a
// close button. What happens in the browser is the order panel's business.
#include "orders/panel/panel_layout.h"

#include <QWidget>

class QLabel;
class QToolButton;

namespace kavro::browser {
class Browser;
}
namespace kavro::controls {
class LinkLabel;
}

namespace kavro::orders {

class SignInPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kInPanelLeft = -30 / 15;

    explicit SignInPanel(QWidget *parent = nullptr);

    browser::Browser *browser() const { return m_browser; }
    void setStatus(const QString &text);
    QString status() const;
    // The browser visibly inside the panel, or far out of sight (it keeps loading).
    void placeBrowserInPanel();
    void moveBrowserOutOfSight();
    bool browserInSight() const;

    QLabel *notice() const { return m_notice; }
    controls::LinkLabel *agreementLink() const { return m_agreement; }
    QToolButton *closeButton() const { return m_close; }

signals:
    void closeClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    SignInLayout partsLayout() const;
    void showAgreement();

    browser::Browser *m_browser;
    QLabel *m_notice;
    QLabel *m_see;
    controls::LinkLabel *m_agreement;
    QLabel *m_status;
    QToolButton *m_close;
    bool m_inSight = false;
};

} // namespace kavro::orders
