#pragma once
// Every order test runs against hosts of its own (each key a different name, so a builder
// that takes the wrong host is caught) and a fixed clock.
#include <QDateTime>

namespace kavro::orders::test {

// 2024-05-06 14:21:37 local time.
QDateTime fixedNow();

} // namespace kavro::orders::test
