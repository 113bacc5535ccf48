#pragma once
// Where the start-up check window goes: at the right edge of the screen, just above a
// task bar at the bottom. Pure arithmetic, so it is tested without a screen.
#include <QRect>
#include <QSize>

namespace kavro::updater {

// Window size in pixels (1200 twips high).
inline constexpr QSize kCheckerSize{320, 80};

// screen: the whole screen; workArea: the part without task bars.
QRect CheckerGeometry(const QRect &screen, const QRect &workArea, const QSize &size = kCheckerSize);

} // namespace kavro::updater
