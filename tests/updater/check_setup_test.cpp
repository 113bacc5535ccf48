/*
 * Checks that CheckSetup::forProgram takes its folder, service address and INI path from the
 * settings file that KAVRO_INI names, and that the list address is built from them.
 */
#include "updater/update_check.h"
#include "updater/update_list.h"

#include "web/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kavro::updater;
using namespace Qt::StringLiterals;

namespace {

// The product's check takes its folder, service and INI file from the settings.
TEST(CheckSetup, ComesFromTheSettings)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath(u"Kavro.ini"_s);
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A relative ProgramFolder and an address with a trailing slash show both being
        // normalised: the folder resolves against the INI's own folder, and the slash is dropped.
        f.write("ProgramFolder=programs\r\nMakerServer=http://127.0.0.1:8123/\r\n");
    }
    // The old value is saved so it can be put back. An unset variable and an empty one are both
    // restored as unset.
    const QByteArray before = qgetenv("KAVRO_INI");
    qputenv("KAVRO_INI", ini.toUtf8());
    // Settings are reloaded after the variable changes, and again at the end, so later tests see
    // the original file.
    kavro::web::reloadSettings();

    const CheckSetup setup = CheckSetup::forProgram(CheckMode::Updater);
    EXPECT_EQ(setup.mode, CheckMode::Updater);
    EXPECT_EQ(setup.programFolder, QDir(dir.path()).filePath(u"programs"_s));
    EXPECT_EQ(setup.serviceAddress, u"http://127.0.0.1:8123"_s);
    EXPECT_EQ(setup.iniFile, QFileInfo(ini).absoluteFilePath());
    EXPECT_EQ(setup.publicKey, UpdatePublicKey());
    EXPECT_EQ(setup.publicKey.size(), 32);
#ifdef Q_OS_LINUX
    EXPECT_TRUE(setup.soLibraries);
#endif
    EXPECT_TRUE(setup.runProgram);
    EXPECT_TRUE(setup.fetchList);
    // The address is the service, a fixed path and query, and the given time appended last.
    EXPECT_EQ(ListAddress(setup.mode, setup.serviceAddress, u"14:21:37"_s),
              u"http://127.0.0.1:8123/2/config.asp?Ver=Updata&Pctime&14:21:37"_s);

    if (before.isEmpty())
        qunsetenv("KAVRO_INI");
    else
        qputenv("KAVRO_INI", before);
    kavro::web::reloadSettings();
}

} // namespace
