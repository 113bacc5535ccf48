/*
 * Maps points and rectangles between device and logical pixels by first choosing a screen, then
 * scaling around that screen's top-left corner. Points take the nearest screen by squared
 * distance; rectangles take the screen they overlap most, falling back to their centre point. The
 * constructor turns unusable ratios into 1.0, so every later division is by a positive finite
 * number. With no screens every lookup returns a default ScreenInfo, whose ratio is 1.0.
 */
#include "screen_map.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kavro::platform {

namespace {

// Stands in for the screens when none are known: nothing is scaled.
const ScreenInfo kUnscaled{};

int nearest(double value)
{
    // To nearest, halves to even: the rounding of the twips arithmetic as well.
    return static_cast<int>(std::nearbyint(value));
}

int toLogicalCoordinate(const ScreenInfo &s, int value, int origin)
{
    // With origin 1920 and ratio 1.5, device 2220 gives 1920 + nearest(300 / 1.5) = 2120.
    return origin + nearest((value - origin) / s.ratio);
}

int toDeviceCoordinate(const ScreenInfo &s, int value, int origin)
{
    return origin + nearest((value - origin) * s.ratio);
}

// Squared distance from the point to the rectangle (0 inside).
long long distance2(const Rect &r, Point p)
{
    // right and bottom are exclusive: a point at x == right is 1 away, so only points inside a
    // rectangle get 0.
    const long long dx = p.x < r.left ? r.left - p.x : (p.x >= r.right ? p.x - r.right + 1 : 0);
    const long long dy = p.y < r.top ? r.top - p.y : (p.y >= r.bottom ? p.y - r.bottom + 1 : 0);
    return dx * dx + dy * dy;
}

long long overlap(const Rect &a, const Rect &b)
{
    const long long w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const long long h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

template<typename Area> const ScreenInfo &closest(const std::vector<ScreenInfo> &screens, Point p, Area area)
{
    if (screens.empty())
        return kUnscaled;
    const ScreenInfo *best = &screens.front();
    // Only a strictly smaller distance replaces best, so among equally near screens the earlier
    // one in the list wins.
    long long bestDistance = std::numeric_limits<long long>::max();
    for (const ScreenInfo &s : screens) {
        const long long d = distance2(area(s), p);
        if (d < bestDistance) {
            best = &s;
            bestDistance = d;
        }
    }
    return *best;
}

} // namespace

Rect ScreenInfo::logical() const
{
    // Only right and bottom move: a screen 2560 device pixels wide at x 0 with ratio 1.25 is 2048
    // logical pixels wide.
    return {device.left, device.top, toLogicalCoordinate(*this, device.right, device.left),
            toLogicalCoordinate(*this, device.bottom, device.top)};
}

ScreenMap::ScreenMap(std::vector<ScreenInfo> screens)
    : m_screens(std::move(screens))
{
    // A ratio that is no ratio would divide by zero; treat it as unscaled.
    for (ScreenInfo &s : m_screens) {
        // !(ratio > 0) also catches NaN, which fails every comparison.
        if (!(s.ratio > 0) || !std::isfinite(s.ratio))
            s.ratio = 1.0;
    }
}

const ScreenInfo &ScreenMap::screenAt(Point device) const
{
    return closest(m_screens, device, [](const ScreenInfo &s) { return s.device; });
}

const ScreenInfo &ScreenMap::screenAtLogical(Point logical) const
{
    return closest(m_screens, logical, [](const ScreenInfo &s) { return s.logical(); });
}

const ScreenInfo &ScreenMap::screenFor(const Rect &device) const
{
    const ScreenInfo *best = nullptr;
    // Starting at 0 leaves best null when the rectangle touches no screen; equal overlaps keep the
    // earlier screen.
    long long bestArea = 0;
    for (const ScreenInfo &s : m_screens) {
        const long long a = overlap(s.device, device);
        if (a > bestArea) {
            best = &s;
            bestArea = a;
        }
    }
    if (best)
        return *best;
    // Off every screen: the screen nearest the rectangle's centre decides.
    return screenAt({device.left + device.width() / 2, device.top + device.height() / 2});
}

Point ScreenMap::toLogical(Point device) const
{
    const ScreenInfo &s = screenAt(device);
    return {toLogicalCoordinate(s, device.x, s.device.left), toLogicalCoordinate(s, device.y, s.device.top)};
}

Rect ScreenMap::toLogical(const Rect &device) const
{
    const ScreenInfo &s = screenFor(device);
    // All four edges use the one screen and origin, so a rectangle straddling two screens is not
    // split between two ratios.
    return {toLogicalCoordinate(s, device.left, s.device.left),
            toLogicalCoordinate(s, device.top, s.device.top),
            toLogicalCoordinate(s, device.right, s.device.left),
            toLogicalCoordinate(s, device.bottom, s.device.top)};
}

Point ScreenMap::toDevice(Point logical) const
{
    const ScreenInfo &s = screenAtLogical(logical);
    return {toDeviceCoordinate(s, logical.x, s.device.left), toDeviceCoordinate(s, logical.y, s.device.top)};
}

int ScreenMap::toDeviceLength(int logical, Point onScreen) const
{
    // A length has no origin, so only the ratio applies: 10 logical pixels at ratio 1.5 give 15.
    return nearest(logical * screenAt(onScreen).ratio);
}

} // namespace kavro::platform
