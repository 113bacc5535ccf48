/*
 * Implements the description view widget, which privately acts as the DescriptionSink of its own
 * DescriptionFlow. The flow therefore writes into the address box, the browser and the sendToChat
 * signal. The constructor builds three tool buttons with tooltips and sets up a
 * third-party-content browser at a fixed zoom. It creates the flow with an empty folder and wires
 * the buttons and the browser's new-window requests to the flow's tasks, which run detached. The
 * view starts hidden; showSnapshot shows and raises it, and closeView hides it again. Layout and
 * the tool bar strip are drawn by hand.
 */
#include "orders/panel/description_view.h"

#include "browser/browser.h"
#include "controls/message_box.h"
#include "controls/tooltip_multiline.h"
#include "orders/description_page.h"
#include "orders/panel/pictures.h"
#include "orders/panel_rules.h"
#include "web/shell.h"

#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

namespace kavro::orders {

namespace {
// Auto-raise buttons draw no frame until the pointer is over them.
QToolButton *toolButton(QWidget *parent, const QString &name, const QIcon &icon)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(icon);
    b->setAutoRaise(true);
    return b;
}
} // namespace

DescriptionView::DescriptionView(PageFetch get, PageFetch server, QWidget *parent)
    : QWidget(parent),
      m_address(new QLineEdit(this)),
      m_open(toolButton(this, QStringLiteral("descriptionOpen"), iconPicture(IconPicture::OpenInBrowser))),
      m_favourite(
          toolButton(this, QStringLiteral("descriptionFavourite"), iconPicture(IconPicture::Message))),
      m_close(toolButton(this, QStringLiteral("descriptionClose"), iconPicture(IconPicture::Close))),
      m_openTip(new controls::MultiLineToolTip(m_open, 300, 10, 10000)),
      m_favouriteTip(new controls::MultiLineToolTip(m_favourite, 300, 10, 10000)),
      m_closeTip(new controls::MultiLineToolTip(m_close, 300, 10, 10000)),
      // Outside markup: no page script, no local files, no windows.
      m_browser(new browser::Browser(this, browser::Browser::Content::ThirdParty))
{
    setObjectName(QStringLiteral("descriptionView"));
    m_address->setObjectName(QStringLiteral("descriptionAddress"));
    m_address->setReadOnly(true);
    m_address->setFrame(false);
    m_address->setStyleSheet(
        QStringLiteral("QLineEdit { color: rgb(128,128,128); background: transparent; }"));
    m_openTip->setText(texts::kOpenItemPageTip.toString());
    m_favouriteTip->setText(texts::kSendFavouriteTip.toString());
    m_closeTip->setText(texts::kCloseDescriptionTip.toString());
    m_browser->setObjectName(QStringLiteral("descriptionBrowser"));
    // The view's zoom instead of a zoom script: the page runs no script at all.
    m_browser->setZoom(kZoom);

    // The folder starts empty, so filePath begins with "/" until setFolder is called; setFolder
    // must come before the first description is written.
    m_flow = std::make_unique<DescriptionFlow>(static_cast<DescriptionSink &>(*this), std::move(get),
                                               std::move(server), QString());
    // The open button hands the address box text, whatever page was last set there, to the system
    // shell.
    connect(m_open, &QToolButton::clicked, this, [this] { web::OpenWithShell(m_address->text()); });
    // The returned task is dropped and runs on by itself; it ends early once the flow is gone.
    connect(m_favourite, &QToolButton::clicked, this, [this] { (void)m_flow->SendFavourite(); });
    connect(m_close, &QToolButton::clicked, this, &DescriptionView::closeView);
    connect(m_browser, &browser::Browser::newWindowRequested, this,
            [this](const QUrl &url) { (void)m_flow->FollowLink(url.toString(QUrl::FullyEncoded)); });
    hide();
}

DescriptionView::~DescriptionView()
{
    // Fetches still waiting end here; their replies reach nothing.
    m_flow.reset();
}

void DescriptionView::setFolder(const QString &folder)
{
    m_flow->setFolder(folder);
}

void DescriptionView::showSnapshot(const QString &snapshotId)
{
    show();
    raise();
    (void)m_flow->ShowSnapshot(snapshotId);
}

void DescriptionView::closeView()
{
    hide();
    // Loading a blank page drops the shown description from the hidden browser; Description.html
    // stays on disk.
    m_browser->open(QStringLiteral("about:blank"));
}

controls::MultiLineToolTip *DescriptionView::toolTipOf(const QWidget *button) const
{
    if (button == m_open)
        return m_openTip;
    if (button == m_favourite)
        return m_favouriteTip;
    if (button == m_close)
        return m_closeTip;
    // Any widget other than the three buttons gets null.
    return nullptr;
}

void DescriptionView::setAddress(const QString &address)
{
    m_address->setText(address);
    // Cursor at 0 keeps the start of a long address visible in the one-line box.
    m_address->setCursorPosition(0);
}

QString DescriptionView::address() const
{
    return m_address->text();
}

void DescriptionView::showDescription(const QByteArray &page)
{
    // The markup is shown without an address of its own, so it reaches no local file;
    // the same bytes are in Description.html.
    ++m_shown;
    // m_shown counts every call, including the fallback that shows the old file after a failed
    // write.
    m_browser->showMarkup(page);
}

void DescriptionView::putInputText(const QString &text)
{
    emit sendToChat(text);
}

void DescriptionView::favouriteError()
{
    // From the event loop, not inside the flow: the box waits for the seller, and the
    // panel may close meanwhile.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // No icon and only an OK button; the title and message come from texts.
            controls::MessageBox::show(this, QMessageBox::NoIcon, texts::kErrorTitle.toString(),
                                       texts::kFavouriteError.toString(), QMessageBox::Ok);
        },
        Qt::QueuedConnection);
}

void DescriptionView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // 3 * 26 + 8 = 86: three 24-pixel buttons at a 26-pixel step plus margin. With a width of 400,
    // the box spans x 6 to 308 (302 wide) and the buttons sit at 314, 340 and 366.
    const int buttons = 3 * 26 + 8;
    m_address->setGeometry(6, 8, width() - buttons - 12, 20);
    m_open->setGeometry(width() - buttons, 5, 24, 24);
    m_favourite->setGeometry(width() - buttons + 26, 5, 24, 24);
    m_close->setGeometry(width() - buttons + 52, 5, 24, 24);
    // kBrowserTop is 540 / 15 = 36. max(0, ...) keeps the browser height from going negative when
    // the view is shorter than the tool bar.
    m_browser->place(QRect(0, kBrowserTop, width(), std::max(0, height() - kBrowserTop)));
}

void DescriptionView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(QRect(0, 0, width(), kBrowserTop), Qt::white);
    p.setPen(QColor(kFrameGrey.r, kFrameGrey.g, kFrameGrey.b));
    // The line at y 35 is the last row of the white tool bar strip, just above the browser.
    p.drawLine(0, kBrowserTop - 1, width(), kBrowserTop - 1);
}

} // namespace kavro::orders
