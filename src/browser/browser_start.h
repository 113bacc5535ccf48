#pragma once
// What a program that may show a browser must do before its application object exists.
// Header-only, so a program can call it without linking the browser library (the host
// loads it only through the order module).
#include <QCoreApplication>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace kavro::browser {

// The browser engine refuses to start its sandbox as root, where the system cannot give
// it one (CI, the demo machine); everywhere else the sandbox stays on.
inline bool sandboxUnavailable()
{
#ifdef Q_OS_UNIX
    return ::geteuid() == 0;
#else
    return false;
#endif
}

// Call first thing in main(), before the application object: the engine loaded from a
// plugin needs shared OpenGL contexts, and the sandbox decision must be in the
// environment before the engine's helper processes start. Extra engine switches come
// from the environment (QTWEBENGINE_CHROMIUM_FLAGS) and are kept.
inline void prepareBrowserProcess()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (sandboxUnavailable() && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

} // namespace kavro::browser
