// The tour through the order module: signing in to the substitute marketplace in the
// sign-in panel, the current buyer's orders, a delivery address put into the chat, the
// logistics panel with a route, the seller memo editor, and an item's description.
#include "demo/tour_steps.h"

#include "browser/browser.h"
#include "demo/chat_window_view.h"
#include "demo/im_client_view.h"
#include "demo/module_widgets.h"
#include "demo/order_expectations.h"
#include "demo/page_script.h"
#include "demo/tour_actions.h"
#include "host/host.h"
#include "host/main_form.h"
#include "controls/link_label.h"
#include "controls/translucent_overlay.h"
#include "controls/two_state_button.h"
#include "orders/panel/form1.h"
#include "orders/panel/description_view.h"
#include "orders/panel/logistics_panel.h"
#include "orders/panel/memo_editor.h"
#include "orders/panel/more_menu.h"
#include "orders/panel/order_popups.h"
#include "orders/panel/order_list_area.h"
#include "orders/panel/order_view.h"
#include "orders/panel/search_box.h"
#include "orders/panel/sign_in_panel.h"
#include "sim/web/market_server.h"
#include "web/wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QListWidget>
#include <QPointer>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QWebEnginePage>

#include <algorithm>
#include <functional>
#include <optional>

namespace kavro::demo {

using namespace Qt::StringLiterals;

namespace {

// The time limit in milliseconds that every step in this file gives to WaitUntil, PageValue and
// PageText.
constexpr int kStepMs = 15000;
// The sign-in answer counts down three seconds before the panel closes.
constexpr int kSignInMs = 20000;
// The order tab of the workbench.
constexpr int kOrderTab = 1;
// The buyer whose orders the tour lists: one order of each colour, with flags.
constexpr int kBuyer = 0;

// Puts a text in double quotes so that an empty or blank text stays visible in a problem message.
QString Quoted(const QString &text)
{
    return u'"' + text + u'"';
}

// Looks the order panel up in the workbench again on every call instead of keeping a pointer, so
// the lambdas given to WaitUntil see a panel that appears during the wait. Callers treat null as
// no panel.
orders::Form1 *OrderPanel(const TourContext &c)
{
    return FindModuleWidget<orders::Form1>(c.host.workbench(), "kavro::orders::Form1"_L1);
}

// Gives null when there is no panel or no button of that name. OpenSignIn reports the missing
// button; ListOrders clicks without checking, because OpenSignIn already found it.
QToolButton *ToolButton(const orders::Form1 *panel, const QString &tip)
{
    // The tool bar's buttons are named after their tooltips.
    return panel ? panel->findChild<QToolButton *>(tip) : nullptr;
}

// The sign-in panel's status line: its label that is neither the notice nor the link.
QString SignInStatus(const orders::SignInPanel *signIn)
{
    // Finds the status line by its success text rather than by position. An empty result therefore
    // means signing in has not succeeded yet, and SignIn waits on exactly that.
    for (const QLabel *label : signIn->findChildren<QLabel *>()) {
        if (label->text().contains(u"授权成功"_s))
            return label->text();
    }
    return {};
}

// Both the sign-in panel and the dimming overlay must be visible. A null panel gives false, so the
// check can run inside waits before the panel exists.
bool SignInPanelShown(const orders::Form1 *panel)
{
    return panel && panel->signInPanel()->isVisible() && panel->overlay()->isVisible();
}

// The embedded browser's current address as text. The panel must not be null.
QString BrowserAddress(const orders::Form1 *panel)
{
    return panel->signInPanel()->browser()->url().toString();
}

// Taken from the same default shop data the substitute marketplace is built from, with the current
// time, for the shop at kMarketShop.
QString ShopPassword()
{
    return simweb::DefaultShopData(QDateTime::currentDateTime()).shops.at(simweb::kMarketShop).password;
}

// Types the shop's password into the sign-in page and reads it back once the page has
// settled (a page that loads again meanwhile loses it: then it is typed again).
QCoro::Task<bool> TypePassword(browser::Browser *view)
{
    // Named values only around each co_await: temporaries in such a statement are not
    // safe with this compiler.
    const QString password = ShopPassword();
    // Gives the field's value only once the document is complete and the field exists, and an
    // empty string otherwise. A page that is still loading never counts as typed.
    const QString read = u"document.readyState === 'complete' && document.getElementById('TPL_password_1') ? "
                         u"document.getElementById('TPL_password_1').value : ''"_s;
    // Sets the field's value directly when the field exists. The trailing 'ok' is the script's
    // result.
    const QString type = u"var f = document.getElementById('TPL_password_1'); if (f) f.value = '"_s + password
        + u"'; 'ok'"_s;
    // Up to 50 rounds. Each round reads the field; a match is confirmed by a second read, and a
    // mismatch leads to typing. Each PageValue may take up to kStepMs, so the worst case is far
    // longer than one step's limit.
    for (int i = 0; i < 50; ++i) {
        QString typed = co_await PageValue(view, read, kStepMs);
        if (typed == password) {
            // The second read after 300 ms catches a page that reloaded just after the first read.
            // Only two matching reads in a row end the loop with success.
            co_await web::WaitMs(300);
            typed = co_await PageValue(view, read, kStepMs);
            if (typed == password)
                co_return true;
        }
        // Types when the read did not match, then pauses 100 ms before the next round's read.
        co_await PageValue(view, type, kStepMs);
        co_await web::WaitMs(100);
    }
    co_return false;
}

// Opens the buyer's chat, switches to the order tab and clicks the current-customer button, which
// brings up the sign-in panel. It then checks that the page filled in the account itself and that
// the password stays typed. Returns an empty text on success, otherwise the first problem found.
QCoro::Task<QString> OpenSignIn(TourContext &c, QString account)
{
    auto *workbench = qobject_cast<host::Main *>(c.host.workbench());
    if (!workbench || !workbench->isVisible())
        co_return u"the workbench is not shown"_s;
    // The buyer with an order in every colour writes; the seller looks at that chat.
    const QString buyer = simweb::DefaultShopData(QDateTime::currentDateTime()).buyers.at(kBuyer).nick;
    // ListOrders later reads the buyer back from the shop's visible chat, so this chat must be the
    // one shown.
    c.client.showChat(c.accounts.shop, buyer);
    // kOrderTab picks the order tab in the workbench's menu.
    Click(workbench->MenuTabButton(kOrderTab));
    if (!co_await WaitUntil([&c] { return OrderPanel(c) && OrderPanel(c)->isVisible(); }, kStepMs))
        co_return u"the order tab does not show the order panel"_s;

    // Nobody has signed in yet: the list comes back empty and the panel asks for it.
    QToolButton *current = ToolButton(OrderPanel(c), u"当前旺旺接入客户订单"_s);
    if (!current)
        co_return u"the order panel has no button \"当前旺旺接入客户订单\""_s;
    Click(current);
    if (!co_await WaitUntil([&c] { return SignInPanelShown(OrderPanel(c)); }, kStepMs))
        co_return u"the sign-in panel did not open over the dimmed order panel"_s;
    orders::Form1 *panel = OrderPanel(c);
    browser::Browser *view = panel->signInPanel()->browser();
    // Half of kOutOfSightLeft serves as the cutoff between a browser kept out of sight and one
    // placed inside the panel.
    if (!co_await WaitUntil([&] { return view->isVisible() && view->geometry().left() > browser::Browser::kOutOfSightLeft / 2; }, kStepMs))
        co_return u"the sign-in browser is not inside the sign-in panel"_s;
    // Only the path is matched, so the host and any query may vary.
    if (!co_await WaitUntil([&] { return BrowserAddress(panel).contains(u"/member/login.jhtml"_s); }, kStepMs))
        co_return u"the sign-in browser shows "_s + Quoted(BrowserAddress(panel)) + u", not the sign-in page"_s;
    // The page fills in the account itself; the seller types the password.
    const QString field = u"document.getElementById('TPL_username_1') ? "
                          u"document.getElementById('TPL_username_1').value : ''"_s;
    QString filled;
    // Polls the account field for up to 100 rounds, 100 ms apart. The loop ends as soon as the
    // field holds the expected account.
    for (int i = 0; i < 100 && filled != account; ++i) {
        filled = co_await PageValue(view, field, kStepMs);
        if (filled != account)
            co_await web::WaitMs(100);
    }
    if (filled != account)
        co_return u"the sign-in page's account field holds "_s + Quoted(filled) + u", not "_s + Quoted(account);
    // Typed here so the page shows a filled form. SignIn types it again before submitting, since
    // the page may load again between steps.
    const bool typed = co_await TypePassword(view);
    if (!typed)
        co_return u"the sign-in page's password field does not take the password"_s;
    co_return QString();
}

// Submits the sign-in form and checks the panel's success line, its notice, and the more menu's
// frame against the substitute shop's nick and numeric id. It needs OpenSignIn to have left the
// sign-in panel open.
QCoro::Task<QString> SignIn(TourContext &c)
{
    orders::Form1 *panel = OrderPanel(c);
    if (!SignInPanelShown(panel))
        co_return u"the sign-in panel is not shown"_s;
    browser::Browser *view = panel->signInPanel()->browser();
    const bool typed = co_await TypePassword(view);
    if (!typed)
        co_return u"the sign-in page lost the password"_s;
    // Clicks the page's own submit button through script, so the page's submit handling runs as
    // for a seller's click.
    const QString submit = u"document.getElementById('J_SubmitStatic').click(); 'ok'"_s;
    co_await PageValue(view, submit, kStepMs);
    // Success needs both the seller state's Authorised flag and a status label holding the success
    // text; either one alone is not enough.
    const auto signedIn = [&c] {
        const orders::Form1 *p = OrderPanel(c);
        return p && p->sellerState().Authorised && !SignInStatus(p->signInPanel()).isEmpty();
    };
    if (!co_await WaitUntil(signedIn, kStepMs))
        co_return u"signing in did not end in \"授权成功\""_s;
    const simweb::SimShop shop = simweb::DefaultShopData(QDateTime::currentDateTime()).shops.at(simweb::kMarketShop);
    // For example, a shop with nick N and id 123 gives "【集市】 N (123)  授权成功", with two spaces
    // before the success text. startsWith lets further text follow it.
    const QString expected = u"【集市】 "_s + shop.nick + u" ("_s + shop.numId + u")  授权成功"_s;
    const QString status = SignInStatus(OrderPanel(c)->signInPanel());
    if (!status.startsWith(expected))
        co_return u"the sign-in panel says "_s + Quoted(status) + u", not "_s + Quoted(expected);
    const QString notice = OrderPanel(c)->signInPanel()->notice()->text();
    if (notice != u"订单功能需要您登录的授权,登录视为同意Kavro的订单功能使用协议。")
        co_return u"the sign-in panel's notice reads "_s + Quoted(notice);
    // The "more" menu's sign-in frame tells the same.
    QStringList lines;
    // Collects the text of every label in the more menu. Each expected line below must equal one
    // label exactly, in any order.
    for (const QLabel *label : OrderPanel(c)->moreMenu()->findChildren<QLabel *>())
        lines.append(label->text());
    const QStringList frame = {u"类型:集市"_s, u"帐号:"_s + shop.nick, u"ID:"_s + shop.numId};
    for (const QString &line : frame) {
        if (!lines.contains(line))
            co_return u"the \"更多\" menu's sign-in frame shows "_s + Quoted(lines.join(u" / "_s)) + u", without "_s
                + Quoted(line);
    }
    co_return QString();
}

// Copies one order view into a ShownOrder. Hidden links count as empty and hidden rows are left
// out, matching ExpectedOrder's rule that empty means hidden. The status ink is read from a grab
// of the status label.
ShownOrder ReadView(const orders::OrderView *view)
{
    ShownOrder s;
    s.numberLine = view->numberAndTime()->text();
    s.status = view->status()->text();
    s.statusInk = InkColour(view->status()->grab().toImage());
    // isVisibleTo(view) judges visibility relative to the order view, so the result does not
    // depend on whether the view itself is on screen.
    s.firstLink = view->firstLink()->isVisibleTo(view) ? view->firstLink()->text() : QString();
    s.secondLink = view->secondLink()->isVisibleTo(view) ? view->secondLink()->text() : QString();
    s.price = view->badge()->price();
    for (const orders::OrderChildRow *row : view->rows()) {
        if (row->isVisibleTo(view))
            s.itemTitles.append(row->title()->text());
    }
    s.imState = view->imState();
    // The flag number and the address come from the order data the view holds, not from its
    // widgets. flagShown records whether the flag icon is visible.
    s.flag = view->order().QiziPng;
    s.flagShown = view->flagIcon()->isVisibleTo(view);
    s.addressText = view->order().AddressText;
    return s;
}

// Collects the order views under the panel's list and drops the hidden ones and those with a
// negative index. The rest are sorted by index so that each lines up with the expected order at
// the same position.
QList<orders::OrderView *> ShownViews(const orders::Form1 *panel)
{
    QList<orders::OrderView *> views = ModuleWidgets<orders::OrderView>(panel->list(), "kavro::orders::OrderView"_L1);
    views.removeIf([](const orders::OrderView *v) { return !v->isVisible() || v->index() < 0; });
    std::sort(views.begin(), views.end(),
              [](const orders::OrderView *a, const orders::OrderView *b) { return a->index() < b->index(); });
    return views;
}

// Empty once every visible order view matches the expected order at its index. The list may show
// fewer orders than the buyer has: for example, 3 views for 5 orders passes if views 0 to 2 match.
// It may not show none or more.
QString OrderListProblem(const TourContext &c, const QList<ExpectedOrder> &expected)
{
    const orders::Form1 *panel = OrderPanel(c);
    if (!panel || !panel->isVisible())
        return u"the order panel is not shown"_s;
    if (SignInPanelShown(panel))
        return u"the sign-in panel is still open"_s;
    const QList<orders::OrderView *> views = ShownViews(panel);
    if (views.isEmpty())
        return u"the order list shows no order"_s;
    if (views.size() > expected.size())
        return u"the order list shows %1 orders, the buyer has %2"_s.arg(views.size()).arg(expected.size());
    for (const orders::OrderView *view : views) {
        // A view's index is its position in the expected list; at or past the list's size there is
        // no order to compare it with.
        if (view->index() >= expected.size())
            return u"the order list shows an order past the buyer's last"_s;
        if (QString problem = ShownOrderProblem(ReadView(view), expected.at(view->index())); !problem.isEmpty())
            return problem;
    }
    return {};
}

// Waits up to kSignInMs for the sign-in countdown to close the panel. It then lists the visible
// chat's buyer and compares the shown orders with those worked out from the shop's own data.
QCoro::Task<QString> ListOrders(TourContext &c, const simweb::MarketServer *market)
{
    // The countdown ends and the panel closes by itself.
    if (!co_await WaitUntil([&c] { return OrderPanel(c) && !SignInPanelShown(OrderPanel(c)); }, kSignInMs))
        co_return u"the sign-in panel did not close after signing in"_s;
    const QString buyer = c.client.visibleChat(c.accounts.shop);
    const QList<ExpectedOrder> expected = ExpectedBuyerOrders(market->data(), simweb::kMarketShop, buyer);
    if (expected.isEmpty())
        co_return u"the shop has no order of "_s + Quoted(buyer);
    // The second click on the same button. Now that the seller is signed in, it fills the search
    // box with the chat's buyer and loads that buyer's orders.
    Click(ToolButton(OrderPanel(c), u"当前旺旺接入客户订单"_s));
    if (!co_await WaitUntil([&] { return OrderPanel(c)->searchBox()->text() == buyer; }, kStepMs))
        co_return u"the search box does not show the chat's buyer "_s + Quoted(buyer);
    // After a failed wait the problem is computed once more, so the message describes the last
    // state seen.
    if (!co_await WaitUntil([&] { return OrderListProblem(c, expected).isEmpty(); }, kStepMs))
        co_return OrderListProblem(c, expected);
    co_return QString();
}

// Clicks the address icon of the first listed order. Both the client's input text and the chat
// window's input box must then hold the check text for that order's address.
QCoro::Task<QString> SendAddress(TourContext &c)
{
    const orders::Form1 *panel = OrderPanel(c);
    ChatWindowView *chat = c.view.chatWindow(c.accounts.shop);
    if (!panel || !chat)
        co_return u"the order panel or the chat window is not shown"_s;
    const QList<orders::OrderView *> views = ShownViews(panel);
    if (views.isEmpty())
        co_return u"the order list shows no order"_s;
    const orders::OrderView *first = views.first();
    const QString address = first->order().AddressText;
    if (address.isEmpty())
        co_return u"the first order has no address yet"_s;
    Click(first->addressIcon());
    const QString wanted = AddressCheckText(address);
    // Both texts go through WithCrLf, so a box that keeps LF and one that keeps CR LF compare
    // equal. For example, "a\nb" and "a\r\nb" both become "a\r\nb".
    const auto put = [&] {
        return WithCrLf(c.client.inputText(c.accounts.shop)) == wanted
            && WithCrLf(chat->inputBox()->toPlainText()) == wanted;
    };
    if (!co_await WaitUntil(put, kStepMs))
        co_return u"the input box holds "_s + Quoted(c.client.inputText(c.accounts.shop)) + u", not "_s + Quoted(wanted);
    co_return QString();
}

// The first shown order whose links offer "查看物流", and that link.
std::pair<orders::OrderView *, controls::LinkLabel *> LogisticsLink(const orders::Form1 *panel)
{
    // Goes through the views in list order and looks at the first link before the second, so the
    // earliest order offering the link wins.
    for (orders::OrderView *view : ShownViews(panel)) {
        for (controls::LinkLabel *link : {view->firstLink(), view->secondLink()}) {
            if (link->isVisibleTo(view) && link->text() == u"查看物流")
                return {view, link};
        }
    }
    return {nullptr, nullptr};
}

// Empty once the logistics panel is shown, its header holds the tracking number, and its list has
// one line per route entry. Each line, in the same order, must contain that entry's context.
QString RouteProblem(const orders::LogisticsPanel *logistics, const simweb::SimOrder &order)
{
    if (!logistics->isVisible())
        return u"the logistics panel is not shown"_s;
    const QString header = logistics->header()->text();
    if (!header.contains(order.trackingNumber))
        return u"the logistics panel's header reads "_s + Quoted(header) + u", without the number "_s
            + order.trackingNumber;
    const QListWidget *list = logistics->routeList();
    if (list->count() != order.route.size())
        return u"the route shows %1 lines; the tracking service gave %2"_s.arg(list->count()).arg(order.route.size());
    for (int i = 0; i < list->count(); ++i) {
        const QString line = list->item(i)->text();
        if (!line.contains(order.route.at(i).context))
            return u"route line %1 reads "_s.arg(i + 1) + Quoted(line) + u", not "_s + Quoted(order.route.at(i).context);
    }
    return {};
}

QCoro::Task<QString> ShowRoute(TourContext &c, const simweb::MarketServer *market)
{
    orders::Form1 *panel = OrderPanel(c);
    if (!panel || !panel->isVisible())
        co_return u"the order panel is not shown"_s;
    const auto [view, link] = LogisticsLink(panel);
    if (!view)
        co_return u"no shown order offers \"查看物流\""_s;
    // The order is looked up in the marketplace's data by its number, so the route compared is the
    // one the server holds.
    const QString orderNum = view->order().OrderNum;
    // A local list, so the iterator found below keeps pointing into this copy across the waits,
    // whatever happens to the server's data meanwhile.
    const QList<simweb::SimOrder> orders = market->data().orders;
    const auto order = std::find_if(orders.begin(), orders.end(),
                                    [&](const simweb::SimOrder &o) { return o.orderNum == orderNum; });
    if (order == orders.end())
        co_return u"the substitute shop has no order "_s + orderNum;
    // With an empty route, RouteProblem's line count would match an empty list, so such an order
    // is rejected before the click.
    if (order->route.isEmpty())
        co_return u"the substitute shop's order "_s + orderNum + u" has no route to show"_s;
    Click(link);
    orders::LogisticsPanel *logistics = panel->popups()->logistics();
    if (!co_await WaitUntil([&] { return RouteProblem(logistics, *order).isEmpty(); }, kStepMs))
        co_return RouteProblem(logistics, *order);
    // The dimming overlay must still be up beneath the logistics panel once the route shows.
    if (!panel->overlay()->isVisible())
        co_return u"the order panel is not dimmed under the logistics panel"_s;
    co_return QString();
}

// Closing must hide both the logistics panel and the overlay. The overlay check catches a panel
// that closes but leaves the order panel dimmed.
QCoro::Task<QString> CloseRoute(TourContext &c)
{
    orders::Form1 *panel = OrderPanel(c);
    if (!panel)
        co_return u"the order panel is not shown"_s;
    orders::LogisticsPanel *logistics = panel->popups()->logistics();
    Click(logistics->closeButton());
    if (!co_await WaitUntil([&] { return !logistics->isVisible() && !panel->overlay()->isVisible(); }, kStepMs))
        co_return u"the logistics panel did not close"_s;
    co_return QString();
}

// The flag the tour gives the order's memo, and what the seller adds to the memo.
constexpr int kMemoFlag = 4;
// SaveMemo types this into the memo box key by key, after a space when the memo already holds
// text.
constexpr QStringView kMemoAddition = u"已电话确认地址";

// Returns a copy of the marketplace's order with that number, read afresh on each call, so
// SaveMemo can compare the state before and after saving. Gives nullopt when no order has that
// number.
std::optional<simweb::SimOrder> ShopOrder(const simweb::MarketServer *market, const QString &orderNum)
{
    for (const simweb::SimOrder &o : market->data().orders) {
        if (o.orderNum == orderNum)
            return o;
    }
    return std::nullopt;
}

// Picks the first shown order whose flag icon is visible and opens its memo editor. It checks that
// the editor loaded the marketplace's memo, selects flag option kMemoFlag, appends a line and
// saves. Success needs the server to hold the new flag and memo, the view to show the new flag,
// and the editor's status line to report the upload.
QCoro::Task<QString> SaveMemo(TourContext &c, const simweb::MarketServer *market)
{
    orders::Form1 *panel = OrderPanel(c);
    if (!panel || !panel->isVisible())
        co_return u"the order panel is not shown"_s;
    orders::OrderView *view = nullptr;
    for (orders::OrderView *v : ShownViews(panel)) {
        if (v->flagIcon()->isVisibleTo(v)) {
            view = v;
            break;
        }
    }
    if (!view)
        co_return u"no shown order has a memo flag"_s;
    const QString orderNum = view->order().OrderNum;
    const std::optional<simweb::SimOrder> before = ShopOrder(market, orderNum);
    if (!before)
        co_return u"the substitute shop has no order "_s + orderNum;
    // Had the order already carried this flag, the later checks could pass without the save
    // changing anything.
    if (before->flag == kMemoFlag)
        co_return u"the order's flag is already the one the tour picks"_s;

    Click(view->flagIcon());
    orders::MemoEditor *editor = panel->popups()->memoEditor();
    QPlainTextEdit *memo = editor->memoBox();
    // The editor reads the memo from the marketplace.
    const bool read = co_await WaitUntil(
        [&] { return editor->isVisible() && memo->isVisible() && memo->toPlainText() == before->memo; }, kStepMs);
    if (!read)
        co_return u"the memo editor shows "_s + Quoted(memo->toPlainText()) + u", not the order's memo "_s
            + Quoted(before->memo);
    // Flag options are found by object name: "flag" followed by the number, here "flag4".
    auto *option = editor->findChild<QAbstractButton *>(u"flag%1"_s.arg(kMemoFlag));
    if (!option)
        co_return u"the memo editor has no flag option %1"_s.arg(kMemoFlag);
    Click(option);
    // The check follows the click with no wait, so it relies on the click having taken effect by
    // the time Click returns.
    if (!option->isChecked())
        co_return u"flag option %1 is not selected after a click"_s.arg(kMemoFlag);

    // The seller adds a line at the end of the memo.
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    // Ctrl+End moves the cursor to the end of the whole text, so the addition lands after the
    // existing memo rather than wherever the cursor was.
    QApplication::sendEvent(memo, &end);
    // For example, a memo "abc" gets a space and then the addition; an empty memo gets the
    // addition alone.
    const QString addition = (before->memo.isEmpty() ? QString() : u" "_s) + kMemoAddition;
    for (const QChar ch : addition) {
        // Each character goes as a key press that carries only its text, so the box inserts it as
        // typed input.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(memo, &press);
    }
    const QString typed = before->memo + addition;
    // Compared right after typing with no wait, since sendEvent delivers each key press
    // synchronously.
    if (memo->toPlainText() != typed)
        co_return u"the memo box holds "_s + Quoted(memo->toPlainText()) + u" after typing"_s;

    Click(editor->saveButton());
    const auto saved = [&] {
        const std::optional<simweb::SimOrder> now = ShopOrder(market, orderNum);
        return now && now->flag == kMemoFlag && now->memo == typed;
    };
    // On failure the server is read once more, so the message reports what it actually holds. A
    // flag of -1 and an empty memo stand for a missing order.
    if (!co_await WaitUntil(saved, kStepMs)) {
        const std::optional<simweb::SimOrder> now = ShopOrder(market, orderNum);
        co_return u"the marketplace holds flag %1 and memo "_s.arg(now ? now->flag : -1)
            + Quoted(now ? now->memo : QString()) + u", not flag %1 and "_s.arg(kMemoFlag) + Quoted(typed);
    }
    // The order's flag in the list follows.
    if (!co_await WaitUntil([&] { return view->order().QiziPng == QString::number(kMemoFlag); }, kStepMs))
        co_return u"the order list still shows flag "_s + view->order().QiziPng;
    // The status line must be visible and read exactly the success text.
    if (!co_await WaitUntil([&] { return editor->statusLine()->isVisible() && editor->statusLine()->text() == u"备忘上传成功"; },
                            kStepMs))
        co_return u"the memo editor's status line reads "_s + Quoted(editor->statusLine()->text())
            + u", not \"备忘上传成功\""_s;
    co_return QString();
}

// Clicks close only while the editor is visible, so the step also passes when the editor has
// already closed. Success needs both the editor and the overlay hidden.
QCoro::Task<QString> CloseMemo(TourContext &c)
{
    orders::Form1 *panel = OrderPanel(c);
    if (!panel)
        co_return u"the order panel is not shown"_s;
    orders::MemoEditor *editor = panel->popups()->memoEditor();
    if (editor->isVisible())
        Click(editor->closeButton());
    if (!co_await WaitUntil([&] { return !editor->isVisible() && !panel->overlay()->isVisible(); }, kStepMs))
        co_return u"the memo editor did not close"_s;
    co_return QString();
}

// Clicks the picture of the first item in the first shown order. It then checks that the address
// box holds that item's trade snapshot, that Description.html was written to the popups' folder,
// and that the page's text and title are as expected.
QCoro::Task<QString> ShowDescription(TourContext &c)
{
    orders::Form1 *panel = OrderPanel(c);
    if (!panel || !panel->isVisible())
        co_return u"the order panel is not shown"_s;
    const QList<orders::OrderView *> views = ShownViews(panel);
    if (views.isEmpty() || views.first()->rows().isEmpty())
        co_return u"the order list shows no item"_s;
    const orders::OrderView *view = views.first();
    const orders::OrderChildRow *row = view->rows().first();
    const QString title = row->title()->text();
    const QString snapshot = view->order().items.isEmpty() ? QString() : view->order().items.first().BabyKuaizhao;
    if (snapshot.isEmpty())
        co_return u"the first item has no trade snapshot"_s;
    // The old Description.html is removed first, so the existence check below shows that this
    // click wrote a new one.
    QFile::remove(QDir(panel->popups()->folder()).filePath(u"Description.html"_s));

    Click(row->picture());
    orders::DescriptionView *desc = panel->popups()->description();
    // The description view must be visible and must report a shown count of at least one.
    if (!co_await WaitUntil([&] { return desc->isVisible() && desc->shownCount() >= 1; }, kStepMs))
        co_return u"the item's picture did not open its description"_s;
    if (!desc->addressBox()->text().contains(snapshot))
        co_return u"the address box reads "_s + Quoted(desc->addressBox()->text()) + u", not the snapshot "_s + snapshot;
    if (!QFile::exists(QDir(panel->popups()->folder()).filePath(u"Description.html"_s)))
        co_return u"no Description.html in the account's folder"_s;
    // The substitute description: the item's title and the shop's promise.
    const QString wanted = title + u"，正品保证，七天无理由退换。"_s;
    QString text;
    // Up to 50 reads, 100 ms apart. Each PageText may wait up to kStepMs before giving an empty
    // text.
    for (int i = 0; i < 50 && !text.contains(wanted); ++i) {
        text = co_await PageText(desc->browser(), kStepMs);
        // The page's blanks may come as no-break spaces.
        text.replace(QChar(0xA0), u' ');
        if (!text.contains(wanted))
            co_await web::WaitMs(100);
    }
    if (!text.contains(wanted))
        co_return u"the description browser does not show "_s + Quoted(wanted) + u"; it shows "_s
            + Quoted(text.left(200));
    // The description's script tried to read a local file into the title; it must not have.
    const QString pageTitle = desc->browser()->page()->title();
    if (pageTitle != u"宝贝详情")
        co_return u"the description page's title is "_s + Quoted(pageTitle) + u", not \"宝贝详情\""_s;
    co_return QString();
}

// After the close, ShownViews must find visible order views in the list again.
QCoro::Task<QString> CloseDescription(TourContext &c)
{
    orders::Form1 *panel = OrderPanel(c);
    if (!panel)
        co_return u"the order panel is not shown"_s;
    orders::DescriptionView *desc = panel->popups()->description();
    Click(desc->closeButton());
    if (!co_await WaitUntil([&] { return !desc->isVisible(); }, kStepMs))
        co_return u"the description did not close"_s;
    if (ShownViews(panel).isEmpty())
        co_return u"the order list is not back"_s;
    co_return QString();
}

} // namespace

// Builds the order steps in the order they must run, since each relies on the state the one before
// left: signed in, orders listed, a popup open or closed. The steps that read shop data capture a
// pointer to market, so market must outlive the returned steps.
QList<TourStep> OrderSteps(const simweb::MarketServer &market)
{
    const simweb::MarketServer *server = &market;
    return {
        {u"order-sign-in"_s,
         u"order tab: nobody signed in, so the sign-in panel opens on the marketplace's sign-in page"_s,
         [](TourContext &c) { return OpenSignIn(c, c.accounts.shop); }},
        {u"order-signed-in"_s, u"signed in: the sign-in panel counts down to closing"_s, SignIn},
        {u"orders"_s, u"\"当前旺旺接入客户订单\": the chat's buyer's orders with items, prices, status colours and flags"_s,
         [server](TourContext &c) { return ListOrders(c, server); }},
        {u"order-address"_s, u"the address icon puts the delivery address into the chat's input box"_s, SendAddress},
        {u"order-route"_s, u"\"查看物流\": the logistics panel with the courier, the number and the route"_s,
         [server](TourContext &c) { return ShowRoute(c, server); }},
        {u"order-route-closed"_s, u"the logistics panel closed, the order list back"_s, CloseRoute},
        {u"order-memo"_s, u"the flag icon: the seller memo read, flag 4 picked, a line added and saved"_s,
         [server](TourContext &c) { return SaveMemo(c, server); }},
        {u"order-memo-closed"_s, u"the memo editor closed, the order's new flag in the list"_s, CloseMemo},
        {u"order-description"_s, u"an item's picture: its description from the trade snapshot, inside the panel"_s,
         ShowDescription},
        {u"order-description-closed"_s, u"\"关闭宝贝描述\": the order list back"_s, CloseDescription},
    };
}

} // namespace kavro::demo
