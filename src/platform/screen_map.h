#pragma once
// Between the window manager's device pixels and our windows' logical pixels, screen by
// screen. Each screen has its own ratio (1.25 at 125 %, 1.5 at 150 %) and maps around its
// own top-left corner, which has the same coordinates in both (as Qt 6 places screens):
//
//     logical = origin + (device - origin) / ratio
//
// A point is mapped with the screen it lies on, a rectangle with the screen that holds
// most of it (as the window manager picks a window's monitor); off every screen, the
// nearest one. With no screens known the mapping is one to one.
#include "platform/types.h"
#include "platform_export.h"

#include <vector>

namespace kavro::platform {

struct KAVRO_PLATFORM_EXPORT ScreenInfo {
    Rect device;        // the whole screen, device pixels
    double ratio = 1.0; // device pixels per logical pixel

    // The screen in logical pixels.
    Rect logical() const;
    friend bool operator==(const ScreenInfo &, const ScreenInfo &) = default;
};

class KAVRO_PLATFORM_EXPORT ScreenMap {
public:
    ScreenMap() = default;
    explicit ScreenMap(std::vector<ScreenInfo> screens);

    const std::vector<ScreenInfo> &screens() const { return m_screens; }

    // The screen a device point lies on (or the nearest).
    const ScreenInfo &screenAt(Point device) const;
    // The screen holding most of a device rectangle (or the nearest to its centre).
    const ScreenInfo &screenFor(const Rect &device) const;
    // The screen a logical point lies on (or the nearest).
    const ScreenInfo &screenAtLogical(Point logical) const;

    Point toLogical(Point device) const;
    // Every edge with the one screen of the rectangle, so sizes stay whole.
    Rect toLogical(const Rect &device) const;
    Point toDevice(Point logical) const;
    // A logical length on the screen holding the device point, in device pixels.
    int toDeviceLength(int logical, Point onScreen) const;

private:
    std::vector<ScreenInfo> m_screens;
};

} // namespace kavro::platform
