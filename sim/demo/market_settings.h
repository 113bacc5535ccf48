#pragma once
// The demo's settings for the substitute marketplace. The sign-in handling tells the
// sign-in page, the shop's pages and the mall's pages apart by the text before "com" in
// their addresses, so the made-up host names must hold "com" and give three different
// prefixes; a demo whose settings break that would stay on the sign-in page for ever.
#include "demo/program_folder.h"
#include "sim/web/sim_hosts.h"

namespace kavro::demo {

// Setting key -> host name for every service the substitute marketplace stands in for.
Settings MarketSettings(const simweb::SimHosts &hosts);

// Empty when every host setting holds "com" and the sign-in, trade and mall-trade hosts
// have non-empty prefixes that differ; otherwise what is wrong.
QString HostPrefixProblem(const Settings &settings);

} // namespace kavro::demo
