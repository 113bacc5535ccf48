#pragma once
// An account's data lives in a folder named after the account inside the program
// folder. The account name comes from another program's window title, so its folder
// form must never reach outside the program folder or name a device.
#include "files_export.h"

#include <QString>

namespace kavro::files {

// The folder form of an account name: every ":" becomes "=". Characters that separate
// paths or that a Windows file name cannot hold (/ \ < > " | ? * and control
// characters) become "_", as do trailing dots and blanks (Windows drops them, so "."
// and ".." would name this or the parent folder). A Windows device name (CON, NUL,
// COM1, ...) and the empty name get a leading "_". Ordinary names, Chinese ones and
// "a=b" included, are unchanged, and the form of a folder form is itself.
KAVRO_FILES_EXPORT QString accountFolderName(const QString &accountName);

// programFolder + "/" + the folder form of the account; the folder is created when it
// is missing, and the temporary files a crash left in it are removed
// (removeLeftoverTemporaries). A folder that cannot be created is not reported here: the
// data files in it then simply fail to read and write.
KAVRO_FILES_EXPORT QString makeAccountFolder(const QString &programFolder, const QString &accountName);

} // namespace kavro::files
