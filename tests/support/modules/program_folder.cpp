/*
 * Builds a temporary program folder named "Kavro program" inside a QTemporaryDir and points
 * KAVRO_REGISTRY at an INI file beside it, restoring the variable when the fixture is destroyed.
 * The constructor copies the requested built libraries in and, when asked, installs a shell
 * wrapper under the regsvr program's name. The wrapper appends each run's arguments to a log
 * beside the folder, then execs a copy of the real program. valid_ turns false at the first failed
 * step and stays false, because every later step is short-circuited by &&. regsvrRuns reads that
 * log back as one argument list per run.
 */
#include "program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kavro::recording {

namespace {

const QString folderName = u"Kavro program"_s;
const QString registryName = u"registry.ini"_s;
const QString runLogName = u"regsvr-runs.log"_s;
const QString realRegsvrName = u"kavro-regsvr.real"_s;

} // namespace

QString builtPluginFolder()
{
    return QString::fromUtf8(KAVRO_TEST_MODULES_DIR);
}

QString builtRegsvr()
{
    return QString::fromUtf8(KAVRO_TEST_REGSVR);
}

QStringList allModuleLibraries()
{
    QStringList files;
    for (const auto &id : modules::AllModules)
        files.append(id.libraryFile.toString());
    return files;
}

TestProgramFolder::TestProgramFolder(const QStringList &libraries, bool withRegsvr)
{
    // Both the presence flag and the value are saved because qgetenv gives an empty value whether
    // the variable is unset or set empty, and the destructor must restore whichever it was.
    hadRegistry_ = qEnvironmentVariableIsSet("KAVRO_REGISTRY");
    oldRegistry_ = qgetenv("KAVRO_REGISTRY");
    // This is set before the folder is made, so the variable points at this fixture's registry
    // even if a copy fails; registryFile needs only root_, which as a member is already
    // constructed here.
    qputenv("KAVRO_REGISTRY", QFile::encodeName(registryFile()));

    // The folder is a subdirectory of the temporary root, so the registry file and the run log sit
    // one level above it, outside the program folder.
    valid_ = root_.isValid() && QDir(root_.path()).mkdir(folderName);
    for (const QString &library : libraries)
        valid_ = valid_ && copyIn(QDir(builtPluginFolder()).filePath(library));
    if (withRegsvr)
        valid_ = valid_ && installRegsvr();
}

TestProgramFolder::~TestProgramFolder()
{
    if (hadRegistry_)
        qputenv("KAVRO_REGISTRY", oldRegistry_);
    else
        qunsetenv("KAVRO_REGISTRY");
}

QString TestProgramFolder::path() const
{
    return QDir(root_.path()).filePath(folderName);
}

QString TestProgramFolder::filePath(QStringView name) const
{
    return QDir(path()).filePath(name.toString());
}

QString TestProgramFolder::registryFile() const
{
    return QDir(root_.path()).filePath(registryName);
}

modules::ComponentRegistry TestProgramFolder::registry() const
{
    return modules::ComponentRegistry(registryFile(), QSettings::IniFormat);
}

bool TestProgramFolder::copyIn(const QString &source, const QString &name)
{
    // An empty name keeps the source's own file name. An existing target is removed first because
    // QFile::copy does not overwrite a file that is already there.
    const QString target = filePath(name.isEmpty() ? QFileInfo(source).fileName() : name);
    QFile::remove(target);
    return QFile::copy(source, target);
}

bool TestProgramFolder::registerDirectly(const modules::ModuleId &id) const
{
    // The registry records the library's path inside this folder, not in the build folder it was
    // copied from.
    return registry().registerLibrary(id.progId, filePath(id.libraryFile));
}

bool TestProgramFolder::installRegsvr()
{
    // The wrapper keeps the real program's name, so it is what module creation finds.
    if (!copyIn(builtRegsvr(), realRegsvrName))
        return false;
    QFile wrapper(filePath(modules::RegsvrProgram));
    if (!wrapper.open(QIODevice::WriteOnly))
        return false;
    // Each run appends every argument followed by a tab, then a newline, to the log in the
    // temporary root one directory up. exec then replaces the shell with the real copy, so its
    // exit status is what the caller sees.
    wrapper.write("#!/bin/sh\n"
                  "here=$(dirname \"$0\")\n"
                  "printf '%s\\t' \"$@\" >> \"$here/../" + runLogName.toUtf8() + "\"\n"
                  "printf '\\n' >> \"$here/../" + runLogName.toUtf8() + "\"\n"
                  "exec \"$here/" + realRegsvrName.toUtf8() + "\" \"$@\"\n");
    wrapper.close();
    // Owner read, write and execute are set on both the wrapper and the real copy, because the
    // wrapper must run and must in turn exec the copy.
    const auto exec = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    return wrapper.setPermissions(exec)
        && QFile::setPermissions(filePath(realRegsvrName), exec);
}

QList<QStringList> TestProgramFolder::regsvrRuns() const
{
    QList<QStringList> runs;
    QFile log(QDir(root_.path()).filePath(runLogName));
    // With no log file there were no runs, and the result is an empty list.
    if (!log.open(QIODevice::ReadOnly))
        return runs;
    // SkipEmptyParts drops the empty piece after the final newline, so each remaining line is one
    // run.
    const QStringList lines = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        QStringList args = line.split(u'\t');
        // The wrapper ends every argument with a tab, so splitting leaves one trailing empty
        // entry. For example, "-s\t/x/KavroOrder.so\t" splits to {"-s", "/x/KavroOrder.so", ""}
        // and is kept as {"-s", "/x/KavroOrder.so"}.
        if (!args.isEmpty() && args.last().isEmpty())
            args.removeLast();
        runs.append(args);
    }
    return runs;
}

} // namespace kavro::recording
