#include "window_walk.h"

namespace kavro::bridge::core {

namespace {

// A 250-byte buffer leaves room for 249 bytes and the terminating zero.
constexpr std::size_t kKeyTextBytes = 249;

void WalkLevel(const platform::Desktop &desktop, platform::Hwnd first,
               const std::function<WalkStep(platform::Hwnd, const std::string &)> &visit)
{
    for (platform::Hwnd w = first; w != 0; w = desktop.nextSibling(w)) {
        if (visit(w, WindowKey(desktop, w)) == WalkStep::StopLevel)
            return;
        if (const platform::Hwnd child = desktop.firstChild(w))
            WalkLevel(desktop, desktop.firstSibling(child), visit);
    }
}

} // namespace

std::string WindowKey(const platform::Desktop &desktop, platform::Hwnd window)
{
    std::string className = desktop.className(window, kKeyTextBytes);
    className = className.substr(0, className.find('\0'));
    return desktop.windowText(window, kKeyTextBytes) + "--" + className + "--" + std::to_string(window);
}

void WalkDescendants(const platform::Desktop &desktop, platform::Hwnd root,
                     const std::function<WalkStep(platform::Hwnd, const std::string &)> &visit)
{
    if (const platform::Hwnd child = desktop.firstChild(root))
        WalkLevel(desktop, desktop.firstSibling(child), visit);
}

} // namespace kavro::bridge::core
