/*
 * Implements the order panel window: eight tool buttons, a search box, the order list, a hidden
 * advanced search panel, the more menu, and a sign-in panel under a translucent overlay. Form1 is
 * the sink of an OrderListFlow and the performer of a SignInRunner, and both share m_state and the
 * one fetch function. Each query button, search or order view request builds a sold-items address
 * and passes it to runList, which starts a detached list task. Sign-in works as plans handed to
 * the runner on Start, on re-authorisation and on each completed sign-in document. Order views
 * made by the list are wired to chat, memo, action, logistics and description signals.
 */
#include "orders/panel/form1.h"

#include "bridge/input_box.h"
#include "browser/background_browser.h"
#include "browser/browser.h"
#include "controls/message_box.h"
#include "controls/tooltip_multiline.h"
#include "controls/translucent_overlay.h"
#include "orders/order_texts.h"
#include "orders/order_urls.h"
#include "orders/panel/advanced_search.h"
#include "orders/panel/form2.h"
#include "orders/panel/more_menu.h"
#include "orders/panel/order_list_area.h"
#include "orders/panel/order_popups.h"
#include "orders/panel/order_view.h"
#include "orders/panel/picture_loader.h"
#include "orders/panel/pictures.h"
#include "orders/panel/search_box.h"
#include "orders/panel/sign_in_panel.h"
#include "orders/panel_rules.h"
#include "web/http.h"
#include "web/settings.h"
#include "web/shell.h"

#include <QPainter>
#include <QToolButton>

