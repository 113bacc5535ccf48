/*
 * Maps ProgIDs to library paths in a QSettings store chosen at construction: an INI file named by
 * the environment, a native-format location named by the settings, or else the user's own native
 * store. Every call opens a fresh QSettings, and writes are synced at once so that their status
 * can be reported.
 */
#include "modules/component_registry.h"

#include "modules/module_library.h"
#include "web/settings.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kavro::modules {

namespace {

QString libraryKey(QStringView progId)
{
    // Each ProgID is a group holding a Library value, so unregisterLibrary removes the whole group
    // by the bare ProgID.
    return progId.toString() + u"/Library"_s;
}

} // namespace

ComponentRegistry::ComponentRegistry()
{
    const QString fromEnvironment = qEnvironmentVariable("KAVRO_REGISTRY");
    // A file from the environment takes precedence over the settings and is always read as INI.
    if (!fromEnvironment.isEmpty()) {
        fileName_ = fromEnvironment;
        format_ = QSettings::IniFormat;
        return;
    }
    // Native format: a registry key on Windows, a settings file elsewhere.
    format_ = QSettings::NativeFormat;
    fileName_ = web::setting(web::keys::ComponentRegistry);
#ifndef Q_OS_WIN
    // A relative file is taken from the folder of the settings file that names it.
    if (!fileName_.isEmpty())
        fileName_ = QFileInfo(web::settingsFile()).absoluteDir().absoluteFilePath(fileName_);
#endif
}

ComponentRegistry::ComponentRegistry(const QString &fileName, QSettings::Format format)
    : fileName_(fileName)
    , format_(format)
{
}

std::unique_ptr<QSettings> ComponentRegistry::open() const
{
    // An empty file name falls back to the user-scope native store under fixed organisation and
    // application names.
    if (fileName_.isEmpty())
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                           u"Kavro"_s, u"Components"_s);
    return std::make_unique<QSettings>(fileName_, format_);
}

QString ComponentRegistry::libraryPath(QStringView progId) const
{
    if (!isValidProgId(progId))
        return {};
    // An invalid ProgID or an absent key both give an empty string.
    return open()->value(libraryKey(progId)).toString();
}

bool ComponentRegistry::registerLibrary(QStringView progId, const QString &libraryPath) const
{
    if (!isValidProgId(progId) || libraryPath.isEmpty())
        return false;
    auto settings = open();
    settings->setValue(libraryKey(progId), libraryPath);
    // sync writes at once so another process opening the store sees the entry; status then reports
    // any write failure.
    settings->sync();
    return settings->status() == QSettings::NoError;
}

bool ComponentRegistry::unregisterLibrary(QStringView progId) const
{
    // Also keeps an empty name from removing every registration.
    if (!isValidProgId(progId))
        return false;
    auto settings = open();
    settings->remove(progId.toString());
    settings->sync();
    return settings->status() == QSettings::NoError;
}

} // namespace kavro::modules
