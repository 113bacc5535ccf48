/*
 * Tests how a demo program folder is assembled from a build's bin folder. DemoFoldersFor derives
 * the output, program, settings and registry paths beside bin. PrepareProgramFolder copies part of
 * bin and the Library data into the program folder and writes an ini there. UseDemoFolders points
 * this process's settings and component registry at those files. Every test gets a fresh temporary
 * tree from the fixture. Several tests call PrepareProgramFolder more than once to show what a
 * later run keeps, replaces or removes.
 */
#include "demo/program_folder.h"
#include "modules/component_registry.h"
#include "web/settings.h"
#include "web/settings_keys.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace kavro;
using namespace Qt::StringLiterals;

// Succeeds only if the file opens and every byte is written. The default content "x" is for files
// whose content does not matter.
bool Write(const QString &path, const QByteArray &bytes = "x")
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A build's bin/ folder with the programs, plugins and foundation libraries side by side.
class DemoProgramFolderTest : public testing::Test {
protected:
    // bin receives two plugins, a shared library, the demo program, a text file and an executable
    // registration script. Only some of these are meant to reach the program folder.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath(u"build/bin"_s));
        bin = root.filePath(u"build/bin"_s);
        for (const QString &name : {u"KavroMessage.so"_s, u"KavroAidClass.so"_s, u"libkavro_web.so"_s,
                                    u"kavro-demo"_s, u"notes.txt"_s})
            ASSERT_TRUE(Write(bin + u'/' + name));
        ASSERT_TRUE(Write(bin + u"/kavro-regsvr"_s, "#!/bin/sh\n"));
        QFile::setPermissions(bin + u"/kavro-regsvr"_s, QFile::permissions(bin + u"/kavro-regsvr"_s)
                                                            | QFile::ExeOwner | QFile::ExeUser);
        folders = demo::DemoFoldersFor(bin);
    }

    QStringList programFiles() const
    {
        // Lists files and folders sorted by name, leaving out "." and "..".
        return QDir(folders.program).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir root;
    QString bin;
    demo::DemoFolders folders;
};

TEST_F(DemoProgramFolderTest, TheDemoFoldersSitBesideBinInTheBuildFolder)
{
    const QString build = QDir::cleanPath(root.filePath(u"build"_s));
    // The demo folders sit in build/demo, beside bin rather than inside it.
    EXPECT_EQ(folders.output, build + u"/demo"_s);
    EXPECT_EQ(folders.program, build + u"/demo/program"_s);
    EXPECT_EQ(folders.settingsFile, build + u"/demo/program/Kavro.ini"_s);
    EXPECT_EQ(folders.registryFile, build + u"/demo/registry.ini"_s);
}

TEST_F(DemoProgramFolderTest, HoldsThePluginsTheRegistrationProgramAndSettingsThatPointAtIt)
{
    const demo::PreparedFolder prepared =
        demo::PrepareProgramFolder(bin, folders, {{u"MakerServer"_s, u"http://127.0.0.1:9"_s}}, false);
    ASSERT_EQ(prepared.error, QString());
    // Only the two Kavro plugins, the script and the ini are present. libkavro_web.so, kavro-demo
    // and notes.txt stay behind in bin.
    EXPECT_EQ(programFiles(), (QStringList{u"Kavro.ini"_s, u"KavroAidClass.so"_s, u"KavroMessage.so"_s,
                                           u"kavro-regsvr"_s}));
    EXPECT_TRUE(QFileInfo(folders.program + u"/kavro-regsvr"_s).isExecutable());

    const QSettings ini(folders.settingsFile, QSettings::IniFormat);
    EXPECT_EQ(ini.value(u"ProgramFolder"_s).toString(), folders.program);
    EXPECT_EQ(ini.value(u"MakerServer"_s).toString(), u"http://127.0.0.1:9"_s);
}

