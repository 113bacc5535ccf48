#pragma once
#include "web_export.h"

#include <QCoro/QCoroTask>

namespace kavro::web {

// Completes once at least ms milliseconds have passed on a monotonic clock (so midnight
// or a changed wall clock does not shorten or stretch it). co_await it: timers and window
// events of the thread keep running meanwhile, including handlers that wait themselves.
// ms <= 0 still gives pending events one turn.
KAVRO_WEB_EXPORT QCoro::Task<> WaitMs(int ms);

} // namespace kavro::web
