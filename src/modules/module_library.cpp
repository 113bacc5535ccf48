/*
 * Sorts a library file by what its plugin metadata says and, when it is a module plugin with a
 * usable ProgID, records the file's absolute path in the component registry under that ProgID.
 * inspectLibrary runs its checks in a fixed order: the file exists, it has metadata, the IID
 * matches the module factory interface, and the ProgID is valid. The first check that fails sets
 * the status. registerModuleLibrary turns each status into the matching exit-code result and calls
 * the registry only for LibraryStatus::Module.
 */
#include "modules/module_library.h"

#include "modules/module_ids.h"
#include "modules/module_interface.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QPluginLoader>

using namespace Qt::StringLiterals;

namespace kavro::modules {

bool isValidProgId(QStringView progId)
{
    // Length is counted in UTF-16 code units, so a 40-character id is rejected here before any
    // character is looked at.
    if (progId.isEmpty() || progId.size() > 39)
        return false;
    const auto isAsciiLetter = [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    };
    // An empty id was rejected above, so front() has a character to read; "9abc" fails here, while
    // "a.9" goes on to pass the loop below.
    if (!isAsciiLetter(progId.front()))
        return false;
    for (QChar c : progId) {
        if (!isAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u'_' && c != u'.')
            return false;
    }
    return true;
}

LibraryInfo inspectLibrary(const QString &path)
{
    LibraryInfo info;
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile()) {
        info.status = LibraryStatus::Missing;
        return info;
    }
    // metaData() scans the file; nothing of the library runs.
    const QPluginLoader loader(file.absoluteFilePath());
    const QJsonObject meta = loader.metaData();
    if (meta.isEmpty()) {
        info.status = LibraryStatus::NotAPlugin;
        return info;
    }
    if (meta.value(u"IID"_s).toString() != QLatin1String(KAVRO_MODULE_FACTORY_IID)) {
        info.status = LibraryStatus::ForeignPlugin;
        return info;
    }
    // The plugin's own JSON file sits under "MetaData" in what QPluginLoader reports. A missing
    // ProgID key reads as an empty string, which isValidProgId turns into NoProgId.
    const QJsonObject own = meta.value(u"MetaData"_s).toObject();
    info.progId = own.value(ProgIdKey).toString();
    info.className = own.value(ClassKey).toString();
    info.status = isValidProgId(info.progId) ? LibraryStatus::Module : LibraryStatus::NoProgId;
    return info;
}

RegisterResult registerModuleLibrary(const QString &path, const ComponentRegistry &registry,
                                     QString *progId)
{
    const LibraryInfo info = inspectLibrary(path);
    // This is written before the status switch, so the caller also gets the ProgID text (possibly
    // empty) for a NoProgId result.
    if (progId)
        *progId = info.progId;
    switch (info.status) {
    case LibraryStatus::Missing:
        return RegisterResult::Missing;
    case LibraryStatus::NotAPlugin:
        return RegisterResult::NotAPlugin;
    case LibraryStatus::ForeignPlugin:
        return RegisterResult::ForeignPlugin;
    case LibraryStatus::NoProgId:
        return RegisterResult::NoProgId;
    case LibraryStatus::Module:
        break;
    }
    // A relative path is stored resolved against the current directory.
    if (!registry.registerLibrary(info.progId, QFileInfo(path).absoluteFilePath()))
        return RegisterResult::RegistryError;
    return RegisterResult::Registered;
}

} // namespace kavro::modules
