// kavro-regsvr [-s] <library>
// Registers a module library under the ProgID its plugin metadata names, without running
// any of its code. -s: silent. The exit code says what happened (RegisterResult).
#include "modules/component_registry.h"
#include "modules/module_library.h"
#include "platform/program_info.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;
using kavro::modules::RegisterResult;

namespace {

const kavro::platform::ProgramInfo kInfo{
    "kavro-regsvr",
    "Registers a Kavro module library under the ProgID its metadata names; the exit code tells the result.",
    "[-s] [--] <library>",
    "  -s         silent: nothing printed, only the exit code\n",
};

QString describe(RegisterResult result, const QString &library, const QString &progId)
{
    const QString shown = QDir::toNativeSeparators(library);
    switch (result) {
    case RegisterResult::Registered:
        return u"Registered "_s + progId + u": "_s + shown;
    case RegisterResult::Usage:
        return u"Usage: kavro-regsvr [-s] <library>"_s;
    case RegisterResult::Missing:
        return u"No such file: "_s + shown;
    case RegisterResult::NotAPlugin:
        return u"Not a module library: "_s + shown;
    case RegisterResult::ForeignPlugin:
        return u"Not a Kavro module: "_s + shown;
    case RegisterResult::NoProgId:
        return u"No ProgID in the module's metadata: "_s + shown;
    case RegisterResult::RegistryError:
        return u"Could not write the registration of "_s + progId;
    }
    return {};
}

} // namespace

int main(int argc, char **argv)
{
    if (const auto code = kavro::platform::AnswerInfoOption(argc, argv, kInfo))
        return *code;
    // The plugin loader's own warnings about a bad file are not ours to print: the result
    // line (or, silent, nothing) is the whole output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QCoreApplication app(argc, argv);

    bool silent = false;
    bool usage = false;
    bool optionsDone = false;
    QString library;
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (const QString &arg : args) {
        if (!optionsDone && arg == u"-s"_s)
            silent = true;
        else if (!optionsDone && arg == u"--"_s)
            optionsDone = true;
        else if ((optionsDone || !arg.startsWith(u'-')) && library.isEmpty())
            library = arg;
        else
            usage = true;
    }

    QString progId;
    RegisterResult result = RegisterResult::Usage;
    if (!usage && !library.isEmpty())
        result = kavro::modules::registerModuleLibrary(library, kavro::modules::ComponentRegistry(), &progId);

    if (!silent) {
        QTextStream out(result == RegisterResult::Registered ? stdout : stderr);
        out << describe(result, library, progId) << Qt::endl;
    }
    return static_cast<int>(result);
}
