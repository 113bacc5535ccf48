/*
 * Tests createModule, which takes a ModuleId and a program folder and returns a CreatedModule.
 * When the ProgID is not yet registered, createModule first runs kavro-regsvr on the library in
 * that folder. Each test builds a TestProgramFolder and may register libraries directly into its
 * registry. It then checks three things: the returned module pointer and registrationRan flag, the
 * regsvr command lines the folder recorded, and the Recorder's log of calls made inside the loaded
 * libraries. Some tests also call createObject on the same registry, to show which CreateError the
 * lower-level lookup reports for each kind of bad registration.
 */
#include "modules/create_module.h"
#include "modules/module_ids.h"
#include "program_folder.h"
#include "recorder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace kavro::modules;
using kavro::recording::Recorder;
using kavro::recording::TestProgramFolder;

namespace {

class CreateModuleTest : public ::testing::Test
{
protected:
    // Recorder is a single process-wide instance that the loaded libraries report into. It is
    // cleared before every test so that operations() and calls() hold only what the current test
    // caused.
    void SetUp() override { Recorder::instance().reset(); }

    // Gives every module library a test folder normally receives, except the named one. Used to
    // build a folder in which one library file is absent.
    static QStringList without(QStringView file)
    {
        QStringList files = kavro::recording::allModuleLibraries();
        files.removeAll(file.toString());
        return files;
    }
    // The exact argument list createModule is expected to hand to kavro-regsvr: the silent flag,
    // then the library's path inside the program folder.
    static QStringList regsvrArgs(const TestProgramFolder &folder, const ModuleId &id)
    {
        return {u"-s"_s, folder.filePath(id.libraryFile)};
    }
};

TEST_F(CreateModuleTest, AllRegisteredRunsNoRegistration)
{
    TestProgramFolder folder;
    ASSERT_TRUE(folder.isValid());
    // With every ProgID registered up front, createModule should find each one and never need the
    // registration program.
    for (const ModuleId &id : AllModules)
        ASSERT_TRUE(folder.registerDirectly(id));

    for (const ModuleId &id : AllModules) {
        SCOPED_TRACE(id.progId.toString().toStdString());
        const CreatedModule made = createModule(id, folder.path());
        EXPECT_NE(made.module, nullptr);
        EXPECT_FALSE(made.registrationRan);
    }
    EXPECT_TRUE(folder.regsvrRuns().isEmpty());
    // made is destroyed at the end of each loop pass, so every module is released before the next
    // is created. This gives Create/Release pairs in the order AllModules is iterated.
    EXPECT_EQ(Recorder::instance().operations(),
              (QStringList{u"MsgMod.Create"_s, u"MsgMod.Release"_s, u"OrderMod.Create"_s,
                           u"OrderMod.Release"_s, u"keyword.Create"_s, u"keyword.Release"_s}));
}

TEST_F(CreateModuleTest, UnregisteredLibraryIsRegisteredOnTheFly)
{
    TestProgramFolder folder;
    ASSERT_TRUE(folder.isValid());
    // OrderMod is left unregistered on purpose, so the first createModule call below has to
    // register it.
    ASSERT_TRUE(folder.registerDirectly(MsgModId));
    ASSERT_TRUE(folder.registerDirectly(KeywordId));

    const CreatedModule made = createModule(OrderModId, folder.path());
    ASSERT_NE(made.module, nullptr);
    EXPECT_TRUE(made.registrationRan);
    EXPECT_NE(dynamic_cast<OrderModule *>(made.module.get()), nullptr);
    // The real kavro-regsvr ran once, silently, on the library in the program folder
    // (whose name has a blank), and its registration is what the second try used.
    EXPECT_EQ(folder.regsvrRuns(), (QList<QStringList>{regsvrArgs(folder, OrderModId)}));
    // The registry is expected to hold the absolute path, so the comparison goes through QFileInfo
    // rather than filePath alone.
    EXPECT_EQ(folder.registry().libraryPath(OrderModId.progId),
              QFileInfo(folder.filePath(OrderModId.libraryFile)).absoluteFilePath());

    // Registered now: the next workbench creates it without another registration.
    const CreatedModule again = createModule(OrderModId, folder.path());
    EXPECT_NE(again.module, nullptr);
    EXPECT_FALSE(again.registrationRan);
    EXPECT_EQ(folder.regsvrRuns().size(), 1);
}

// The registration runs inside the workbench's load: letting events run while it waits
// would let the tracking loop and other handlers run on a half-made workbench.
TEST_F(CreateModuleTest, RegistrationLetsNoEventRunWhileItWaits)
{
    TestProgramFolder folder;
    ASSERT_TRUE(folder.isValid());
    bool ran = false;
    // Two kinds of pending event are queued before the call: a zero-delay timer and a queued
    // invocation. If either ran during createModule, ran would become true.
    QTimer::singleShot(0, qApp, [&ran] { ran = true; });
    QMetaObject::invokeMethod(qApp, [&ran] { ran = true; }, Qt::QueuedConnection);

    // Nothing is registered in this folder, so createModule has to run kavro-regsvr and wait for
    // it to finish.
    const CreatedModule made = createModule(MsgModId, folder.path());
    EXPECT_TRUE(made.registrationRan);
    EXPECT_NE(made.module, nullptr);
    EXPECT_FALSE(ran) << "events ran during the registration";
    QCoreApplication::processEvents(); // leave nothing queued for the next test
    EXPECT_TRUE(ran);
}

TEST_F(CreateModuleTest, LibraryMissingFromTheProgramFolderStaysUncreated)
{
    // The keyword library file is absent, but its ProgID is unregistered. createModule therefore
    // still tries registration, and that registration has no file to act on.
    TestProgramFolder folder(without(KeywordId.libraryFile));
    ASSERT_TRUE(folder.isValid());

    const CreatedModule made = createModule(KeywordId, folder.path());
    EXPECT_EQ(made.module, nullptr);
    EXPECT_TRUE(made.registrationRan);
    EXPECT_EQ(folder.regsvrRuns(), (QList<QStringList>{regsvrArgs(folder, KeywordId)}));
    EXPECT_TRUE(folder.registry().libraryPath(KeywordId.progId).isEmpty());
    // No library factory ran, so the Recorder received no calls at all.
    EXPECT_TRUE(Recorder::instance().calls().isEmpty());

    // The other modules are not affected.
    EXPECT_NE(createModule(MsgModId, folder.path()).module, nullptr);
}

TEST_F(CreateModuleTest, NoRegistrationProgramLeavesTheModuleUncreated)
{
    TestProgramFolder folder(kavro::recording::allModuleLibraries(), false);
    ASSERT_TRUE(folder.isValid());
    const CreatedModule made = createModule(MsgModId, folder.path());
    EXPECT_EQ(made.module, nullptr);
    // registrationRan reports that registration was attempted, not that it succeeded: it is true
    // here even though no module came out.
    EXPECT_TRUE(made.registrationRan);
}

TEST_F(CreateModuleTest, RegisteredLibraryWhoseFileHasGoneIsNotRegisteredAgain)
{
    TestProgramFolder folder;
    ASSERT_TRUE(folder.isValid());
    for (const ModuleId &id : AllModules)
        ASSERT_TRUE(folder.registerDirectly(id));
    // Deleting the file after registering it leaves a registry entry that points at a path which
    // no longer exists.
    ASSERT_TRUE(QFile::remove(folder.filePath(MsgModId.libraryFile)));

    // The lookup reports LibraryMissing. createModule is expected to accept that as final, without
    // rerunning registration, and the stale entry stays exactly as it was.
    EXPECT_EQ(createObject(MsgModId.progId, folder.registry()).error, CreateError::LibraryMissing);
    const CreatedModule made = createModule(MsgModId, folder.path());
    EXPECT_EQ(made.module, nullptr);
    EXPECT_FALSE(made.registrationRan);
    EXPECT_TRUE(folder.regsvrRuns().isEmpty());
    EXPECT_EQ(folder.registry().libraryPath(MsgModId.progId), folder.filePath(MsgModId.libraryFile));
}

// One kind of file a registration can point at, paired with the CreateError that createObject
// should report for it.
struct WrongLibraryCase
{
    const char *name;
    QStringView sourceFile; // in the built plugin folder; empty: a text file
    CreateError expected;
};

// Lets gtest print a case by its name in failure messages instead of dumping the struct's raw
// bytes.
void PrintTo(const WrongLibraryCase &c, std::ostream *os)
{
    *os << c.name;
}

// Derives from CreateModuleTest so that each parameterised run also gets the Recorder reset.
class WrongLibraryTest : public CreateModuleTest, public ::testing::WithParamInterface<WrongLibraryCase>
{
};

// Whatever the registration points at, only a module plugin serving the asked ProgID is
// instantiated; and since the ProgID is registered, nothing is registered again.
TEST_P(WrongLibraryTest, IsRefusedWithoutRegistration)
{
    const WrongLibraryCase &c = GetParam();
    // An empty library list, so the folder holds no module files. The only library-like file is
    // the one written below.
    TestProgramFolder folder{QStringList()};
    ASSERT_TRUE(folder.isValid());
    // Every case registers OrderMod's ProgID against this one path, whatever the file at that path
    // actually is.
    const QString target = folder.filePath(u"Registered.so");
    if (c.sourceFile.isEmpty()) {
        QFile text(target);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("plain text\n");
    } else {
        ASSERT_TRUE(folder.copyIn(QDir(kavro::recording::builtPluginFolder()).filePath(c.sourceFile.toString()),
                                  u"Registered.so"_s));
    }
    ASSERT_TRUE(folder.registry().registerLibrary(OrderModId.progId, target));

    EXPECT_EQ(createObject(OrderModId.progId, folder.registry()).error, c.expected);
    // The ProgID is already registered, so createModule refuses the bad file without invoking
    // kavro-regsvr to register it again.
    const CreatedModule made = createModule(OrderModId, folder.path());
    EXPECT_EQ(made.module, nullptr);
    EXPECT_FALSE(made.registrationRan);
    EXPECT_TRUE(folder.regsvrRuns().isEmpty());
    // Refused before the library's factory ran.
    EXPECT_TRUE(Recorder::instance().calls().isEmpty());
}

// OtherModule copies a real module plugin that serves a different ProgID, so it is a module but
// the wrong class; the other three are not module plugins at all. Each test is named after its
// case's name field.
INSTANTIATE_TEST_SUITE_P(
    Registrations, WrongLibraryTest,
    ::testing::Values(WrongLibraryCase{"TextFile", {}, CreateError::NotAModule},
                      WrongLibraryCase{"ForeignPlugin", u"ForeignPlugin.so", CreateError::NotAModule},
                      WrongLibraryCase{"NoProgId", u"NoProgId.so", CreateError::NotAModule},
                      WrongLibraryCase{"OtherModule", u"KavroMessage.so", CreateError::WrongClass}),
    [](const ::testing::TestParamInfo<WrongLibraryCase> &info) { return std::string(info.param.name); });

TEST_F(CreateModuleTest, FactoryWithoutObjectGivesNoModule)
{
    TestProgramFolder folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(folder.registerDirectly(OrderModId));
    // Makes OrderMod's factory hand back no object, so the library loads and matches the ProgID
    // but creation itself fails.
    Recorder::instance().failCreate(u"OrderMod"_s);

    EXPECT_EQ(createObject(OrderModId.progId, folder.registry()).error, CreateError::CreateFailed);
    const CreatedModule made = createModule(OrderModId, folder.path());
    EXPECT_EQ(made.module, nullptr);
    // A creation failure is not a registration problem, so no registration is attempted.
    EXPECT_FALSE(made.registrationRan);
}

TEST_F(CreateModuleTest, EveryCreationGivesANewObjectOfTheRightInterface)
{
    TestProgramFolder folder;
    ASSERT_TRUE(folder.isValid());
    for (const ModuleId &id : AllModules)
        ASSERT_TRUE(folder.registerDirectly(id));

    // Two creations of the same ProgID must give two distinct objects, not one shared instance.
    auto first = createModule(KeywordId, folder.path()).module;
    auto second = createModule(KeywordId, folder.path()).module;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    // The casts the host makes work across the library boundary.
    EXPECT_NE(dynamic_cast<KeywordModule *>(first.get()), nullptr);
    EXPECT_EQ(dynamic_cast<OrderModule *>(first.get()), nullptr);

    // MsgMod implements neither host-side interface, so both casts below are expected to yield
    // null.
    auto phrases = createModule(MsgModId, folder.path()).module;
    ASSERT_NE(phrases, nullptr);
    EXPECT_EQ(dynamic_cast<KeywordModule *>(phrases.get()), nullptr);
    EXPECT_EQ(dynamic_cast<OrderModule *>(phrases.get()), nullptr);

    // Releasing the first keyword object must appear as the last recorded call, and the Recorder
    // is expected to identify that object as 1.
    first.reset();
    const auto calls = Recorder::instance().calls();
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls.last().operation, u"Release"_s);
    EXPECT_EQ(calls.last().object, 1);
}

TEST(RegistrationCommand, KeepsEachPathOneArgument)
{
    // The folders include one with a blank and one with double quotes. They check that
    // registrationCommand quotes each path so that QProcess::splitCommand recovers exactly three
    // arguments.
    for (const QString &folder : {u"/opt/kavro"_s, u"/tmp/Kavro program"_s, u"/tmp/say \"hi\" there"_s}) {
        SCOPED_TRACE(folder.toStdString());
        const QStringList parts = QProcess::splitCommand(registrationCommand(folder, OrderModId.libraryFile));
        // Expected parts: the registration program inside the folder, -s, then the library path
        // inside the folder.
        EXPECT_EQ(parts, (QStringList{QDir(folder).filePath(RegsvrProgram.toString()), u"-s"_s,
                                      QDir(folder).filePath(OrderModId.libraryFile.toString())}));
    }
}

} // namespace
