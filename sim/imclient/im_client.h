#pragma once
// The substitute of the seller edition of the IM client, built on the sim desktop. Per
// signed-in account: an "AliIM.exe" process and a main window titled account +
// "-阿里旺旺2012卖家版"; when open, a chat workbench window titled account +
// "--客服工作台" holding a tab host with a "SuperTabCtrl", per chat a panel with a
// "FlashButton" and the page engine chain "SimpleBrowser" > "Shell Embedding" >
// "Shell DocObject View" > "Internet Explorer_Server" (only the visible chat's panel is
// shown), and an input area with the "RichEditComponent" input box.
//
// Text enters the desktop here, converted to code page 936: what the code page cannot
// hold becomes "?", in titles as in the input box. Everything the client changes goes
// through the desktop, whose change notification is re-emitted as changed().
#include "imclient/chat_message.h"
#include "platform/sim/sim_desktop.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace kavro::sim {

class ImClient : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kImageName = "AliIM.exe";
    static constexpr platform::Rect kDefaultWorkbenchRect{200, 100, 820, 640};

    explicit ImClient(platform::SimDesktop &desktop, QObject *parent = nullptr);
    // Ends the processes of all signed-in accounts.
    ~ImClient() override;

    platform::SimDesktop &desktop() const { return m_desktop; }

    // --- accounts (an account may be a sub-account "main:sub")
    // Starts the account's process and main window; an account already signed in keeps
    // its process. Returns the process id.
    platform::Pid signIn(const QString &account);
    void signOut(const QString &account);
    QStringList accounts() const;
    platform::Pid processId(const QString &account) const;
    platform::Hwnd mainWindow(const QString &account) const;

    // --- chat workbench window
    // Opens it (0 when the account is not signed in); an open one stays as it is.
    platform::Hwnd openWorkbench(const QString &account);
    void closeWorkbench(const QString &account);
    platform::Hwnd workbench(const QString &account) const;
    void setWorkbenchGeometry(const QString &account, platform::Rect rect);
    void setWorkbenchMaximized(const QString &account, bool maximized);
    // Disabled as while the client shows a modal dialog.
    void setWorkbenchEnabled(const QString &account, bool enabled);
    // Makes it the foreground window and brings it to the front.
    void activateWorkbench(const QString &account);

    platform::Hwnd inputBox(const QString &account) const;
    platform::Hwnd tabHost(const QString &account) const;
    platform::Hwnd tabControl(const QString &account) const;
    platform::Hwnd pageWindow(const QString &account, const QString &buyer) const;

    // --- chats
    // Adds a chat (opening the workbench if needed); the first chat is shown, later ones
    // wait behind it. False when the account is not signed in.
    bool addChat(const QString &account, const QString &buyer);
    void closeChat(const QString &account, const QString &buyer);
    // Shows the buyer's chat and hides the others' panels.
    void showChat(const QString &account, const QString &buyer);
    QStringList chats(const QString &account) const;
    QString visibleChat(const QString &account) const;
    // An invalid time means now.
    void postBuyerMessage(const QString &account, const QString &buyer, const QString &text,
                          const QDateTime &time = {});
    void postSellerMessage(const QString &account, const QString &buyer, const QString &text,
                           const QDateTime &time = {});
    QList<ChatMessage> messages(const QString &account, const QString &buyer) const;
    // Whether the chat's page answers requests for its document, late or never.
    void setPageAnswer(const QString &account, const QString &buyer, platform::PageAnswer answer);

    // --- input box
    QString inputText(const QString &account) const;
    // The seller's typing: replaces the content, caret at the end.
    void typeText(const QString &account, const QString &text);
    // The seller's own send: the box content goes to the visible chat and the box is
    // emptied. False when there is nothing to send or no chat.
    bool sendInput(const QString &account);

    // --- keyboard, mouse, foreground
    void pressKey(int virtualKey);
    void releaseKey(int virtualKey);
    void setForeground(platform::Hwnd window);
    void setCursorPos(int x, int y);

Q_SIGNALS:
    void changed();

private:
    struct Chat {
        QString buyer;
        platform::Hwnd panel = 0;
        platform::Hwnd flashButton = 0;
        platform::Hwnd page = 0;
        QList<ChatMessage> messages;
    };
    struct Workbench {
        platform::Hwnd window = 0;
        platform::Hwnd tabHost = 0;
        platform::Hwnd tabControl = 0;
        platform::Hwnd inputArea = 0;
        platform::Hwnd inputBox = 0;
        platform::Hwnd sendButton = 0;
        QList<Chat> chats;
        int visible = -1;
        platform::Size laidOut;
    };
    struct Account {
        QString name;
        platform::Pid process = 0;
        platform::Hwnd mainWindow = 0;
        Workbench workbench; // window 0 while closed
    };

    Account *findAccount(const QString &name);
    const Account *findAccount(const QString &name) const;
    Chat *findChat(const QString &account, const QString &buyer);
    const Chat *findChat(const QString &account, const QString &buyer) const;
    void postMessage(const QString &account, const QString &buyer, const QString &text, const QDateTime &time,
                     bool fromSeller);
    void updatePage(const Account &account, const Chat &chat);
    void layoutWorkbench(Workbench &workbench);
    void onDesktopChanged();

    platform::SimDesktop &m_desktop;
    QList<Account> m_accounts;
    int m_observer = 0;
    bool m_inObserver = false;
};

} // namespace kavro::sim
