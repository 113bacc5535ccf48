#pragma once
// The Windows window manager behind the Desktop interface. Texts cross it as code-page
// 936 bytes whatever the system's own code page is: the window manager is asked in
// UTF-16 and the answer converted in one place (code_page_936.h). Every call that waits
// on another program has a time-out; a window that is gone, or goes away during a
// call, gives the empty result.
#include "platform/desktop.h"
#include "platform_win32_export.h"

#include <memory>

namespace kavro::platform {

namespace win32 {
class DocumentReader;
}

class KAVRO_PLATFORM_WIN32_EXPORT Win32Desktop final : public Desktop {
public:
    // How long a message to another program's window may take before we give up on it.
    static constexpr int kMessageTimeoutMs = 1000;

    Win32Desktop();
    ~Win32Desktop() override;
    Win32Desktop(const Win32Desktop &) = delete;
    Win32Desktop &operator=(const Win32Desktop &) = delete;

    std::vector<ProcessEntry> processes() const override;
    std::vector<Hwnd> topLevelWindows() const override;
    bool isWindow(Hwnd window) const override;
    Pid windowProcessId(Hwnd window) const override;
    std::string windowText(Hwnd window, std::size_t maxBytes) const override;
    std::size_t windowTextLength(Hwnd window) const override;
    std::string className(Hwnd window, std::size_t maxBytes) const override;
    Hwnd findTopLevel(std::string_view title) const override;
    Hwnd firstChild(Hwnd window) const override;
    Hwnd firstSibling(Hwnd window) const override;
    Hwnd nextSibling(Hwnd window) const override;
    Hwnd parent(Hwnd window) const override;
    Hwnd findChild(Hwnd parent, std::string_view className) const override;
    bool isVisible(Hwnd window) const override;
    bool isEnabled(Hwnd window) const override;
    bool isMaximized(Hwnd window) const override;
    std::optional<Rect> windowRect(Hwnd window) const override;
    Hwnd foregroundWindow() const override;
    bool restoreWindow(Hwnd window) override;
    bool moveWindow(Hwnd window, int x, int y, int width, int height, bool repaint) override;
    Size screenSize() const override;
    Rect workArea() const override;
    bool sendSetText(Hwnd window, std::string_view text) override;
    void sendSetSelection(Hwnd window, long start, long end) override;
    long sendGetTextLength(Hwnd window) override;
    std::string sendGetText(Hwnd window, std::size_t bufferBytes) override;
    std::optional<HtmlDocument> htmlDocument(Hwnd window, int timeoutMs, DocumentParts parts) override;
    bool isKeyDown(int virtualKey) const override;
    Point cursorPos() const override;
    Hwnd windowFromPoint(Point point) const override;

private:
    std::unique_ptr<win32::DocumentReader> m_documents;
};

} // namespace kavro::platform
