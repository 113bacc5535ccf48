#pragma once
#include "controls_export.h"

namespace kavro::controls {

// Makes the application font one that has Chinese glyphs when the default has none
// (minimal Linux desktops); returns whether the font was changed.
KAVRO_CONTROLS_EXPORT bool ensureCjkFont();

}  // namespace kavro::controls
