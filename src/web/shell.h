#pragma once
#include "web_export.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace kavro::web {

// Hands an http/https address, or an existing local document (a plain path or a file:
// URL of a page, text or picture: htm, html, xhtml, txt, log, xml, csv, png, jpg, jpeg,
// gif, bmp, ico, in any letter case) to its default handler. Anything else is refused
// quietly: other schemes, missing files, folders, network shares, and every other local
// file (programs, scripts, shortcuts, installers, files without a type), also behind a
// link. Addresses come from pages and settings, and must never start a program.
KAVRO_WEB_EXPORT void OpenWithShell(const QString &fileOrAddress);

// What actually opens an accepted address; the default is QDesktopServices::openUrl.
// Returns the previous opener. An empty function restores the default.
using ShellOpener = std::function<void(const QUrl &)>;
KAVRO_WEB_EXPORT ShellOpener setShellOpener(ShellOpener opener);

} // namespace kavro::web
