/*
 * Runs the built kavro-regsvr program as a child process and checks its exit code, its output and
 * what it leaves in the registry. The parameterised test prepares one kind of file in a
 * TestProgramFolder. It runs the program on that file twice, once with -s and once without, and
 * expects the exit code to equal the RegisterResult for the case. Other tests cover a relative
 * library argument resolved against the working directory, malformed command lines, and a registry
 * path that cannot be written. The child gets the test's environment unless one is passed, so it
 * writes to whichever registry that environment names.
 */
#include "modules/module_ids.h"
#include "modules/module_library.h"
#include "program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using kavro::modules::RegisterResult;
using kavro::recording::TestProgramFolder;

namespace {

struct RegsvrRun
{
    // Stays -1 if the program did not finish in time or did not exit normally, so it never equals
    // a real RegisterResult.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the real kavro-regsvr; the environment (KAVRO_REGISTRY) is the test's.
RegsvrRun runRegsvr(const QStringList &args, const QString &workingDirectory = {},
                    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(kavro::recording::builtRegsvr(), args);
    RegsvrRun run;
    // Waits at most 30 seconds. A timeout or crash returns the default run, with exitCode -1 and
    // no output.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// True only if the file opened and every byte was written; an empty array writes zero bytes and so
// still succeeds.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

struct LibraryCase
{
    const char *name;
    // Puts the library into the folder; returns its file name there.
    QString (*prepare)(TestProgramFolder &folder);
    RegisterResult expected;
    QStringView registeredProgId; // empty: nothing may be registered
};

// Writes nothing, so the returned name refers to a file that does not exist.
QString missing(TestProgramFolder &)
{
    return u"KavroGone.so"_s;
}
QString emptyFile(TestProgramFolder &folder)
{
    writeFile(folder.filePath(u"Empty.so"), {});
    return u"Empty.so"_s;
}
QString textFile(TestProgramFolder &folder)
{
    writeFile(folder.filePath(u"Text.so"), "not a library\n");
    return u"Text.so"_s;
}
QString sharedNonPlugin(TestProgramFolder &folder)
{
    // A shared library built for the tests that is not a plugin, copied in under a library-style
    // name.
    folder.copyIn(QString::fromUtf8(KAVRO_TEST_NON_PLUGIN_LIBRARY), u"KavroWeb.so"_s);
    return u"KavroWeb.so"_s;
}
QString foreignPlugin(TestProgramFolder &folder)
{
    folder.copyIn(QDir(kavro::recording::builtPluginFolder()).filePath(u"ForeignPlugin.so"_s));
    return u"ForeignPlugin.so"_s;
}
QString noProgId(TestProgramFolder &folder)
{
    folder.copyIn(QDir(kavro::recording::builtPluginFolder()).filePath(u"NoProgId.so"_s));
    return u"NoProgId.so"_s;
}
// The folder is built with the OrderMod library already in it, so nothing needs copying.
QString orderModule(TestProgramFolder &)
{
    return kavro::modules::OrderModId.libraryFile.toString();
}

void PrintTo(const LibraryCase &c, std::ostream *os)
{
    *os << c.name;
}

class RegsvrTest : public ::testing::TestWithParam<LibraryCase>
{
};

TEST_P(RegsvrTest, ExitCodeRegistrationAndOutput)
{
    const LibraryCase &c = GetParam();
    TestProgramFolder folder({kavro::modules::OrderModId.libraryFile.toString()}, false);
    ASSERT_TRUE(folder.isValid());
    // prepare returns only a file name; library is the full path inside the folder.
    const QString library = folder.filePath(c.prepare(folder));

    // Silent mode must print nothing on either stream, whether registration succeeds or is
    // refused.
    const RegsvrRun silent = runRegsvr({u"-s"_s, library});
    EXPECT_EQ(silent.exitCode, static_cast<int>(c.expected));
    EXPECT_TRUE(silent.out.isEmpty()) << silent.out.constData();
    EXPECT_TRUE(silent.err.isEmpty()) << silent.err.constData();

    // The second run repeats the registration without -s and must give the same result code.
    const RegsvrRun loud = runRegsvr({library});
    EXPECT_EQ(loud.exitCode, static_cast<int>(c.expected));
    // One line of result, on stdout for success and stderr for a refusal.
    const QByteArray line = c.expected == RegisterResult::Registered ? loud.out : loud.err;
    EXPECT_EQ(line.count('\n'), 1) << line.constData();
    EXPECT_TRUE((c.expected == RegisterResult::Registered ? loud.err : loud.out).isEmpty());

    // Only the case's own ProgID may be registered, and only to the absolute library path. Every
    // other module's ProgID must stay empty, so a refusal writes nothing.
    const auto registry = folder.registry();
    for (const auto &id : kavro::modules::AllModules) {
        if (id.progId == c.registeredProgId)
            EXPECT_EQ(registry.libraryPath(id.progId), QFileInfo(library).absoluteFilePath());
        else
            EXPECT_TRUE(registry.libraryPath(id.progId).isEmpty()) << id.progId.toString().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, RegsvrTest,
    ::testing::Values(
        LibraryCase{"Missing", missing, RegisterResult::Missing, {}},
        LibraryCase{"EmptyFile", emptyFile, RegisterResult::NotAPlugin, {}},
        LibraryCase{"TextFile", textFile, RegisterResult::NotAPlugin, {}},
        LibraryCase{"SharedLibraryNotPlugin", sharedNonPlugin, RegisterResult::NotAPlugin, {}},
        // Its metadata names KavroOrder.OrderMod, but the interface is not ours.
        LibraryCase{"ForeignPlugin", foreignPlugin, RegisterResult::ForeignPlugin, {}},
        LibraryCase{"NoProgId", noProgId, RegisterResult::NoProgId, {}},
        LibraryCase{"Module", orderModule, RegisterResult::Registered, kavro::modules::OrderModId.progId}),
    [](const ::testing::TestParamInfo<LibraryCase> &info) { return std::string(info.param.name); });

TEST(Regsvr, RegistersTheAbsolutePathOfARelativeArgument)
{
    TestProgramFolder folder({kavro::modules::KeywordId.libraryFile.toString()}, false);
    ASSERT_TRUE(folder.isValid());
    // Passes the bare file name with the folder as working directory; the registry must still
    // record the absolute path.
    const RegsvrRun run = runRegsvr({u"-s"_s, kavro::modules::KeywordId.libraryFile.toString()}, folder.path());
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(folder.registry().libraryPath(kavro::modules::KeywordId.progId),
              QFileInfo(folder.filePath(kavro::modules::KeywordId.libraryFile)).absoluteFilePath());
}

TEST(Regsvr, RejectsMalformedCommandLines)
{
    TestProgramFolder folder;
    ASSERT_TRUE(folder.isValid());
    const QString library = folder.filePath(kavro::modules::MsgModId.libraryFile);
    // No arguments, -s with no path, two paths, and an unknown flag.
    const QList<QStringList> commandLines{
        {},
        {u"-s"_s},
        {u"-s"_s, library, library},
        {u"-x"_s, library},
    };
    for (const QStringList &args : commandLines) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        EXPECT_EQ(runRegsvr(args).exitCode, static_cast<int>(RegisterResult::Usage));
    }
    // None of the malformed runs may have registered the library.
    EXPECT_TRUE(folder.registry().libraryPath(kavro::modules::MsgModId.progId).isEmpty());
}

TEST(Regsvr, FailsWhenTheRegistrationCannotBeStored)
{
    TestProgramFolder folder;
    ASSERT_TRUE(folder.isValid());
    // An ordinary file sits where the registry's folder would have to be, so the store cannot be
    // written.
    ASSERT_TRUE(writeFile(folder.filePath(u"plain"), {}));
    auto environment = QProcessEnvironment::systemEnvironment();
    // Only the child gets this KAVRO_REGISTRY; the test's own environment is left as it was.
    environment.insert(u"KAVRO_REGISTRY"_s, folder.filePath(u"plain/components.ini"));
    const RegsvrRun run = runRegsvr({u"-s"_s, folder.filePath(kavro::modules::MsgModId.libraryFile)}, {}, environment);
    EXPECT_EQ(run.exitCode, static_cast<int>(RegisterResult::RegistryError));
}

} // namespace
