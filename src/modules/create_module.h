#pragma once
// Creating module objects by ProgID, registering an unregistered library on the fly.
#include "modules/component_registry.h"
#include "modules/module_ids.h"
#include "modules/module_interface.h"
#include "modules_export.h"

#include <QString>
#include <QStringView>

#include <memory>

namespace kavro::modules {

enum class CreateError {
    None,
    NotRegistered,  // no library registered under the ProgID (the only case that registers)
    LibraryMissing, // registered, but the file has gone
    NotAModule,     // not a plugin, a plugin of another interface, or without a ProgID
    WrongClass,     // the library serves another ProgID
    LoadFailed,     // the library would not load or has no usable root object
    CreateFailed,   // the library's factory made no object
};

struct CreatedObject
{
    std::unique_ptr<Module> module;
    CreateError error = CreateError::None;
};

// Creates an object of the class registered under progId.
KAVRO_MODULES_EXPORT CreatedObject createObject(QStringView progId, const ComponentRegistry &registry);

struct CreatedModule
{
    std::unique_ptr<Module> module; // null when the module could not be created
    bool registrationRan = false;   // the ProgID was not registered, so a registration was tried
};

// Creates the module; when its ProgID is not registered, runs kavro-regsvr from
// programFolder silently on the module's library in programFolder, waiting for it
// without letting events run, and tries once more. Never throws; a failure leaves the
// module null. kavro-regsvr writes to the store the environment and the settings name,
// so registry should be that store (the default) for the retry to see the registration.
KAVRO_MODULES_EXPORT CreatedModule createModule(const ModuleId &id, const QString &programFolder,
                                                const ComponentRegistry &registry = ComponentRegistry());

// The command line that registers libraryFile of programFolder.
KAVRO_MODULES_EXPORT QString registrationCommand(const QString &programFolder, QStringView libraryFile);

} // namespace kavro::modules
