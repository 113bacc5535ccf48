#pragma once
// The substitute client's chat workbench window of one account: the chat tabs with the
// buyers, the visible chat's transcript, and the input box showing what the sim input box
// holds. Typing writes into the sim input box; "发送" is the seller's own send.
#include "demo/sim_window_view.h"

#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QTextBrowser;

namespace kavro::demo {

class ChatWindowView : public SimWindowView {
    Q_OBJECT
public:
    ChatWindowView(sim::ImClient &client, const QString &account, QWidget *parent = nullptr);

    QString account() const { return m_account; }
    void refresh() override;

    QTabBar *chatTabs() const { return m_tabs; }
    QTextBrowser *transcript() const { return m_transcript; }
    QPlainTextEdit *inputBox() const { return m_input; }
    QPushButton *sendButton() const { return m_send; }

protected:
    void setModelRect(const QRect &rect) override;
    void setModelMaximized(bool maximized) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshTabs();
    void refreshTranscript();
    void refreshInput();
    void onInputEdited();

    QString m_account;
    QLabel *m_buyer = nullptr;
    QTabBar *m_tabs = nullptr;
    QTextBrowser *m_transcript = nullptr;
    QPlainTextEdit *m_input = nullptr;
    QPushButton *m_send = nullptr;
    QString m_transcriptHtml;
    bool m_settingInput = false;
};

} // namespace kavro::demo
