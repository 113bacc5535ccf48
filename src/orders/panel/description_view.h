#pragma once
// The item description over the order list: a tool bar with the page address (grey, one
// line) and the open, favourites and close buttons, and a browser below it that shows
// third-party markup without scripts at 68 %. A link inside a description asks for a new
// window; none opens, and an item link shows that item's description instead.
#include "orders/panel/description_flow.h"

#include <QWidget>

#include <memory>

class QLineEdit;
class QToolButton;

namespace kavro::browser {
class Browser;
}
namespace kavro::controls {
class MultiLineToolTip;
}

namespace kavro::orders {

class DescriptionView : public QWidget, private DescriptionSink {
    Q_OBJECT
public:
    static constexpr double kZoom = 0.68;
    static constexpr int kBrowserTop = 540 / 15;

    // get and server: as DescriptionFlow's.
    DescriptionView(PageFetch get, PageFetch server, QWidget *parent = nullptr);
    ~DescriptionView() override;

    // The account's data folder (where Description.html goes).
    void setFolder(const QString &folder);
    // An item picture: the view shows and the snapshot's description is fetched.
    void showSnapshot(const QString &snapshotId);
    // The close button: hidden, the browser on a blank page.
    void closeView();

    DescriptionFlow &flow() { return *m_flow; }
    browser::Browser *browser() const { return m_browser; }
    QLineEdit *addressBox() const { return m_address; }
    QToolButton *openButton() const { return m_open; }
    QToolButton *favouriteButton() const { return m_favourite; }
    QToolButton *closeButton() const { return m_close; }
    controls::MultiLineToolTip *toolTipOf(const QWidget *button) const;
    // Descriptions handed to the browser so far.
    int shownCount() const { return m_shown; }

signals:
    // The favourites link for the chat input box.
    void sendToChat(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // DescriptionSink
    void setAddress(const QString &address) override;
    QString address() const override;
    void showDescription(const QByteArray &page) override;
    void putInputText(const QString &text) override;
    void favouriteError() override;

    QLineEdit *m_address;
    QToolButton *m_open, *m_favourite, *m_close;
    controls::MultiLineToolTip *m_openTip, *m_favouriteTip, *m_closeTip;
    browser::Browser *m_browser;
    std::unique_ptr<DescriptionFlow> m_flow;
    int m_shown = 0;
};

} // namespace kavro::orders
