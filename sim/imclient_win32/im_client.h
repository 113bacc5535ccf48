#pragma once
// The substitute of the seller edition of the IM client on Windows, one signed-in
// account per process as with the real client: a process named "AliIM.exe", a main
// window titled account + "-阿里旺旺2012卖家版"; when open, a chat workbench window
// titled account + "--客服工作台" holding a tab host with a "SuperTabCtrl", per chat a
// panel with a "FlashButton" and the page engine chain "SimpleBrowser" >
// "Shell Embedding" > "Shell DocObject View" > "Internet Explorer_Server" (only the
// visible chat's panel is shown), and an input area with the "RichEditComponent" input
// box. The windows are those of the Linux substitute, built with the window manager of
// Windows; every window is a UTF-16 window.
#include "page_document.h"
#include "page_markup.h"

#include <windows.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kavro::simwin {

class ImClient {
public:
    ImClient();
    ~ImClient();

    // Runs one command line on the window's thread and gives the reply line.
    std::string execute(const std::vector<std::string> &command);
    // The command that may come while the window's thread waits in a page request.
    std::string setPageAnswer(const std::vector<std::string> &command);

private:
    struct Chat {
        std::wstring buyer;
        HWND panel = nullptr;
        HWND page = nullptr;
        std::vector<ChatMessage> messages;
        std::shared_ptr<PageContent> content;
    };
    struct Workbench {
        HWND window = nullptr;
        HWND tabHost = nullptr;
        HWND tabControl = nullptr;
        HWND inputArea = nullptr;
        HWND inputBox = nullptr;
        HWND sendButton = nullptr;
        std::vector<Chat> chats;
        int visible = -1;
    };

    static LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK InputProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void registerClasses();

    HWND openWorkbench();
    void closeWorkbench();
    void layoutWorkbench();
    Chat *findChat(const std::wstring &buyer);
    HWND addChat(const std::wstring &buyer);
    void closeChat(const std::wstring &buyer);
    void showChat(const std::wstring &buyer);
    void updatePage(const Chat &chat);

    std::wstring m_account;
    HWND m_mainWindow = nullptr;
    Workbench m_workbench;
    std::mutex m_pagesMutex; // the command thread looks pages up by buyer
    std::map<std::wstring, std::shared_ptr<PageContent>> m_pages;
};

} // namespace kavro::simwin