TEST_F(DemoProgramFolderTest, TheLibraryDataFilesComeAlongAndReplaceOlderCopies)
{
    ASSERT_TRUE(QDir(bin).mkpath(u"Library"_s));
    ASSERT_TRUE(Write(bin + u"/Library/Word.db"_s, "words"));
    ASSERT_TRUE(Write(bin + u"/Library/Word.db.copyright"_s, "notice"));
    ASSERT_TRUE(QDir(folders.program).mkpath(u"Library"_s));
    // An older Word.db already in the program folder shows that the copy from bin replaces it.
    ASSERT_TRUE(Write(folders.program + u"/Library/Word.db"_s, "older words"));

    const demo::PreparedFolder prepared = demo::PrepareProgramFolder(bin, folders, {}, false);
    ASSERT_EQ(prepared.error, QString());
    // copied lists paths relative to the program folder.
    EXPECT_TRUE(prepared.copied.contains(u"Library/Word.db"_s)) << prepared.copied.join(u' ').toStdString();
    EXPECT_EQ(QDir(folders.program + u"/Library"_s).entryList(QDir::Files, QDir::Name),
              (QStringList{u"Word.db"_s, u"Word.db.copyright"_s}));
    QFile copy(folders.program + u"/Library/Word.db"_s);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "words");
}

TEST_F(DemoProgramFolderTest, ANewRunStartsWithNoRegistrationsAndTheBuildsCurrentPlugins)
{
    ASSERT_EQ(demo::PrepareProgramFolder(bin, folders, {}, false).error, QString());
    // Simulates leftovers of an earlier run: a registry entry, a plugin the build no longer has,
    // and a plugin rebuilt since then.
    ASSERT_TRUE(Write(folders.registryFile, "[KavroMessage.MsgMod]\nLibrary=/elsewhere/KavroMessage.so\n"));
    ASSERT_TRUE(Write(folders.program + u"/KavroRetired.so"_s));
    ASSERT_TRUE(Write(bin + u"/KavroMessage.so"_s, "rebuilt"));

    ASSERT_EQ(demo::PrepareProgramFolder(bin, folders, {}, false).error, QString());
    EXPECT_FALSE(QFile::exists(folders.registryFile));
    EXPECT_FALSE(QFile::exists(folders.program + u"/KavroRetired.so"_s));
    QFile copy(folders.program + u"/KavroMessage.so"_s);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "rebuilt");
}

TEST_F(DemoProgramFolderTest, AccountFoldersStayUnlessAFreshStartIsAskedFor)
{
    ASSERT_EQ(demo::PrepareProgramFolder(bin, folders, {}, false).error, QString());
    // The account folder uses the "=" form that an account name takes once it becomes a folder
    // name.
    const QString account = folders.program + u"/文具小铺=小美"_s;
    ASSERT_TRUE(QDir().mkpath(account));
    ASSERT_TRUE(Write(account + u"/Msg.xml"_s));

    ASSERT_EQ(demo::PrepareProgramFolder(bin, folders, {}, false).error, QString());
    EXPECT_TRUE(QFile::exists(account + u"/Msg.xml"_s));
    // The last argument true asks for a fresh start. Account folders are removed, yet the
    // registration program is copied again.
    ASSERT_EQ(demo::PrepareProgramFolder(bin, folders, {}, true).error, QString());
    EXPECT_FALSE(QFile::exists(account));
    EXPECT_TRUE(QFile::exists(folders.program + u"/kavro-regsvr"_s));
}

TEST_F(DemoProgramFolderTest, WithoutTheRegistrationProgramTheFolderIsNotReady)
{
    ASSERT_TRUE(QFile::remove(bin + u"/kavro-regsvr"_s));
    const demo::PreparedFolder prepared = demo::PrepareProgramFolder(bin, folders, {}, false);
    // The error names the missing program so the reader knows what to build.
    EXPECT_TRUE(prepared.error.contains(u"kavro-regsvr"_s)) << prepared.error.toStdString();
}

TEST_F(DemoProgramFolderTest, SettingsAndRegistrationsOfThisProcessGoToTheDemoFiles)
{
    // Both variables are saved and restored afterwards because UseDemoFolders changes where this
    // whole process reads its settings and registrations. reloadSettings then brings later tests
    // back to the restored settings.
    const QByteArray oldIni = qgetenv("KAVRO_INI");
    const QByteArray oldRegistry = qgetenv("KAVRO_REGISTRY");
    ASSERT_EQ(demo::PrepareProgramFolder(bin, folders, {{u"TradeHost"_s, u"127.0.0.1:8123"_s}}, false).error,
              QString());

    demo::UseDemoFolders(folders);
    EXPECT_EQ(web::programFolder(), folders.program);
    EXPECT_EQ(web::setting(web::keys::TradeHost), u"127.0.0.1:8123"_s);
    EXPECT_EQ(modules::ComponentRegistry().location(), folders.registryFile);

    qputenv("KAVRO_INI", oldIni);
    qputenv("KAVRO_REGISTRY", oldRegistry);
    web::reloadSettings();
}

} // namespace
