#pragma once
#include <QImage>

namespace kavro::demo {

// The whole primary screen as it looks now. Where the window system cannot give it (a
// platform without a screen to read), our own top-level windows composed at their places.
QImage GrabScreen();

} // namespace kavro::demo
