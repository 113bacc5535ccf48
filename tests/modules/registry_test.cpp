/*
 * Tests ComponentRegistry, which stores a library path for each ProgID, and tests where that store
 * lives. Before each test the fixture points KAVRO_REGISTRY at an INI file in a temporary
 * directory. Afterwards it restores the variable's earlier value, or unsets it if it was absent,
 * so a default-constructed registry in any test writes only there. The tests cover store location
 * precedence, a second registry object on the same file seeing writes, replacement and removal,
 * refusal of malformed ProgIDs, and reporting a store that cannot be written.
 */
#include "modules/component_registry.h"
#include "web/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using kavro::modules::ComponentRegistry;

namespace {

class ComponentRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Both presence and value are saved, because an unset variable and an empty one have to be
        // restored differently.
        hadRegistry = qEnvironmentVariableIsSet("KAVRO_REGISTRY");
        oldRegistry = qgetenv("KAVRO_REGISTRY");
        qputenv("KAVRO_REGISTRY", QFile::encodeName(iniFile()));
    }
    void TearDown() override
    {
        if (hadRegistry)
            qputenv("KAVRO_REGISTRY", oldRegistry);
        else
            qunsetenv("KAVRO_REGISTRY");
    }
    QString iniFile() const { return dir.filePath(u"components.ini"_s); }

    QTemporaryDir dir;
    bool hadRegistry = false;
    QByteArray oldRegistry;
};

TEST_F(ComponentRegistryTest, EnvironmentMovesTheStore)
{
    ComponentRegistry registry;
    EXPECT_EQ(registry.location(), iniFile());
    ASSERT_TRUE(registry.registerLibrary(u"KavroOrder.OrderMod", u"/opt/kavro/KavroOrder.so"_s));

    // What one writer stored, an independent reader of the same file finds.
    ComponentRegistry reader(iniFile(), QSettings::IniFormat);
    // This reader is built from an explicit path and format rather than the default lookup, so it
    // checks what actually reached the file.
    EXPECT_EQ(reader.libraryPath(u"KavroOrder.OrderMod"), u"/opt/kavro/KavroOrder.so"_s);
    EXPECT_TRUE(QFile::exists(iniFile()));
}

TEST_F(ComponentRegistryTest, SettingMovesTheStoreWhenTheEnvironmentDoesNot)
{
    // KAVRO_INI is saved because this test replaces it and reloads settings; the end of the test
    // puts it back.
    const QByteArray oldIni = qgetenv("KAVRO_INI");
    const QString ini = dir.filePath(u"Kavro.ini"_s);
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A relative store path, which is expected to resolve against the folder that holds the
    // settings file.
    file.write("ComponentRegistry=demo/components.ini\n");
    file.close();
    qputenv("KAVRO_INI", QFile::encodeName(ini));
    kavro::web::reloadSettings();

    // The environment wins; without it the setting, relative to the settings file.
    EXPECT_EQ(ComponentRegistry().location(), iniFile());
    // Unsetting KAVRO_REGISTRY only here is enough, because TearDown restores the variable as it
    // was before SetUp.
    qunsetenv("KAVRO_REGISTRY");
    EXPECT_EQ(ComponentRegistry().location(), dir.filePath(u"demo/components.ini"_s));
    // Writing must also create the missing demo folder beside the settings file.
    EXPECT_TRUE(ComponentRegistry().registerLibrary(u"KavroOrder.OrderMod", u"/p/KavroOrder.so"_s));
    EXPECT_TRUE(QFile::exists(dir.filePath(u"demo/components.ini"_s)));

    // An empty saved value is treated as unset when restoring.
    if (oldIni.isEmpty())
        qunsetenv("KAVRO_INI");
    else
        qputenv("KAVRO_INI", oldIni);
    kavro::web::reloadSettings();
}

TEST_F(ComponentRegistryTest, SeesRegistrationsWrittenAfterItWasMade)
{
    // Created before the write below, so the test shows that lookups read the file afresh rather
    // than a snapshot taken at construction.
    ComponentRegistry early;
    EXPECT_TRUE(early.libraryPath(u"KavroMessage.MsgMod").isEmpty());
    ComponentRegistry(iniFile(), QSettings::IniFormat).registerLibrary(u"KavroMessage.MsgMod", u"/x/KavroMessage.so"_s);
    EXPECT_EQ(early.libraryPath(u"KavroMessage.MsgMod"), u"/x/KavroMessage.so"_s);
}

TEST_F(ComponentRegistryTest, ReRegistrationReplacesAndUnregisterRemovesOnlyItsOwn)
{
    ComponentRegistry registry;
    ASSERT_TRUE(registry.registerLibrary(u"KavroMessage.MsgMod", u"/old/KavroMessage.so"_s));
    ASSERT_TRUE(registry.registerLibrary(u"KavroMessage.MsgMod", u"/new/KavroMessage.so"_s));
    ASSERT_TRUE(registry.registerLibrary(u"KavroAidClass.keyword", u"/new/KavroAidClass.so"_s));
    EXPECT_EQ(registry.libraryPath(u"KavroMessage.MsgMod"), u"/new/KavroMessage.so"_s);

    // Unregistering one ProgID must leave the other entry untouched.
    ASSERT_TRUE(registry.unregisterLibrary(u"KavroMessage.MsgMod"));
    EXPECT_TRUE(registry.libraryPath(u"KavroMessage.MsgMod").isEmpty());
    EXPECT_EQ(registry.libraryPath(u"KavroAidClass.keyword"), u"/new/KavroAidClass.so"_s);
}

TEST_F(ComponentRegistryTest, RefusesMalformedProgIds)
{
    ComponentRegistry registry;
    ASSERT_TRUE(registry.registerLibrary(u"KavroOrder.OrderMod", u"/p/KavroOrder.so"_s));
    const QString tooLong = u"A"_s.repeated(40);
    // The cases are: empty, a slash, a leading digit, a blank, a path-like suffix, a
    // parent-directory prefix, and 40 characters. Each must be refused for registration, lookup
    // and unregistration alike.
    for (const QString &bad : {QString(), u"Kavro/Order"_s, u"1Kavro.Order"_s, u"Kavro Order"_s,
                               u"KavroOrder.OrderMod/Library"_s, u"../KavroOrder"_s, tooLong}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(registry.registerLibrary(bad, u"/evil.so"_s));
        EXPECT_TRUE(registry.libraryPath(bad).isEmpty());
        EXPECT_FALSE(registry.unregisterLibrary(bad));
    }
    // An empty name must not have wiped the other registrations.
    EXPECT_EQ(registry.libraryPath(u"KavroOrder.OrderMod"), u"/p/KavroOrder.so"_s);
}

TEST_F(ComponentRegistryTest, ReportsAStoreThatCannotBeWritten)
{
    // An ordinary empty file named plain is created first, so the store path below needs a folder
    // where that file already is.
    QFile plain(dir.filePath(u"plain"_s));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // A file cannot hold a folder, so the store under it cannot be written.
    ComponentRegistry registry(dir.filePath(u"plain/components.ini"_s), QSettings::IniFormat);
    EXPECT_FALSE(registry.registerLibrary(u"KavroOrder.OrderMod", u"/p/KavroOrder.so"_s));
}

} // namespace
