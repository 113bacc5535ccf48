#include "window_walk.h"

#include "web/codepage.h"

namespace kavro::bridge {

namespace {

// A 250-byte buffer leaves room for 249 bytes and the terminating zero.
constexpr std::size_t kKeyTextBytes = 249;

QString FromAnsiBytes(const std::string &bytes)
{
    return web::FromAnsi(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

void WalkLevel(const platform::Desktop &desktop, platform::Hwnd first,
               const std::function<WalkStep(platform::Hwnd, const QString &)> &visit)
{
    for (platform::Hwnd w = first; w != 0; w = desktop.nextSibling(w)) {
        if (visit(w, WindowKey(desktop, w)) == WalkStep::StopLevel)
            return;
        if (const platform::Hwnd child = desktop.firstChild(w))
            WalkLevel(desktop, desktop.firstSibling(child), visit);
    }
}

} // namespace

QString WindowKey(const platform::Desktop &desktop, platform::Hwnd window)
{
    std::string className = desktop.className(window, kKeyTextBytes);
    className = className.substr(0, className.find('\0'));
    return FromAnsiBytes(desktop.windowText(window, kKeyTextBytes)) + u"--" + FromAnsiBytes(className)
        + u"--" + QString::number(window);
}

void WalkDescendants(const platform::Desktop &desktop, platform::Hwnd root,
                     const std::function<WalkStep(platform::Hwnd, const QString &)> &visit)
{
    if (const platform::Hwnd child = desktop.firstChild(root))
        WalkLevel(desktop, desktop.firstSibling(child), visit);
}

} // namespace kavro::bridge
