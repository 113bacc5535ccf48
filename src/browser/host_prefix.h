#pragma once
// Which site a browser is on, told by the part of its address before "com".
#include "browser_logic_export.h"

#include <QString>

namespace kavro::browser {

// The text between "http://" and the first "com" at or after where "http://" starts;
// empty when either is missing (so for "about:blank" and any "https://" address).
KAVRO_BROWSER_LOGIC_EXPORT QString HostPrefix(const QString &address);

// The prefix an address on host has ("login.example.com" gives "login.example.").
// Derived through HostPrefix itself so that both sides of a comparison follow one rule,
// also for a host with "com" earlier in its name.
KAVRO_BROWSER_LOGIC_EXPORT QString hostPrefixOf(const QString &host);

} // namespace kavro::browser
