/*
 * Builds a separate demo program folder next to the build's bin folder and points this process at
 * it. DemoFoldersFor derives every path from the bin folder. PrepareProgramFolder fills the
 * program folder with copies of the plugins, the registration program and the Library data files,
 * writes a new Kavro.ini and deletes the old registry file. UseDemoFolders then sets the
 * environment and reloads settings. Preparation stops at the first failure, leaving `copied` with
 * the files done so far.
 */
#include "demo/program_folder.h"

#include "modules/module_ids.h"
#include "web/settings.h"
#include "web/settings_keys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace kavro::demo {

using namespace Qt::StringLiterals;

DemoFolders DemoFoldersFor(const QString &binFolder)
{
    DemoFolders f;
    // The folder above bin/ is the build folder.
    f.output = QDir::cleanPath(QDir(binFolder).absoluteFilePath(u"../demo"_s));
    // For binFolder /b/bin: output is /b/demo, program is /b/demo/program, settingsFile is
    // /b/demo/program/Kavro.ini and registryFile is /b/demo/registry.ini.
    f.program = f.output + u"/program"_s;
    f.settingsFile = f.program + u"/Kavro.ini"_s;
    f.registryFile = f.output + u"/registry.ini"_s;
    return f;
}

PreparedFolder PrepareProgramFolder(const QString &binFolder, const DemoFolders &folders,
                                    const Settings &settings, bool freshAccounts)
{
    PreparedFolder result;
    QDir program(folders.program);
    // Only with freshAccounts is the whole folder removed; otherwise existing contents stay and
    // the copies below overwrite them file by file.
    if (freshAccounts && program.exists() && !program.removeRecursively()) {
        result.error = u"cannot empty "_s + folders.program;
        return result;
    }
    if (!QDir().mkpath(folders.program)) {
        result.error = u"cannot create "_s + folders.program;
        return result;
    }

    const QDir bin(binFolder);
    const QString pluginPattern = QStringView(u"Kavro*" KAVRO_MODULE_SUFFIX).toString();
    QStringList files = bin.entryList({pluginPattern}, QDir::Files);
    // Copies from an earlier run that the build no longer has would still be created.
    for (const QString &stale : program.entryList({pluginPattern}, QDir::Files)) {
        if (!files.contains(stale))
            program.remove(stale);
    }
    const QString regsvr = modules::RegsvrProgram.toString();
    // The registration program is required, unlike plugins, of which the build may have none.
    if (!bin.exists(regsvr)) {
        result.error = regsvr + u" is missing from "_s + binFolder;
        return result;
    }
    files.append(regsvr);
    for (const QString &name : std::as_const(files)) {
        const QString target = program.filePath(name);
        // QFile::copy does not overwrite an existing target, so the earlier copy is removed first.
        QFile::remove(target);
        if (!QFile::copy(bin.filePath(name), target)) {
            result.error = u"cannot copy "_s + name + u" to "_s + folders.program;
            return result;
        }
        result.copied.append(name);
    }
    // The program's data files beside the plugins (the typing aid's word dictionary and
    // its licence notice), when the build made them.
    const QDir library(bin.filePath(u"Library"_s));
    const QStringList dataFiles = library.entryList(QDir::Files, QDir::Name);
    // A missing bin/Library gives an empty list, and then no Library subfolder is made.
    if (!dataFiles.isEmpty() && !program.mkpath(u"Library"_s)) {
        result.error = u"cannot create "_s + program.filePath(u"Library"_s);
        return result;
    }
    for (const QString &name : dataFiles) {
        const QString target = program.filePath(u"Library/"_s + name);
        QFile::remove(target);
        if (!QFile::copy(library.filePath(name), target)) {
            result.error = u"cannot copy Library/"_s + name + u" to "_s + folders.program;
            return result;
        }
        result.copied.append(u"Library/"_s + name);
    }

    // Removing the old ini keeps keys from earlier runs out. ProgramFolder is set before the given
    // settings, so a pair with the same key overrides it.
    QFile::remove(folders.settingsFile);
    {
        QSettings ini(folders.settingsFile, QSettings::IniFormat);
        ini.setValue(web::keys::ProgramFolder, QFileInfo(folders.program).absoluteFilePath());
        for (const auto &[key, value] : settings)
            ini.setValue(key, value);
        // Writes the file now, so the status check sees the result of the write.
        ini.sync();
        if (ini.status() != QSettings::NoError) {
            result.error = u"cannot write "_s + folders.settingsFile;
            return result;
        }
    }
    // An absent registry is not an error.
    if (QFile::exists(folders.registryFile) && !QFile::remove(folders.registryFile)) {
        result.error = u"cannot remove "_s + folders.registryFile;
        return result;
    }
    return result;
}

void UseDemoFolders(const DemoFolders &folders)
{
    // The paths are made absolute and given the file-name encoding. reloadSettings runs afterwards
    // so that it reads these files.
    qputenv("KAVRO_INI", QFile::encodeName(QFileInfo(folders.settingsFile).absoluteFilePath()));
    qputenv("KAVRO_REGISTRY", QFile::encodeName(QFileInfo(folders.registryFile).absoluteFilePath()));
    web::reloadSettings();
}

} // namespace kavro::demo
