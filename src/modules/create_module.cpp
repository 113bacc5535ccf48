/*
 * Turns a ProgID into a module object: the registry gives the library path, the library's plugin
 * metadata is checked before it loads, and the plugin's factory makes the object. Each failure
 * stops at its own CreateError. createModule adds one retry: only an unregistered ProgID makes it
 * run the registration program and call createObject again.
 */
#include "modules/create_module.h"

#include "modules/module_library.h"
#include "modules/run_program.h"

#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

using namespace Qt::StringLiterals;

namespace kavro::modules {

CreatedObject createObject(QStringView progId, const ComponentRegistry &registry)
{
    CreatedObject result;
    const QString path = registry.libraryPath(progId);
    if (path.isEmpty()) {
        result.error = CreateError::NotRegistered;
        return result;
    }
    // Check the metadata before any of the library's code runs.
    const LibraryInfo info = inspectLibrary(path);
    switch (info.status) {
    case LibraryStatus::Missing:
        result.error = CreateError::LibraryMissing;
        return result;
    case LibraryStatus::NotAPlugin:
    case LibraryStatus::ForeignPlugin:
    case LibraryStatus::NoProgId:
        result.error = CreateError::NotAModule;
        return result;
    case LibraryStatus::Module:
        break;
    }
    // A library registered under one ProgID but declaring another is refused before it loads.
    if (info.progId != progId) {
        result.error = CreateError::WrongClass;
        return result;
    }

    // The loader keeps the library loaded and its root object alive for the process.
    QPluginLoader loader(QFileInfo(path).absoluteFilePath());
    // instance() loads the library and creates its root object; a failed load or a root object of
    // another type gives null.
    auto *factory = qobject_cast<ModuleFactory *>(loader.instance());
    if (!factory) {
        result.error = CreateError::LoadFailed;
        return result;
    }
    result.module = factory->create();
    result.error = result.module ? CreateError::None : CreateError::CreateFailed;
    return result;
}

QString registrationCommand(const QString &programFolder, QStringView libraryFile)
{
    const QDir folder(programFolder);
    // Both paths use native separators and go through quoteArgument, with " -s " between the
    // program and the library.
    return quoteArgument(QDir::toNativeSeparators(folder.filePath(RegsvrProgram.toString())))
        + u" -s "_s
        + quoteArgument(QDir::toNativeSeparators(folder.filePath(libraryFile.toString())));
}

CreatedModule createModule(const ModuleId &id, const QString &programFolder,
                           const ComponentRegistry &registry)
{
    CreatedModule result;
    CreatedObject first = createObject(id.progId, registry);
    // Any other error returns at once, a failure with a null module, since a registration would
    // not change it.
    if (first.error != CreateError::NotRegistered) {
        result.module = std::move(first.module);
        return result;
    }
    result.registrationRan = true;
    // The host's window does not answer meanwhile: no events run during the registration.
    RunProgram(registrationCommand(programFolder, id.libraryFile), WindowStyle::Hide, true, false);
    // The second attempt's error is dropped; only its module, or null, is kept.
    result.module = createObject(id.progId, registry).module;
    return result;
}

} // namespace kavro::modules
