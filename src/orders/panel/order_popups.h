#pragma once
// The order panel's pop-up panels that hang off the order views: logistics, the memo
// editor, the quick-memo editor and the item description. Made once with the panel; each
// answers one of the panel's requests, shows over the translucent layer as the other
// pop-ups do, and puts its text into the chat input box through the panel's bridge.
#include "orders/panel/order_list_flow.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace kavro::orders {

class DescriptionView;
class Form1;
class LogisticsPanel;
class MemoEditor;
class QuickMemoEditor;

class OrderPopups : public QObject {
    Q_OBJECT
public:
    static constexpr int kQuickMemoLeft = 330 / 15;
    static constexpr int kQuickMemoTop = 420 / 15;

    // get: the panel's GET (shares the browser's cookies). Cookie-less fetches use
    // web::HttpGetServer until setServerFetch says otherwise.
    OrderPopups(Form1 &panel, PageFetch get);
    ~OrderPopups() override;

    // Start-up: the account (folder form), and its data folder (by default the account's
    // folder in the program folder); the quick memos are read from it.
    void start(const QString &userName, const QString &folder = {});
    void setServerFetch(PageFetch server);

    QString userName() const { return m_userName; }
    QString folder() const { return m_folder; }
    // Whether Flag.xml could not be read at start-up (the defaults are shown).
    bool quickMemoFileUnreadable() const { return m_quickMemoUnreadable; }

    LogisticsPanel *logistics() const { return m_logistics; }
    MemoEditor *memoEditor() const { return m_memo; }
    QuickMemoEditor *quickMemoEditor() const { return m_quick; }
    DescriptionView *description() const { return m_description; }

    // The panel's requests.
    void Zhunbeiwuliu();
    void showLogistics(const QString &orderNum);
    void showMemo(int index);
    void showDescription(int index, int item);
    void showQuickMemoEditor();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void popUp(QWidget *popUp);
    void closePopUp(QWidget *popUp, bool focusList);
    void closeQuickMemoEditor(const QStringList &entries);
    void putInputText(const QString &text);
    void layOut();

    Form1 &m_panel;
    std::shared_ptr<PageFetch> m_server;
    QString m_userName;
    QString m_folder;
    bool m_quickMemoUnreadable = false;
    LogisticsPanel *m_logistics;
    MemoEditor *m_memo;
    QuickMemoEditor *m_quick;
    DescriptionView *m_description;
};

} // namespace kavro::orders
