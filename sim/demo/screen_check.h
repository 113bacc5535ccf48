#pragma once
// What the demo's screen must offer for the tour to check what it shows.
#include <QString>

namespace kavro::demo {

// The tour looks for colours (the red of matched characters): fewer than 24-bit colours
// cannot show them. Empty when the depth will do, else what is wrong and what to do.
QString ColourDepthProblem(int bitsPerPixel);

} // namespace kavro::demo
