#pragma once
// A temporary program folder for tests of module creation and of the host.
//
// It holds copies of the recording plugins (with the real library file names) and of
// kavro-regsvr, behind a small wrapper that logs each run's arguments before running
// the real program. KAVRO_REGISTRY points at a fresh INI file beside (not inside) the
// folder for the fixture's lifetime, so nothing touches the user's registrations.
//
//   kavro::recording::TestProgramFolder folder;            // all three, nothing registered
//   folder.registerDirectly(kavro::modules::MsgModId);     // as an installer would have
//   auto made = kavro::modules::createModule(kavro::modules::OrderModId, folder.path());
//   folder.regsvrRuns()                                    // {{"-s", ".../KavroOrder.so"}}
#include "modules/component_registry.h"
#include "modules/module_ids.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace kavro::recording {

// Where the build put the recording plugins, and the real kavro-regsvr.
QString builtPluginFolder();
QString builtRegsvr();

// The three module library file names.
QStringList allModuleLibraries();

class TestProgramFolder
{
public:
    // Copies the given libraries from builtPluginFolder(); kavro-regsvr too when asked.
    explicit TestProgramFolder(const QStringList &libraries = allModuleLibraries(), bool withRegsvr = true);
    ~TestProgramFolder();
    TestProgramFolder(const TestProgramFolder &) = delete;
    TestProgramFolder &operator=(const TestProgramFolder &) = delete;

    // False when the folder could not be made or a copy failed.
    bool isValid() const { return valid_; }
    // The program folder; its name contains a blank, so command lines must quote it.
    QString path() const;
    QString filePath(QStringView name) const;
    QString registryFile() const;
    modules::ComponentRegistry registry() const;

    // Copies source into the folder under name (default: its own file name).
    bool copyIn(const QString &source, const QString &name = {});
    // Registers the module's library in this folder without running kavro-regsvr.
    bool registerDirectly(const modules::ModuleId &id) const;
    // The arguments of each kavro-regsvr run so far.
    QList<QStringList> regsvrRuns() const;

private:
    bool installRegsvr();

    QTemporaryDir root_;
    bool valid_ = false;
    bool hadRegistry_ = false;
    QByteArray oldRegistry_;
};

} // namespace kavro::recording
