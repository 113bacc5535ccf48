/*
 * Keeps the process's single installed desktop in an atomic pointer, so installing and reading
 * need no lock.
 */
#include "desktop.h"

#include <atomic>

namespace kavro::platform {

namespace {
std::atomic<Desktop *> g_desktop{nullptr};
}

Desktop::~Desktop() = default;

Desktop *desktop()
{
    return g_desktop.load();
}

Desktop *setDesktop(Desktop *desktop)
{
    return g_desktop.exchange(desktop);
}

} // namespace kavro::platform
