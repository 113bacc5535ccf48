#pragma once
// Whether the system has a notification area for our icon. Qt tells only when asked (no
// signal when one appears or goes), so the tray asks every few seconds. Tests and the
// demo answer for the system.
#include <functional>

namespace kavro::host {

using TrayProbe = std::function<bool()>;

// The system's answer, or the probe's when one is set.
bool trayAvailable();
// Replaces the probe (an empty one: ask the system); returns the previous one.
TrayProbe setTrayProbe(TrayProbe probe);

} // namespace kavro::host
