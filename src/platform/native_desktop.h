#pragma once
// The window manager of the system we run on, for the programs that attach to the IM
// client. Tests and the demo install the sim desktop instead and never ask for this.
#include "platform/desktop.h"

namespace kavro::platform {

// The system's desktop, alive for the rest of the process; nullptr where there is none to
// attach to (the IM client exists only on Windows).
Desktop *nativeDesktop();

} // namespace kavro::platform
