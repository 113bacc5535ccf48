#pragma once
// The substitute IM client on screen: per signed-in account its main window and, while
// open, its chat workbench window, each drawn from the sim model and redrawn whenever the
// model changes.
#include "imclient/im_client.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace kavro::demo {

class ChatWindowView;
class MainWindowView;

class ImClientView : public QObject {
    Q_OBJECT
public:
    explicit ImClientView(sim::ImClient &client, QObject *parent = nullptr);
    ~ImClientView() override;

    // Brings the windows in line with the model now. Model changes do this by themselves
    // once the event loop turns, so a burst of changes redraws once.
    void refresh();

    ChatWindowView *chatWindow(const QString &account) const;
    MainWindowView *mainWindow(const QString &account) const;

private:
    void scheduleRefresh();
    void discard(QWidget *view);
    void bringToFront(const QString &account);

    sim::ImClient &m_client;
    QMap<QString, QPointer<MainWindowView>> m_main;
    QMap<QString, QPointer<ChatWindowView>> m_chat;
    QList<QPointer<QWidget>> m_discarded; // closed, deletion pending
    bool m_refreshScheduled = false;
};

} // namespace kavro::demo
