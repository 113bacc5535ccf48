#include <QApplication>

#include "browser/browser_start.h"
#include "host/host.h"

int main(int argc, char **argv)
{
    // Before the application object: the order module's browser, loaded from a plugin,
    // needs shared OpenGL contexts (without them the process crashes when it starts).
    kavro::browser::prepareBrowserProcess();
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
