#pragma once
// Which library file serves which ProgID, kept per user.
//
// The store is the user's own (the registry on Windows, a native settings file
// elsewhere) unless moved: the environment variable KAVRO_REGISTRY names an INI file,
// otherwise the setting "ComponentRegistry" names a settings location. Tests and the
// demo move it so they never touch the user's own registrations.
//
// Every call opens the store afresh, so a registration written by another process
// (kavro-regsvr) is seen at once.
#include "modules_export.h"

#include <QSettings>
#include <QString>
#include <QStringView>

#include <memory>

namespace kavro::modules {

class KAVRO_MODULES_EXPORT ComponentRegistry
{
public:
    // The store as the environment and the settings place it, read now.
    ComponentRegistry();
    // A given settings file (tests).
    ComponentRegistry(const QString &fileName, QSettings::Format format);

    // Absolute path of the library registered under progId; empty when none.
    QString libraryPath(QStringView progId) const;
    bool registerLibrary(QStringView progId, const QString &libraryPath) const;
    bool unregisterLibrary(QStringView progId) const;

    // Where registrations go: a file name, or empty for the user's own store.
    QString location() const { return fileName_; }

private:
    std::unique_ptr<QSettings> open() const;

    QString fileName_;
    QSettings::Format format_ = QSettings::NativeFormat;
};

} // namespace kavro::modules
