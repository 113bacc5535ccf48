/*
 * Builds one account's main window on top of SimWindowView: a header with the account's first
 * letter, its name and a status line, then a recent-contacts list and a button for the workbench.
 * refresh() reads the account's chats from the client and rebuilds the list only when it has
 * changed. The button, or a double-click on a contact, asks the client to open the workbench,
 * switch to that contact's chat if one was given, and activate it, then emits workbenchOpened.
 */
#include "demo/main_window_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavro::demo {

using namespace Qt::StringLiterals;

// The sim window is looked up once, here; refresh() later compares the client's current main
// window for the account against it.
MainWindowView::MainWindowView(sim::ImClient &client, const QString &account, QWidget *parent)
    : SimWindowView(client, client.mainWindow(account), CaptionBar::Minimize, parent)
    , m_account(account)
{
    setObjectName(u"imMainWindow"_s);
    setMinimumSize(200, 220);

    auto *header = new QHBoxLayout;
    // Only the first character of the account name is shown, so an empty account leaves the avatar
    // blank.
    auto *avatar = new QLabel(account.left(1), this);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setFixedSize(40, 40);
    avatar->setStyleSheet(u"QLabel { background: #f28c28; color: white; font-size: 18px; border-radius: 4px; }"_s);
    header->addWidget(avatar);
    auto *who = new QVBoxLayout;
    m_name = new QLabel(account, this);
    m_name->setStyleSheet(u"font-weight: bold; color: #1c3f6e;"_s);
    who->addWidget(m_name);
    auto *status = new QLabel(u"● 在线"_s, this);
    status->setStyleSheet(u"color: #2e7d32;"_s);
    who->addWidget(status);
    header->addLayout(who, 1);
    body()->addLayout(header);

    body()->addSpacing(6);
    body()->addWidget(new QLabel(u"最近联系人"_s, this));
    m_contacts = new QListWidget(this);
    m_contacts->setObjectName(u"contacts"_s);
    body()->addWidget(m_contacts, 1);

    m_workbench = new QPushButton(u"打开客服工作台"_s, this);
    m_workbench->setObjectName(u"workbenchButton"_s);
    body()->addWidget(m_workbench);
    body()->addSpacing(8); // clear of the size grip

    // An empty buyer opens the workbench without choosing a chat.
    connect(m_workbench, &QPushButton::clicked, this, [this] { openWorkbench({}); });
    connect(m_contacts, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { openWorkbench(item->text()); });
    connect(caption(), &CaptionBar::minimizeClicked, this, &QWidget::showMinimized);

    refresh();
}

void MainWindowView::refresh()
{
    // A window bound to an earlier sign-in is never refreshed from the client's new state.
    if (simWindow() != client().mainWindow(m_account))
        return; // signed out; the client view removes this window
    SimWindowView::refresh();
    const QStringList buyers = client().chats(m_account);
    QStringList shown;
    for (int i = 0; i < m_contacts->count(); ++i)
        shown.append(m_contacts->item(i)->text());
    // The list is rebuilt only when the names or their order differ, so an unchanged list keeps
    // its selection and scroll position.
    if (shown != buyers) {
        m_contacts->clear();
        m_contacts->addItems(buyers);
    }
}

void MainWindowView::openWorkbench(const QString &buyer)
{
    // Steps run in this order: open the workbench, choose the chat, then activate it.
    client().openWorkbench(m_account);
    if (!buyer.isEmpty())
        client().showChat(m_account, buyer);
    client().activateWorkbench(m_account);
    Q_EMIT workbenchOpened(m_account);
}

} // namespace kavro::demo
