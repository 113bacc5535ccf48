#pragma once
// The document a page window hands out when asked with "WM_HTML_GETOBJECT": a small
// object with the engine's document interface that answers the three properties the
// bridge reads (URL, documentElement, the element's innerHTML) by their standard
// dispatch ids or by name. Everything else is not implemented.
#include <windows.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace kavro::simwin {

// How the page answers, set from the command channel while the window's thread may be
// busy answering: at once, after a delay, or not until told otherwise.
struct PageAnswer {
    enum Mode { Immediate = 0, Delayed = 1, Never = 2 };
    enum Stage { Message = 0, Document = 1 }; // where the wait happens
    std::atomic<int> mode{Immediate};
    std::atomic<int> delayMs{0};
    std::atomic<int> stage{Message};
    // Bumped by every change, which ends a wait in progress.
    std::atomic<int> generation{0};
};

struct PageContent {
    std::mutex mutex;
    std::wstring url;
    std::wstring html;
    PageAnswer answer;
};

// Waits as the page's answer says, for the given stage. Any wait ends early when the
// answer changes or ReleaseWaitingPages() is called (the client quits).
void WaitAsTold(const PageAnswer &answer, PageAnswer::Stage stage);
void ReleaseWaitingPages();

// The answer to WM_HTML_GETOBJECT for this content.
LRESULT AnswerDocumentRequest(const std::shared_ptr<PageContent> &content, WPARAM wParam);

} // namespace kavro::simwin
