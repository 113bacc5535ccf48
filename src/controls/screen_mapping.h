#pragma once
// Where the desktop's geometry meets Qt's: the window manager's device pixels become Qt's
// logical pixels with the ratio of the screen they lie on (platform/screen_map.h). Every
// desktop rectangle, point or size that reaches setGeometry, move or contains goes through
// here, once.
//
// The screens come from Qt unless a source is set: tests supply several screens with
// their own scales (Qt's offscreen platform has one), and the demo, whose substitute
// windows Qt draws at their desktop rectangles, supplies unscaled ones.
#include "controls_export.h"
#include "platform/screen_map.h"

#include <QPoint>
#include <QRect>

#include <functional>
#include <vector>

namespace kavro::controls {

using ScreenSource = std::function<std::vector<platform::ScreenInfo>()>;

// Qt's screens: each keeps its top-left corner, its device size is its logical size times
// its device-pixel ratio.
KAVRO_CONTROLS_EXPORT std::vector<platform::ScreenInfo> qtScreens();
// Replaces where the screens come from (an empty source: Qt's); returns the previous one.
KAVRO_CONTROLS_EXPORT ScreenSource setScreenSource(ScreenSource source);
// The mapping for the screens as they are now.
KAVRO_CONTROLS_EXPORT platform::ScreenMap screenMap();

// Desktop (device) to Qt (logical).
KAVRO_CONTROLS_EXPORT QRect toLogical(const platform::Rect &device);
KAVRO_CONTROLS_EXPORT QPoint toLogical(platform::Point device);

// The same geometry in the other type, nothing converted.
inline QRect toQRect(const platform::Rect &r)
{
    return {r.left, r.top, r.width(), r.height()};
}
inline platform::Rect toRect(const QRect &r)
{
    return platform::Rect::fromGeometry(r.x(), r.y(), r.width(), r.height());
}

} // namespace kavro::controls
