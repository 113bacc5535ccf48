#pragma once
#include "web_export.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace kavro::web {

// Hands an http/https address, or an existing local file (a plain path or a file: URL),
// to its default handler. Anything else (other schemes, missing files, empty text) is
// refused quietly: addresses come from pages and settings, and must never start an
// arbitrary program.
KAVRO_WEB_EXPORT void OpenWithShell(const QString &fileOrAddress);

// What actually opens an accepted address; the default is QDesktopServices::openUrl.
// Returns the previous opener. An empty function restores the default.
using ShellOpener = std::function<void(const QUrl &)>;
KAVRO_WEB_EXPORT ShellOpener setShellOpener(ShellOpener opener);

} // namespace kavro::web
