/*
 * Builds the device-to-logical screen map from either an installed source or Qt's screens. The map
 * is rebuilt on every conversion, so the screens as they are now are always used. The source is a
 * function-local static that setScreenSource swaps.
 */
#include "controls/screen_mapping.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace kavro::controls {

namespace {

ScreenSource &source()
{
    static ScreenSource s;
    return s;
}

} // namespace

std::vector<platform::ScreenInfo> qtScreens()
{
    std::vector<platform::ScreenInfo> screens;
    // The primary screen first, as the window manager lists it.
    QList<QScreen *> all = QGuiApplication::screens();
    if (QScreen *primary = QGuiApplication::primaryScreen()) {
        all.removeAll(primary);
        all.prepend(primary);
    }
    for (const QScreen *screen : all) {
        const QRect g = screen->geometry();
        const double ratio = screen->devicePixelRatio();
        // For example, a 1920×1080 logical screen at ratio 1.5 gives 2880×1620 device pixels;
        // lround settles fractional results.
        const int width = static_cast<int>(std::lround(g.width() * ratio));
        const int height = static_cast<int>(std::lround(g.height() * ratio));
        screens.push_back({platform::Rect::fromGeometry(g.x(), g.y(), width, height), ratio});
    }
    return screens;
}

ScreenSource setScreenSource(ScreenSource s)
{
    ScreenSource previous = std::move(source());
    source() = std::move(s);
    return previous;
}

platform::ScreenMap screenMap()
{
    // An empty std::function tests false, so clearing the source falls back to Qt's screens.
    return platform::ScreenMap(source() ? source()() : qtScreens());
}

QRect toLogical(const platform::Rect &device)
{
    return toQRect(screenMap().toLogical(device));
}

QPoint toLogical(platform::Point device)
{
    const platform::Point p = screenMap().toLogical(device);
    return {p.x, p.y};
}

} // namespace kavro::controls
