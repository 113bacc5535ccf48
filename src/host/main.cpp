#include <QApplication>

#include "host/host.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The tray keeps the program alive while none of its windows is shown.
    QApplication::setQuitOnLastWindowClosed(false);
    // The window-manager desktop is installed here where the platform has a backend
    // (platform/win32 on Windows); without one the host lists no accounts.
    kavro::host::Host host;
    QObject::connect(&host, &kavro::host::Host::exited, &app, &QApplication::quit);
    host.start();
    return app.exec();
}
