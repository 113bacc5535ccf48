/*
 * Answers whether a tray exists from a replaceable probe kept in a function-local static, and asks
 * Qt when no probe is set.
 */
#include "host/tray_availability.h"

#include <QSystemTrayIcon>

namespace kavro::host {

namespace {

TrayProbe &probe()
{
    static TrayProbe p;
    return p;
}

} // namespace

bool trayAvailable()
{
    return probe() ? probe()() : QSystemTrayIcon::isSystemTrayAvailable();
}

TrayProbe setTrayProbe(TrayProbe p)
{
    TrayProbe previous = std::move(probe());
    probe() = std::move(p);
    return previous;
}

} // namespace kavro::host
