/*
 * Builds the logistics, memo, quick-memo and description pop-ups as children of the panel and
 * connects the panel's request signals to them. Logistics, memo and the quick-memo editor open
 * through popUp, which closes the more-menu and raises them over the panel's translucent overlay;
 * closing hides both and may give focus back to the list. The description's cookie-less fetches go
 * through one shared PageFetch, so setServerFetch can replace it after construction. start must
 * run before the quick memos and folder are known, and an event filter keeps the layout in step
 * with the panel's size.
 */
#include "orders/panel/order_popups.h"

#include "bridge/input_box.h"
#include "controls/translucent_overlay.h"
#include "files/account_folder.h"
#include "orders/panel/description_view.h"
#include "orders/panel/form1.h"
#include "orders/panel/logistics_panel.h"
#include "orders/panel/memo_editor.h"
#include "orders/panel/more_menu.h"
#include "orders/panel/order_list_area.h"
#include "orders/panel/quick_memo_editor.h"
#include "orders/quick_memo_file.h"
#include "web/http.h"
#include "web/settings.h"

#include <QEvent>

#include <algorithm>

namespace kavro::orders {

// The panel is the QObject parent, so these pop-ups go with it.
OrderPopups::OrderPopups(Form1 &panel, PageFetch get)
    : QObject(&panel),
      m_panel(panel),
      m_server(std::make_shared<PageFetch>([](QString address, QString host, QString referer, qint64 cap) {
          // Default cookie-less fetch until setServerFetch replaces it.
          return web::HttpGetServer(std::move(address), std::move(host), std::move(referer), cap);
      })),
      m_logistics(new LogisticsPanel(get, &panel)),
      m_memo(new MemoEditor(panel.sellerState(), panel.list(), get, &panel)),
      m_quick(new QuickMemoEditor(&panel)),
      m_description(new DescriptionView(
          get,
          [server = m_server](QString address, QString host, QString referer, qint64 cap) {
              // Dereferences the shared pointer at call time, so a later setServerFetch also
              // reaches the description view.
              return (*server)(std::move(address), std::move(host), std::move(referer), cap);
          },
          &panel))
{
    setObjectName(QStringLiteral("orderPopups"));
    connect(&panel, &Form1::logisticsRequested, this, &OrderPopups::showLogistics);
    connect(&panel, &Form1::memoRequested, this, &OrderPopups::showMemo);
    connect(&panel, &Form1::descriptionRequested, this, &OrderPopups::showDescription);
    connect(&panel, &Form1::quickMemoRequested, this, &OrderPopups::showQuickMemoEditor);

    connect(m_logistics, &LogisticsPanel::sendToChat, this, &OrderPopups::putInputText);
    // The order is found by number, not index, because the list may have been replaced since
    // logistics opened; if it is gone, nothing changes.
    connect(m_logistics, &LogisticsPanel::courierRead, this,
            [this](const QString &orderNum, const QString &courier, const QString &number) {
                // KuaidiName and Danhao of the order record, where the list still holds it.
                const QList<Order> &orders = m_panel.list()->orders();
                for (int i = 0; i < orders.size(); ++i) {
                    if (orders.at(i).OrderNum != orderNum)
                        continue;
                    Order o = orders.at(i);
                    o.KuaidiName = courier;
                    o.Danhao = number;
                    m_panel.list()->updateOrder(i, o);
                    break;
                }
            });
    connect(m_logistics, &LogisticsPanel::closeClicked, this, [this] { closePopUp(m_logistics, true); });
    m_memo->flow().setListFlow(&panel.flow());
    // Cancel leaves focus where it is; only close sends it back to the list.
    connect(m_memo, &MemoEditor::cancelClicked, this, [this] { closePopUp(m_memo, false); });
    connect(m_memo, &MemoEditor::closeClicked, this, [this] { closePopUp(m_memo, true); });
    connect(m_quick, &QuickMemoEditor::closed, this, &OrderPopups::closeQuickMemoEditor);
    connect(m_description, &DescriptionView::sendToChat, this, &OrderPopups::putInputText);
    // Needed so resizes of the panel reach layOut.
    panel.installEventFilter(this);
    layOut();
}

OrderPopups::~OrderPopups() = default;

void OrderPopups::start(const QString &userName, const QString &folder)
{
    m_userName = userName;
    // With no folder given, the folder is the program folder plus the account's folder name.
    m_folder = folder.isEmpty() ? web::programFolder() + u'/' + files::accountFolderName(userName) : folder;
    m_memo->setUserName(userName);
    m_description->setFolder(m_folder);
    // Read once at start-up; both editors begin with the same entries.
    const QuickMemoLoad load = LoadQuickMemos(m_folder);
    m_quickMemoUnreadable = load.unreadable;
    m_quick->setEntries(load.memos);
    m_memo->setQuickMemos(load.memos);
}

void OrderPopups::setServerFetch(PageFetch server)
{
    *m_server = std::move(server);
}

// Shows the logistics pop-up without opening an order.
void OrderPopups::Zhunbeiwuliu()
{
    popUp(m_logistics);
}

void OrderPopups::showLogistics(const QString &orderNum)
{
    Zhunbeiwuliu();
    m_logistics->open(orderNum);
}

void OrderPopups::showMemo(int index)
{
    popUp(m_memo);
    m_memo->openFor(index);
}

void OrderPopups::showDescription(int index, int item)
{
    const QList<Order> &orders = m_panel.list()->orders();
    // A stale index or item, for example after a new list, is ignored. The description bypasses
    // popUp, so there is no overlay and the more-menu stays as it is.
    if (index < 0 || index >= orders.size() || item < 0 || item >= orders.at(index).items.size())
        return;
    m_description->setGeometry(m_panel.rect());
    m_description->showSnapshot(orders.at(index).items.at(item).BabyKuaizhao);
}

void OrderPopups::showQuickMemoEditor()
{
    popUp(m_quick);
    // Fixed place 22, 28 (330/15 and 420/15).
    m_quick->move(kQuickMemoLeft, kQuickMemoTop);
}

void OrderPopups::popUp(QWidget *popUp)
{
    // Closed first so the menu does not stay above the pop-up.
    m_panel.moreMenu()->close();
    controls::TranslucentOverlay *overlay = m_panel.overlay();
    overlay->setGeometry(m_panel.rect());
    overlay->show();
    overlay->raise();
    popUp->show();
    popUp->raise();
    // Laid out after showing, so the bottom-aligned pop-ups take the panel's current size.
    layOut();
}

void OrderPopups::closePopUp(QWidget *popUp, bool focusList)
{
    popUp->hide();
    m_panel.overlay()->hide();
    if (focusList)
        m_panel.list()->setFocus(Qt::OtherFocusReason);
}

void OrderPopups::closeQuickMemoEditor(const QStringList &entries)
{
    // Cleared first: with no account, the memo editor keeps no stale entries.
    m_memo->setQuickMemos({});
    // Without an account there is no file: the list stays empty until the next start.
    if (!m_userName.isEmpty()) {
        SaveQuickMemos(m_folder, entries);
        m_memo->setQuickMemos(entries);
    }
    closePopUp(m_quick, true);
}

void OrderPopups::putInputText(const QString &text)
{
    bridge::PutInputText(m_panel.inputBox(), text);
}

bool OrderPopups::eventFilter(QObject *watched, QEvent *event)
{
    // Only the panel's resizes matter; the event is still passed on.
    if (watched == &m_panel && event->type() == QEvent::Resize)
        layOut();
    return QObject::eventFilter(watched, event);
}

void OrderPopups::layOut()
{
    // Logistics and memo sit at the left edge, bottom-aligned with the panel; the
    // description covers the panel.
    const int w = m_panel.width();
    const int h = m_panel.height();
    for (QWidget *bottom : {static_cast<QWidget *>(m_logistics), static_cast<QWidget *>(m_memo)})
        bottom->setGeometry(0, std::max(0, h - bottom->height()), w, bottom->height());
    m_description->setGeometry(0, 0, w, h);
}

} // namespace kavro::orders
