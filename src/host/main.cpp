#include "browser/browser_start.h"
#include "host/host.h"
#include "host/no_desktop.h"
#include "platform/native_desktop.h"
#include "platform/program_info.h"

#include <QApplication>

namespace {

const kavro::platform::ProgramInfo kInfo{
    "Kavro",
    "Docks the Kavro workbench beside the IM client's chat window; lives in the notification area\n"
    "(in a window of its own where there is none). It attaches to the IM client on Windows only:\n"
    "on Linux it says so and ends with exit code 2; run kavro-demo there.",
    "",
    "",
};

} // namespace

int main(int argc, char **argv)
{
    if (const auto code = kavro::platform::AnswerInfoOption(argc, argv, kInfo))
        return *code;
    // Before any application object, the message box's included: the order module's
    // browser, loaded from a plugin, needs shared OpenGL contexts (without them the
    // process crashes when it starts).
    kavro::browser::prepareBrowserProcess();

    // Without the window manager's back end there is nothing to attach to: say so and end.
    kavro::platform::Desktop *desktop = kavro::platform::nativeDesktop();
    if (!desktop) {
        kavro::host::printNoDesktop();
        if (kavro::host::displayAvailable()) {
            QApplication app(argc, argv);
            kavro::host::showNoDesktopBox();
        }
        return kavro::host::kNoDesktopExitCode;
    }
    kavro::platform::setDesktop(desktop);

    QApplication app(argc, argv);
    // The tray keeps the program alive while none of its windows is shown.
    QApplication::setQuitOnLastWindowClosed(false);
    kavro::host::Host host;
    QObject::connect(&host, &kavro::host::Host::exited, &app, &QApplication::quit);
    host.start();
    const int code = app.exec();
    kavro::platform::setDesktop(nullptr);
    return code;
}
