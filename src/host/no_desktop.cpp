#include "host/no_desktop.h"

#include "controls/message_box.h"
#include "platform/program_info.h"

namespace kavro::host {

bool displayAvailable(const Environment &environment)
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    Q_UNUSED(environment);
    return true;
#else
    const bool x11 = !environment("DISPLAY").isEmpty();
    const bool wayland = !environment("WAYLAND_DISPLAY").isEmpty();
    const QByteArray wanted = environment("QT_QPA_PLATFORM");
    if (wanted.trimmed().isEmpty())
        return x11 || wayland;
    // Qt takes the first of the listed platforms that loads ("wayland;xcb"), each
    // possibly with options ("xcb:foo").
    for (const QByteArray &entry : wanted.split(';')) {
        const QByteArray platform = entry.split(':').constFirst().trimmed();
        if (platform.startsWith("xcb")) {
            if (x11)
                return true;
        } else if (platform.startsWith("wayland")) {
            if (wayland)
                return true;
        } else if (platform == "offscreen" || platform == "minimal") {
            return false; // nobody would see it, and a box would wait for ever
        } else if (!platform.isEmpty()) {
            return true; // a screen of its own (eglfs, linuxfb, vnc)
        }
    }
    return false;
#endif
}

bool displayAvailable()
{
    return displayAvailable([](const char *name) { return qgetenv(name); });
}

void printNoDesktop()
{
    platform::WriteToConsole(stderr, (kNoDesktopText + u'\n').toUtf8().toStdString());
}

void showNoDesktopBox()
{
    controls::MessageBox::show(nullptr, QMessageBox::Critical, QStringLiteral("Kavro"), kNoDesktopText);
}

} // namespace kavro::host
