#include "page_window.h"

#include "platform/desktop.h"

#include <string>

namespace kavro::aid {

namespace {

constexpr std::size_t kClassNameBytes = 255;

platform::Hwnd findVisiblePage(const platform::Desktop &desktop, platform::Hwnd parent, int depth)
{
    // The client nests its page a few levels down; a bound keeps a looping tree harmless.
    if (depth > 64)
        return 0;
    for (platform::Hwnd child = desktop.firstChild(parent); child; child = desktop.nextSibling(child)) {
        if (!desktop.isVisible(child))
            continue; // nothing below a hidden window is shown either
        if (desktop.className(child, kClassNameBytes).find("Internet Explorer_Server") != std::string::npos)
            return child;
        if (const platform::Hwnd page = findVisiblePage(desktop, child, depth + 1))
            return page;
    }
    return 0;
}

} // namespace

platform::Hwnd VisiblePageWindow(platform::Hwnd workbench)
{
    const platform::Desktop *desktop = platform::desktop();
    if (!desktop || !workbench || !desktop->isWindow(workbench))
        return 0;
    return findVisiblePage(*desktop, workbench, 0);
}

} // namespace kavro::aid
