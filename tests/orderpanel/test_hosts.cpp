// Every test of this program runs against fixed hosts and a fixed clock.
#include "fake_web.h"

#include "web/clock.h"
#include "web/settings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kavro::orders::test {
namespace {

// Global gtest environment: SetUp runs once before the first test and TearDown once after the
// last, so every test shares these settings and this clock.
class PanelHosts : public testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("Kavro.ini"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The two trade hosts come from constants in fake_web.h; the other keys are written as
        // literal lines.
        file.write(QByteArray("TradeHost=") + kTradeHost + "\n" + "MallTradeHost=" + kMallTradeHost + "\n" +
                   "LoginHost=login.shop.com\n"
                   "StatusHost=status.im.com\n"
                   "ImLinkHost=link.im.com\n"
                   "MallSiteHost=www.mall.com\n"
                   "HelpPage=http://help.maker.com/help.htm\n");
        file.close();
        qputenv("KAVRO_INI", path.toUtf8());
        web::reloadSettings();
        web::Clock::setNowForTest(QDateTime(QDate(2024, 5, 6), QTime(14, 21, 37)));
    }
    void TearDown() override
    {
        // The variable is removed before the reload, so the second reload no longer sees the
        // temporary file.
        qunsetenv("KAVRO_INI");
        web::reloadSettings();
        web::Clock::setNowForTest(std::nullopt);
    }

private:
    // The directory is removed with its file when the environment is destroyed, so the settings
    // file outlives every test.
    QTemporaryDir dir;
};

// gtest owns the environment; the unused pointer only lets the registration run during static
// initialisation.
[[maybe_unused]] testing::Environment *const environment = testing::AddGlobalTestEnvironment(new PanelHosts);

} // namespace
} // namespace kavro::orders::test
