/*
 * Gives an empty string for a screen of 24 or more bits per pixel, else a message naming the depth
 * and how to fix it.
 */
#include "demo/screen_check.h"

namespace kavro::demo {

using namespace Qt::StringLiterals;

namespace {

constexpr int kTrueColour = 24;

} // namespace

QString ColourDepthProblem(int bitsPerPixel)
{
    if (bitsPerPixel >= kTrueColour)
        return {};
    return u"the screen shows %1-bit colours, the tour needs 24-bit colours to check the colours it shows; "
           u"give the display 24 bits (Xvfb: -screen 0 1600x1000x24, as scripts/demo does)"_s.arg(bitsPerPixel);
}

} // namespace kavro::demo