namespace kavro::orders {

namespace {

// Wraps web::HttpGet as a PageFetch, passing every argument on unchanged.
PageFetch httpGet()
{
    return [](QString address, QString host, QString referer, qint64 cap) {
        return web::HttpGet(std::move(address), std::move(host), std::move(referer), cap);
    };
}

struct ToolEntry {
    ToolPicture picture;
    QStringView tip;
};
// Order matters: entry i becomes m_toolButtons[i]. The connects below and resizeEvent address
// buttons by index: 0 to 4 are the list queries, 5 the current customer, 6 advanced search and 7
// the more menu.
constexpr ToolEntry kTools[] = {
    {ToolPicture::Recent, u"已卖出的宝贝"}, {ToolPicture::NotPaid, u"拍下未付款"},
    {ToolPicture::Closed, u"已关闭订单"},   {ToolPicture::InTransit, u"物流运送途中"},
    {ToolPicture::Refunding, u"退款中的"},  {ToolPicture::CurrentCustomer, u"当前旺旺接入客户订单"},
    {ToolPicture::Advanced, u"高级搜索"},   {ToolPicture::More, u"更多"},
};
// A 30-pixel step with 26-pixel buttons leaves 4 pixels between buttons.
constexpr int kToolSize = 26;
constexpr int kToolStep = 30;
constexpr int kAdvancedHeight = 112;

} // namespace

Form1::Form1(QWidget *parent, PageFetch fetch)
    : QWidget(parent),
      m_fetch(fetch ? fetch : httpGet()),
      m_search(new SearchBox(this)),
      m_pictures(new PictureLoader(this)),
      m_list(new OrderListArea(m_pictures, this)),
      m_advanced(new AdvancedSearch(this)),
      m_more(new MoreMenu(this)),
      m_overlay(new controls::TranslucentOverlay(this)),
      m_signIn(new SignInPanel(this))
{
    setObjectName(QStringLiteral("Form1"));
    // The flow and the runner get the same m_state, which SoldItemsByStatus and SoldItemsAdvanced
    // also read when building addresses.
    m_flow = std::make_unique<OrderListFlow>(m_state, static_cast<OrderListSink &>(*this), m_fetch);
    m_runner = std::make_unique<SignInRunner>(m_state, static_cast<SignInPerformer &>(*this), m_fetch);

    for (const ToolEntry &t : kTools) {
        auto *b = new QToolButton(this);
        // The object name is the tip text, and toolButton(tip) finds buttons by it.
        b->setObjectName(t.tip.toString());
        b->setIcon(toolPicture(t.picture));
        b->setIconSize(QSize(24, 24));
        b->setAutoRaise(true);
        m_toolButtons.append(b);
        m_toolTips.append(new controls::MultiLineToolTip(b, 300, 10, 10000));
        m_toolTips.last()->setText(t.tip.toString());
    }
    connect(m_toolButtons[0], &QToolButton::clicked, this, [this] { runList(SoldItemsRecent()); });
    connect(m_toolButtons[1], &QToolButton::clicked, this, [this] { runList(SoldItemsNotPaid()); });
    connect(m_toolButtons[2], &QToolButton::clicked, this,
            [this] { runList(SoldItemsByStatus(m_state, QStringLiteral("DROP"))); });
    connect(m_toolButtons[3], &QToolButton::clicked, this,
            [this] { runList(SoldItemsByStatus(m_state, QStringLiteral("SEND"))); });
    connect(m_toolButtons[4], &QToolButton::clicked, this,
            [this] { runList(SoldItemsByStatus(m_state, QStringLiteral("REFUNDING"))); });
    connect(m_toolButtons[5], &QToolButton::clicked, this, &Form1::searchCurrentCustomer);
    connect(m_toolButtons[6], &QToolButton::clicked, this, &Form1::toggleAdvancedSearch);
    connect(m_toolButtons[7], &QToolButton::clicked, this,
            [this] { m_more->popUp(kMoreMenuLeftTwips / 15, kToolBarLine); });

    connect(m_search, &SearchBox::searchRequested, this,
            [this](const QString &text) { runList(SoldItemsByBuyer(text)); });
    m_advanced->hide();
    connect(m_advanced, &AdvancedSearch::searchRequested, this,
            [this](const QString &title, const QString &nick, const QString &orderId, const QString &status,
                   const QString &comment, const QString &complaint) {
                runList(SoldItemsAdvanced(m_state, title, nick, orderId, status, comment, complaint));
            });
    connect(m_list, &OrderListArea::viewMade, this, &Form1::connectView);

    connect(m_more, &MoreMenu::reAuthoriseClicked, this, &Form1::reAuthorise);
    connect(m_more, &MoreMenu::quickMemoClicked, this, &Form1::quickMemoRequested);
    connect(m_more, &MoreMenu::helpClicked, this,
            [] { web::OpenWithShell(web::setting(web::keys::HelpPage)); });

    connect(m_signIn, &SignInPanel::closeClicked, this, &Form1::hidePopUps);
    browser::Browser *b = m_signIn->browser();
    connect(b, &browser::Browser::navigated, this, [this](const QUrl &url) {
        // MoveOutOfSightOnNavigate decides from each navigated address whether the sign-in browser
        // is moved away.
        if (MoveOutOfSightOnNavigate(url.toString()))
            m_signIn->moveBrowserOutOfSight();
    });
    connect(b, &browser::Browser::documentComplete, this,
            [this](const QUrl &url) { (void)signInDocumentComplete(url); });
    m_overlay->hide();
    m_popups = new OrderPopups(*this, m_fetch);
    // A given fetch (a stand-in) also answers the cookie-less requests.
    if (fetch)
        m_popups->setServerFetch(fetch);
    // The width comes from the twips constant over 15; 600 is only the starting height.
    resize(kOrderViewWidthTwips / 15, 600);
}

Form1::~Form1()
{
    // Lists and sign-in steps still waiting for a reply end here; their replies reach
    // nothing of this window.
    m_flow.reset();
    m_runner.reset();
    // m_form2 is made with no parent, so the panel deletes it itself; if no action window was ever
    // made the pointer is null and nothing happens.
    delete m_form2.data();
}

void Form1::Start(const QString &userName, platform::Hwnd chatWindow, platform::Hwnd inputBox)
{
    m_userName = userName;
    setChatWindow(chatWindow, inputBox);
    // The popups learn the user name before the first sign-in plan runs.
    m_popups->start(userName);
    // The sign-in panel stays hidden: with a signed-in state the page leads on to the
    // sold-items page and the handling completes unseen.
    runPlan(StartSignIn(m_state));
}

void Form1::setChatWindow(platform::Hwnd chatWindow, platform::Hwnd inputBox)
{
    m_chatWindow = chatWindow;
    m_inputBox = inputBox;
}

QToolButton *Form1::toolButton(const QString &tip) const
{
    for (QToolButton *b : m_toolButtons)
        if (b->objectName() == tip)
            return b;
    return nullptr;
}

controls::MultiLineToolTip *Form1::toolTipOf(const QWidget *button) const
{
    const qsizetype i =
        m_toolButtons.indexOf(const_cast<QToolButton *>(qobject_cast<const QToolButton *>(button)));
    // m_toolTips was filled in step with m_toolButtons, so index i matches in both lists.
    return i < 0 ? nullptr : m_toolTips.at(i);
}

QCoro::Task<> Form1::GetOrderList(const QString &address)
{
    // Unlike runList, the task is returned, so a caller can await the list.
    return m_flow->GetOrderList(address);
}

void Form1::runList(const QString &address)
{
    // The task runs on by itself; a later list or the panel's end stops it.
    (void)m_flow->GetOrderList(address);
}

void Form1::GetMaijiadingdan(const QString &nick)
{
    // The nick is also put into the search box so the box shows what is listed.
    m_search->setText(nick);
    runList(SoldItemsByBuyer(nick));
}

void Form1::searchCurrentCustomer()
{
    // The nick comes from the chat window through m_sdk. The list then uses the box's text, so
    // both show the same nick.
    m_search->setText(m_sdk.GetUserName(m_chatWindow));
    runList(SoldItemsByBuyer(m_search->text()));
}

void Form1::reAuthorise()
{
    // The list that asked for it (or any still loading) is over.
    m_flow->end();
    runPlan(ReAuthorise(m_state));
}

void Form1::runPlan(SignInPlan plan)
{
    (void)m_runner->run(std::move(plan));
}

QCoro::Task<> Form1::signInDocumentComplete(QUrl url)
{
    // Guarded pointers, because the panel or the sign-in browser can be destroyed while the HTML
    // is awaited; both are checked after the wait.
    QPointer<Form1> self(this);
    QPointer<browser::Browser> b = m_signIn->browser();
    const QString html = co_await b->html();
    if (!self || !b)
        co_return;
    // The document's address, its HTML, the shared state and the user name decide the next sign-in
    // steps.
    runPlan(OnSignInDocumentComplete(url.toString(), html, m_state, m_userName));
}

// --- what the list shows ---

void Form1::listCleared()
{
    m_list->clearForLoading();
}

void Form1::loadingEnded()
{
    m_list->hideLoading();
}

void Form1::noMatch()
{
    m_list->showNoMatch();
}

void Form1::noContent()
{
    // Shown from the event loop, not from inside the list's sequence: the box waits for
    // the seller, and the panel may close meanwhile.
    QMetaObject::invokeMethod(
        this,
        [this] {
            controls::MessageBox::show(this, QMessageBox::NoIcon, QString(), texts::kNoContent.toString());
        },
        Qt::QueuedConnection);
}

void Form1::ordersShown(const QList<Order> &orders)
{
    m_list->setOrders(orders);
}

void Form1::onlineStatusShown(const QList<Order> &orders)
{
    m_list->updateAll(orders);
}

void Form1::detailLoaded(int index, const Order &order)
{
    m_list->updateOrder(index, order);
}

void Form1::connectView(OrderView *view)
{
    connect(view, &OrderView::searchBuyer, this,
            [this](const QString &nick) { runList(SoldItemsByBuyer(nick)); });
    connect(view, &OrderView::openImChat, this, &Form1::openImChat);
    connect(view, &OrderView::openOrder, this,
            [](const QString &num) { web::OpenWithShell(SoldItemsOneOrder(num)); });
    connect(view, &OrderView::actionLink, this, &Form1::actionLink);
    connect(view, &OrderView::sendToChat, this,
            [this](const QString &text) { bridge::PutInputText(m_inputBox, text); });
    connect(view, &OrderView::memoRequested, this, &Form1::memoRequested);
    connect(view, &OrderView::itemPictureClicked, this, &Form1::descriptionRequested);
}

void Form1::openImChat(const QString &nick)
{
    // One hidden browser, reused for every click, rather than a browser per click.
    if (!m_chatLink)
        m_chatLink = new browser::BackgroundBrowser(this);
    // Every chat link navigates the same hidden browser to the chat address for that nick.
    m_chatLink->open(ImChatUrl(nick));
}

void Form1::actionLink(const QString &linkText, const QString &orderNum)
{
    // The effect is chosen from the link text and the order number; None ignores the click.
    const LinkEffect effect = ActionLinkEffect(linkText, orderNum);
    switch (effect.kind) {
    case LinkEffect::ActionWindow:
        // The action window is made on the first action link and reused for later ones.
        if (!m_form2)
            m_form2 = new Form2();
        m_form2->LoadUrl(effect.address, linkText);
        break;
    case LinkEffect::Logistics:
        emit logisticsRequested(orderNum);
        break;
    case LinkEffect::None:
        break;
    }
}

Form2 *Form1::actionWindow() const
{
    return m_form2.data();
}

void Form1::closeActionWindow()
{
    if (m_form2)
        m_form2->close();
}

// --- sign-in steps ---

void Form1::fillUserField(const QString &value)
{
    // Writes the value into the page element with this id.
    m_signIn->browser()->setElementValue(QStringLiteral("TPL_username_1"), value);
}

void Form1::silencePage()
{
    // The context menu and script dialogs are off in every browser of ours already.
    m_signIn->browser()->setBodyAttribute(QStringLiteral("scroll"), QStringLiteral("no"));
}

void Form1::moveOutOfSight()
{
    m_signIn->moveBrowserOutOfSight();
}

void Form1::placeInPanel()
{
    m_signIn->placeBrowserInPanel();
}

void Form1::openAddress(const QString &address)
{
    m_signIn->browser()->open(address);
}

void Form1::setStatus(const QString &text)
{
    m_signIn->setStatus(text);
}

void Form1::showMenuFrame(const QStringList &lines)
{
    m_more->setSignInLines(lines);
}

void Form1::hideSignInPanel()
{
    hidePopUps();
}

void Form1::stopMenuWatch()
{
    m_more->close();
}

void Form1::showSignInPanel()
{
    showOverlay();
    m_signIn->show();
    m_signIn->raise();
}

void Form1::layOut()
{
    // A null event lays out again without calling QWidget's handler, which resizeEvent skips for
    // null.
    resizeEvent(nullptr);
}

// --- panels ---

void Form1::showOverlay()
{
    m_overlay->setGeometry(rect());
    m_overlay->show();
    m_overlay->raise();
}

void Form1::hidePopUps()
{
    m_signIn->hide();
    m_overlay->hide();
    m_list->setFocus(Qt::OtherFocusReason);
}

void Form1::toggleAdvancedSearch()
{
    m_advancedOpen = !m_advancedOpen;
    // Showing the panel and then laying out pushes the list down below it.
    m_advanced->setVisible(m_advancedOpen);
    m_toolButtons[6]->setIcon(
        toolPicture(m_advancedOpen ? ToolPicture::AdvancedOpen : ToolPicture::Advanced));
    resizeEvent(nullptr);
}

void Form1::resizeEvent(QResizeEvent *event)
{
    if (event)
        QWidget::resizeEvent(event);
    // Every layout gives the keyboard focus back to the list.
    m_list->setFocus(Qt::OtherFocusReason);
    for (int i = 0; i < m_toolButtons.size(); ++i) {
        // The five queries and the current customer on the left; advanced and "more"
        // after the search box.
        const int x = i < 6 ? 4 + i * kToolStep : width() - (8 - i) * kToolStep;
        m_toolButtons[i]->setGeometry(x, 4, kToolSize, kToolSize);
    }
    // searchLeft is 4 + 180 + 6 = 190. At width 500 the box is 500 - 60 - 190 - 8 = 242 wide,
    // ending at 432, 8 pixels before the advanced button.
    const int searchLeft = 4 + 6 * kToolStep + 6;
    m_search->setGeometry(searchLeft, 6, width() - 2 * kToolStep - searchLeft - 8, 22);

    int listTop = kListTop;
    if (m_advancedOpen) {
        m_advanced->setGeometry(0, kListTop, width(), kAdvancedHeight);
        // With the panel open, the list starts below it plus the gap converted from twips.
        listTop = kListTop + kAdvancedHeight + kAdvancedSearchGapTwips / 15;
    }
    // While minimized the list keeps its last geometry; max(0, ...) keeps its height from going
    // negative.
    if (!isMinimized())
        m_list->setGeometry(0, listTop, width(), std::max(0, height() - listTop));
    if (m_overlay->isVisible())
        m_overlay->setGeometry(rect());
    // The sign-in panel sits at the left edge, bottom-aligned with the panel.
    m_signIn->setGeometry(0, std::max(0, height() - m_signIn->height()), width(), m_signIn->height());
    // Raising last keeps the more menu above every other child.
    m_more->raise();
}

void Form1::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(kFrameGrey.r, kFrameGrey.g, kFrameGrey.b));
    // The tool bar line is the same y at which the more menu pops up.
    p.drawLine(0, kToolBarLine, width(), kToolBarLine);
}

} // namespace kavro::orders
