#pragma once
// The substitute client's main window of one account: who is signed in, the recent
// contacts, and the way to the chat workbench window.
#include "demo/sim_window_view.h"

#include <QString>

class QLabel;
class QListWidget;
class QPushButton;

namespace kavro::demo {

class MainWindowView : public SimWindowView {
    Q_OBJECT
public:
    MainWindowView(sim::ImClient &client, const QString &account, QWidget *parent = nullptr);

    QString account() const { return m_account; }
    void refresh() override;

    QPushButton *workbenchButton() const { return m_workbench; }

Q_SIGNALS:
    // The seller opened the chat workbench window from here; bring it to the front.
    void workbenchOpened(const QString &account);

private:
    void openWorkbench(const QString &buyer);

    QString m_account;
    QLabel *m_name = nullptr;
    QListWidget *m_contacts = nullptr;
    QPushButton *m_workbench = nullptr;
};

} // namespace kavro::demo
