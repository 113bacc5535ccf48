/*
 * Checks how settings are looked up: the built-in defaults, values from an INI file, which file is
 * read, and how ProgramFolder is resolved. The fixture saves KAVRO_INI and points it at a file in
 * a temporary folder that is never written, so each test starts from the defaults alone. It
 * restores KAVRO_INI afterwards. Values are read once, so each change of file goes through
 * reloadSettings.
 */
#include "web/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kavro::web;

namespace {

// Points KAVRO_INI at a file of the test's own and puts everything back afterwards.
class SettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Kept apart from the value because qgetenv gives an empty array both when the variable is
        // unset and when it is set to empty, and TearDown must restore the right one of these.
        hadIni = qEnvironmentVariableIsSet("KAVRO_INI");
        savedIni = qgetenv("KAVRO_INI");
        // none.ini is never created, so an INI file lying beside the test binary cannot leak its
        // values into these tests.
        useIni(dir.filePath(QStringLiteral("none.ini")));
    }
    void TearDown() override
    {
        if (hadIni)
            qputenv("KAVRO_INI", savedIni);
        else
            qunsetenv("KAVRO_INI");
        // Without this reload the cached values of the test's file would stay in force after the
        // temporary folder is deleted.
        reloadSettings();
    }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void. The QFile closes when the function returns, so the text is on disk before
    // useIni reloads it.
    QString writeIni(const QString &name, const QByteArray &text)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }
    // Both steps are needed: setting the variable alone changes nothing until the reload, as
    // ReloadReadsTheFileKavroIniNamesNow shows.
    void useIni(const QString &path)
    {
        qputenv("KAVRO_INI", path.toUtf8());
        reloadSettings();
    }

    QTemporaryDir dir;
    bool hadIni = false;
    QByteArray savedIni;
};

TEST_F(SettingsTest, BuiltInDefaultsWithoutAnIniFile)
{
    const struct {
        QLatin1String key;
        const char16_t *value;
    } cases[] = {
        {keys::TradeHost, u"trade.taobao.com"},
        {keys::MallTradeHost, u"trade.tmall.com"},
        {keys::LogisticsHost, u"wuliu.taobao.com"},
        {keys::StatusHost, u"amos.im.alisoft.com"},
        {keys::TrackingHost, u"www.kuaidi100.com"},
        {keys::MakerSite, u"https://www.kavro.example"},
        {keys::HelpPage, u"https://www.kavro.example/help.html"},
        {keys::RobotHelpPage, u"https://www.kavro.example/Shuruhelp.html?Robot"},
        {keys::SupportLink, u"https://wpa.qq.com/msgrd?v=3&uin=800012345&site=qq&menu=yes"},
        {keys::RobotDataPassword, u"qomri"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(setting(c.key), QString::fromUtf16(c.value)) << c.key.data();
    // A key with no built-in default reads as an empty string, not as an error.
    EXPECT_EQ(setting(QStringLiteral("ComponentRegistry")), QString());
    EXPECT_EQ(programFolder(), QDir::cleanPath(QCoreApplication::applicationDirPath()));
    EXPECT_EQ(setting(keys::ProgramFolder), programFolder());
}

TEST_F(SettingsTest, EveryKeyHasADefault)
{
    // This list must name every key, or a key without a default would pass unnoticed.
    const QLatin1String all[] = {
        keys::TradeHost, keys::MallTradeHost, keys::LoginHost, keys::LogisticsHost, keys::FavoriteHost,
        keys::ItemHost, keys::StatusHost, keys::ImLinkHost, keys::DescHost, keys::MallSiteHost,
        keys::EServiceHost, keys::TrackingHost, keys::CreditHost, keys::MakerServer, keys::MakerSite,
        keys::HelpPage, keys::VersionHistoryPage, keys::RobotHelpPage, keys::SupportLink,
        keys::SupportNumber, keys::ClientDownloadLink, keys::RobotDataPassword, keys::ProgramFolder,
    };
    for (const QLatin1String key : all)
        EXPECT_FALSE(setting(key).isEmpty()) << key.data();
}

TEST_F(SettingsTest, IniValuesOverrideDefaults)
{
    // Each line checks one parsing rule: an empty value overrides the default with empty, UTF-8
    // text is kept, quotes are stripped, and a comma does not turn a value into a list.
    useIni(writeIni(QStringLiteral("Kavro.ini"),
                    "TradeHost=127.0.0.1:8123\n"
                    "MakerSite=http://127.0.0.1:9000\n"
                    "ComponentRegistry=registry.ini\n"
                    "ClientDownloadLink=\n"
                    "SupportNumber=客服01\n"
                    "RobotDataPassword=\"se,cr;et\"\n"
                    "DescHost=a,b\n"));
    EXPECT_EQ(setting(keys::TradeHost), u"127.0.0.1:8123");
    EXPECT_EQ(setting(keys::MallTradeHost), u"trade.tmall.com");                  // still the default
    EXPECT_EQ(setting(keys::HelpPage), u"http://127.0.0.1:9000/help.html");       // follows the site
    EXPECT_EQ(setting(QStringLiteral("ComponentRegistry")), u"registry.ini");     // no default needed
    EXPECT_EQ(setting(keys::ClientDownloadLink), QString());                     // present but empty
    EXPECT_EQ(setting(keys::SupportNumber), QStringLiteral("客服01"));            // UTF-8
    EXPECT_EQ(setting(keys::RobotDataPassword), u"se,cr;et");                    // quoted
    EXPECT_EQ(setting(keys::DescHost), u"a,b");                                  // not split into a list
}

TEST_F(SettingsTest, ReloadReadsTheFileKavroIniNamesNow)
{
    const QString first = writeIni(QStringLiteral("first.ini"), "TradeHost=first.example\n");
    const QString second = writeIni(QStringLiteral("second.ini"), "TradeHost=second.example\n");
    useIni(first);
    EXPECT_EQ(setting(keys::TradeHost), u"first.example");
    EXPECT_EQ(settingsFile(), first);
    qputenv("KAVRO_INI", second.toUtf8());
    // The variable now names the second file, but the values stay those read at the last reload.
    EXPECT_EQ(setting(keys::TradeHost), u"first.example");   // read once until reloaded
    reloadSettings();
    EXPECT_EQ(setting(keys::TradeHost), u"second.example");
    EXPECT_EQ(settingsFile(), second);
}

TEST_F(SettingsTest, WithoutKavroIniTheProgramFoldersFileIsRead)
{
    qunsetenv("KAVRO_INI");
    reloadSettings();
    // This path is built without QDir::cleanPath, unlike programFolder() in the defaults test.
    EXPECT_EQ(settingsFile(), QCoreApplication::applicationDirPath() + u"/Kavro.ini");
}

TEST_F(SettingsTest, ProgramFolderFromTheIni)
{
    const struct {
        const char *line;
        QString expected;
    } cases[] = {
        {"ProgramFolder=/opt/kavro/\n", QStringLiteral("/opt/kavro")},
        {"ProgramFolder=prog\n", dir.filePath(QStringLiteral("prog"))},      // beside the INI
        {"ProgramFolder=\n", QDir::cleanPath(QCoreApplication::applicationDirPath())},
    };
    for (const auto &c : cases) {
        // The same file name is rewritten on each pass, and useIni reloads it each time.
        useIni(writeIni(QStringLiteral("Kavro.ini"), c.line));
        EXPECT_EQ(programFolder(), c.expected) << c.line;
        EXPECT_EQ(setting(keys::ProgramFolder), c.expected) << c.line;
    }
}

} // namespace
