#pragma once
// Reading a module library's plugin metadata without loading it, and registering the
// library under the ProgID it names (what kavro-regsvr does).
#include "modules/component_registry.h"
#include "modules_export.h"

#include <QString>
#include <QStringView>

namespace kavro::modules {

enum class LibraryStatus {
    Module,        // a module plugin with a ProgID
    Missing,       // no such file
    NotAPlugin,    // a file, but no plugin metadata in it
    ForeignPlugin, // a plugin of another interface
    NoProgId,      // a module plugin without a usable ProgID
};

struct LibraryInfo
{
    LibraryStatus status = LibraryStatus::Missing;
    QString progId;
    QString className;
};

// Letters, digits, "_" and ".", starting with a letter, at most 39 characters.
KAVRO_MODULES_EXPORT bool isValidProgId(QStringView progId);

// Reads the metadata only; the library's code does not run.
KAVRO_MODULES_EXPORT LibraryInfo inspectLibrary(const QString &path);

// The outcome of a registration; the values are kavro-regsvr's exit codes.
enum class RegisterResult : int {
    Registered = 0,
    Usage = 1,
    Missing = 2,
    NotAPlugin = 3,
    ForeignPlugin = 4,
    NoProgId = 5,
    RegistryError = 6,
};

// Registers the library's absolute path under the ProgID of its metadata.
// progId receives that ProgID when there is one.
KAVRO_MODULES_EXPORT RegisterResult registerModuleLibrary(const QString &path,
                                                          const ComponentRegistry &registry,
                                                          QString *progId = nullptr);

} // namespace kavro::modules
