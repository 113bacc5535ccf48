#pragma once
// Settings: Kavro.ini in the program's own folder, or the INI file that the environment
// variable KAVRO_INI names (read as UTF-8, top-level keys). Every address and secret
// the system uses has a built-in default (names in settings_keys.h); the INI overrides
// it. Write a value holding "," or ";" in double quotes, and "\" as "\\" (or use "/"
// in paths): the INI reader treats them specially.
#include "web_export.h"

#include "settings_keys.h"

#include <QString>

namespace kavro::web {

// The INI value when the file has the key (even an empty one), else the built-in
// default, else empty text. ProgramFolder gives programFolder().
KAVRO_WEB_EXPORT QString setting(const QString &name);

// Absolute, without a trailing separator: the INI's ProgramFolder, or the folder of the
// running program.
KAVRO_WEB_EXPORT QString programFolder();

// Reads KAVRO_INI and the INI file again (settings are read once, at first use).
KAVRO_WEB_EXPORT void reloadSettings();

// The INI file the settings come from (it need not exist).
KAVRO_WEB_EXPORT QString settingsFile();

} // namespace kavro::web
