#pragma once
// The order panel: the tool bar (query buttons with tooltips, the search box, advanced
// search, "more"), the order list, and the pop-up panels over it (sign-in, advanced
// search, the "more" menu). Lists come from OrderListFlow and sign-in steps from
// SignInRunner; this window only shows them and forwards the seller's clicks.
#include "bridge/aliwangwang_sdk.h"
#include "orders/panel/order_list_flow.h"
#include "orders/panel/sign_in_runner.h"
#include "orders/seller_state.h"
#include "platform/types.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QToolButton;
class QUrl;

namespace kavro::browser {
class BackgroundBrowser;
}
namespace kavro::controls {
class MultiLineToolTip;
class TranslucentOverlay;
} // namespace kavro::controls

namespace kavro::orders {

class AdvancedSearch;
class Form2;
class MoreMenu;
class OrderListArea;
class OrderPopups;
class OrderView;
class PictureLoader;
class SearchBox;
class SignInPanel;

class Form1 : public QWidget, private OrderListSink, private SignInPerformer {
    Q_OBJECT
public:
    static constexpr int kToolBarLine = 525 / 15;
    static constexpr int kListTop = 540 / 15;

    // fetch: the GET of every page (web::HttpGet when not given).
    explicit Form1(QWidget *parent = nullptr, PageFetch fetch = {});
    ~Form1() override;

    // Start-up: the account (folder form, "=" for ":") and the chat window; the sign-in
    // browser opens the sign-in page out of sight.
    void Start(const QString &userName, platform::Hwnd chatWindow, platform::Hwnd inputBox);
    // The chat window the panel belongs to and its input box (Start sets them too).
    void setChatWindow(platform::Hwnd chatWindow, platform::Hwnd inputBox);

    // Lists the orders of a sold-items address (a new list ends the one before).
    QCoro::Task<> GetOrderList(const QString &address);
    // The search box gets nick, then that buyer's orders are listed.
    void GetMaijiadingdan(const QString &nick);
    // Re-authorisation: the sign-in panel over the list, the browser on the sign-in page.
    // Also what the list does when the sold-items page comes back empty.
    void reAuthorise() override;

    // Tool bar buttons by their tooltip text ("已卖出的宝贝" ...), in tool bar order.
    QList<QToolButton *> toolButtons() const { return m_toolButtons; }
    QToolButton *toolButton(const QString &tip) const;
    controls::MultiLineToolTip *toolTipOf(const QWidget *button) const;

    const SellerState &sellerState() const { return m_state; }
    OrderListFlow &flow() { return *m_flow; }
    OrderListArea *list() const { return m_list; }
    SearchBox *searchBox() const { return m_search; }
    AdvancedSearch *advancedSearch() const { return m_advanced; }
    bool advancedSearchOpen() const { return m_advancedOpen; }
    MoreMenu *moreMenu() const { return m_more; }
    SignInPanel *signInPanel() const { return m_signIn; }
    controls::TranslucentOverlay *overlay() const { return m_overlay; }
    // The action window, once an action link was used.
    Form2 *actionWindow() const;
    browser::BackgroundBrowser *chatLinkBrowser() const { return m_chatLink; }
    // Logistics, memo, quick-memo and description panels (they answer the signals below).
    OrderPopups *popups() const { return m_popups; }
    platform::Hwnd inputBox() const { return m_inputBox; }

    // Closes the action window; the list and the sign-in stop where they are.
    void closeActionWindow();

signals:
    // Panels asked for by the list, answered by popups().
    void logisticsRequested(const QString &orderNum);
    void memoRequested(int index);
    void descriptionRequested(int index, int item);
    void quickMemoRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // OrderListSink
    void listCleared() override;
    void loadingEnded() override;
    void noMatch() override;
    void noContent() override;
    void ordersShown(const QList<Order> &orders) override;
    void onlineStatusShown(const QList<Order> &orders) override;
    void detailLoaded(int index, const Order &order) override;
    // SignInPerformer
    void fillUserField(const QString &value) override;
    void silencePage() override;
    void moveOutOfSight() override;
    void placeInPanel() override;
    void openAddress(const QString &address) override;
    void setStatus(const QString &text) override;
    void showMenuFrame(const QStringList &lines) override;
    void hideSignInPanel() override;
    void stopMenuWatch() override;
    void showSignInPanel() override;
    void layOut() override;

    void runList(const QString &address);
    void runPlan(SignInPlan plan);
    QCoro::Task<> signInDocumentComplete(QUrl url);
    void connectView(OrderView *view);
    void toggleAdvancedSearch();
    void showOverlay();
    void hidePopUps();
    void openImChat(const QString &nick);
    void actionLink(const QString &linkText, const QString &orderNum);
    void searchCurrentCustomer();

    SellerState m_state;
    PageFetch m_fetch;
    QString m_userName;
    platform::Hwnd m_chatWindow = 0;
    platform::Hwnd m_inputBox = 0;
    bridge::AliwangwangSDK m_sdk;

    QList<QToolButton *> m_toolButtons;
    QList<controls::MultiLineToolTip *> m_toolTips;
    SearchBox *m_search;
    PictureLoader *m_pictures;
    OrderListArea *m_list;
    AdvancedSearch *m_advanced;
    bool m_advancedOpen = false;
    MoreMenu *m_more;
    controls::TranslucentOverlay *m_overlay;
    SignInPanel *m_signIn;
    QPointer<Form2> m_form2;
    browser::BackgroundBrowser *m_chatLink = nullptr;
    OrderPopups *m_popups = nullptr;

    std::unique_ptr<OrderListFlow> m_flow;
    std::unique_ptr<SignInRunner> m_runner;
};

} // namespace kavro::orders
