/*
 * Keeps one MainWindowView per signed-in account, and one ChatWindowView per account whose
 * workbench is open, each matched to the sim window it stands for. Model changes only schedule a
 * refresh. The refresh discards views whose account, window or widget is gone, then creates the
 * missing ones. Discarded views are hidden at once and deleted later, and the destructor deletes
 * any that are still alive.
 */
#include "demo/im_client_view.h"

#include "demo/chat_window_view.h"
#include "demo/main_window_view.h"

#include <QTimer>

namespace kavro::demo {

ImClientView::ImClientView(sim::ImClient &client, QObject *parent)
    : QObject(parent)
    , m_client(client)
{
    connect(&m_client, &sim::ImClient::changed, this, &ImClientView::scheduleRefresh);
    refresh();
}

ImClientView::~ImClientView()
{
    // The windows use the client, which may go right after this view.
    for (auto &view : m_chat)
        delete view.data();
    for (auto &view : m_main)
        delete view.data();
    // Entries whose QPointer was cleared hold null, and deleting null does nothing.
    for (auto &view : m_discarded)
        delete view.data();
}

void ImClientView::discard(QWidget *view)
{
    if (!view)
        return;
    view->hide();
    // It may be the sender of the change that closes it.
    view->deleteLater();
    // Pointers cleared by finished deletions are pruned first, so the list holds only views whose
    // deletion is still pending.
    m_discarded.removeIf([](const QPointer<QWidget> &gone) { return gone.isNull(); });
    m_discarded.append(view);
}

void ImClientView::scheduleRefresh()
{
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    // With this as the context, the call is dropped if the view goes first. The flag is cleared
    // before refreshing, so a change made during the refresh schedules another one.
    QTimer::singleShot(0, this, [this] {
        m_refreshScheduled = false;
        refresh();
    });
}

void ImClientView::refresh()
{
    const QStringList accounts = m_client.accounts();
    for (auto it = m_main.begin(); it != m_main.end();) {
        if (!accounts.contains(it.key()) || !*it || (*it)->simWindow() != m_client.mainWindow(it.key())) {
            discard(*it);
            it = m_main.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_chat.begin(); it != m_chat.end();) {
        // A workbench that has closed, or been reopened as another window, no longer matches the
        // view's window, so its view is dropped.
        if (!*it || (*it)->simWindow() != m_client.workbench(it.key())) {
            discard(*it);
            it = m_chat.erase(it);
        } else {
            ++it;
        }
    }
    // Main windows first: a window shown later opens above, and the chat windows are
    // where the seller works.
    for (const QString &account : accounts) {
        // operator[] inserts a null pointer for a new account, which is filled just below.
        QPointer<MainWindowView> &main = m_main[account];
        if (!main) {
            main = new MainWindowView(m_client, account);
            connect(main, &MainWindowView::workbenchOpened, this, &ImClientView::bringToFront);
            main->show();
        }
        main->refresh();
    }
    for (const QString &account : accounts) {
        if (m_client.workbench(account) == 0)
            continue;
        QPointer<ChatWindowView> &chat = m_chat[account];
        if (!chat) {
            chat = new ChatWindowView(m_client, account);
            chat->show();
        }
        chat->refresh();
    }
}

void ImClientView::bringToFront(const QString &account)
{
    // Refreshing first creates the chat view for a workbench the click just opened, without
    // waiting for the scheduled refresh.
    refresh();
    if (ChatWindowView *chat = chatWindow(account)) {
        chat->showNormal();
        chat->raise();
        chat->activateWindow();
    }
}

ChatWindowView *ImClientView::chatWindow(const QString &account) const
{
    return m_chat.value(account);
}

MainWindowView *ImClientView::mainWindow(const QString &account) const
{
    return m_main.value(account);
}

} // namespace kavro::demo
