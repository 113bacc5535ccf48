#pragma once
// Kavro started where there is no window manager to attach to (Linux outside the demo and
// the tests): it says so and ends, instead of running on with nothing to show.
#include <QByteArray>
#include <QString>

#include <functional>

namespace kavro::host {

inline const QString kNoDesktopText =
    QStringLiteral("Kavro 在此系统上找不到聊天客户端,无法启动。在 Linux 上请运行 kavro-demo。");
inline constexpr int kNoDesktopExitCode = 2;

using Environment = std::function<QByteArray(const char *name)>;

// Whether a window would be seen: a window system to show it on, judged from the
// environment before Qt connects to one (Qt ends the program when it cannot).
bool displayAvailable(const Environment &environment);
bool displayAvailable();

// The text on the error output.
void printNoDesktop();
// The text in a message box (needs the application object).
void showNoDesktopBox();

} // namespace kavro::host
