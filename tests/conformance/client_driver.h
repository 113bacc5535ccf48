#pragma once
// The substitute IM client as a test drives it: the commands of the seller and of the
// client itself (sign in, open chats, type, move, maximise). The Linux substitute runs in
// the test's process on the sim desktop; the Win32 substitute is one "AliIM.exe" per
// account, driven through its command channel. Texts are UTF-16, as the seller sees them.
#include "platform/types.h"

#include <string>

namespace kavro::conformance {

class ImClientDriver {
public:
    struct Workbench {
        platform::Hwnd window = 0;
        platform::Hwnd inputBox = 0;
        platform::Hwnd tabHost = 0;    // parent of the tab control
        platform::Hwnd tabControl = 0; // the "SuperTabCtrl"
    };
    // The input box as the client shows it; the selection counts characters (UTF-16).
    struct Input {
        std::u16string text;
        int selectionStart = 0;
        int selectionEnd = 0;
    };
    enum class Answer { Immediate, Delayed, Never };
    // Where a page that answers late waits: before it hands out its document, or inside
    // the calls into the document.
    enum class Stage { Message, Document };

    virtual ~ImClientDriver() = default;

    // Starts the account's process and main window; gives the process id.
    virtual platform::Pid signIn(const std::u16string &account) = 0;
    // Ends the account's process.
    virtual void signOut(const std::u16string &account) = 0;
    virtual platform::Hwnd mainWindow(const std::u16string &account) = 0;

    virtual platform::Hwnd openWorkbench(const std::u16string &account) = 0;
    virtual void closeWorkbench(const std::u16string &account) = 0;
    virtual Workbench workbench(const std::u16string &account) = 0;

    // Adds a chat (the first one is shown) and gives its page window.
    virtual platform::Hwnd addChat(const std::u16string &account, const std::u16string &buyer) = 0;
    virtual platform::Hwnd pageWindow(const std::u16string &account, const std::u16string &buyer) = 0;
    virtual void showChat(const std::u16string &account, const std::u16string &buyer) = 0;
    virtual void closeChat(const std::u16string &account, const std::u16string &buyer) = 0;
    // time: "yyyy-MM-dd HH:mm:ss".
    virtual void post(const std::u16string &account, const std::u16string &buyer, bool fromSeller,
                      const std::u16string &time, const std::u16string &text) = 0;
    virtual void setPageAnswer(const std::u16string &account, const std::u16string &buyer, Answer answer,
                               int delayMs, Stage stage) = 0;

    // The seller's typing: replaces the content, caret at the end.
    virtual void type(const std::u16string &account, const std::u16string &text) = 0;
    virtual Input input(const std::u16string &account) = 0;

    // The chat workbench window as the seller handles it (screen pixels, outer rectangle).
    virtual void setGeometry(const std::u16string &account, const platform::Rect &rect) = 0;
    virtual void setMaximized(const std::u16string &account, bool maximized) = 0;
    // Disabled as while the client shows a modal dialog.
    virtual void setEnabled(const std::u16string &account, bool enabled) = 0;
    // The chat workbench window becomes the foreground window.
    virtual void activateWorkbench(const std::u16string &account) = 0;
    // The account's main window becomes the foreground window.
    virtual void activateMainWindow(const std::u16string &account) = 0;

    // The seller's mouse and keyboard.
    virtual void setCursorPos(platform::Point point) = 0;
    virtual void setKeyDown(int virtualKey, bool down) = 0;
};

} // namespace kavro::conformance
