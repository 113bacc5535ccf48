#pragma once
// The steps of the tour, in the order they are shown. Each feature adds its own list.
#include "demo/tour.h"

namespace kavro::demo {

// Tray pop-up, opening the workbench, docking while the chat window moves and when it is
// maximised.
QList<TourStep> DockingSteps();

} // namespace kavro::demo
