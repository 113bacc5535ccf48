/*
 * Registers a global gtest environment for the order tests. Before the first test it writes a
 * settings file into a temporary directory, points KAVRO_INI at it, reloads the settings and pins
 * the clock to fixedNow; after the last test it removes the variable, reloads again and releases
 * the clock.
 */
#include "order_hosts.h"

#include "web/clock.h"
#include "web/settings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kavro::orders::test {

// SetUp passes this same value to the clock, so tests can compare against the moment the code
// under test sees.
QDateTime fixedNow()
{
    return QDateTime(QDate(2024, 5, 6), QTime(14, 21, 37));
}

namespace {

class OrderHosts : public testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("Kavro.ini"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The mall trade host carries a port, which the address tests expect to survive into built
        // addresses and fetch headers.
        file.write("TradeHost=trade.tshop.com\n"
                   "MallTradeHost=trade.tmall.com:8080\n"
                   "LoginHost=login.tshop.com\n"
                   "LogisticsHost=wuliu.tshop.com\n"
                   "FavoriteHost=favorite.tshop.com\n"
                   "ItemHost=item.tshop.com\n"
                   "StatusHost=amos.status.com\n"
                   "ImLinkHost=amos.link.com\n"
                   "DescHost=dsc.tshopcdn.com\n"
                   "MallSiteHost=www.tmall.com\n");
        file.close();
        qputenv("KAVRO_INI", path.toUtf8());
        web::reloadSettings();
        web::Clock::setNowForTest(fixedNow());
    }
    void TearDown() override
    {
        qunsetenv("KAVRO_INI");
        web::reloadSettings();
        web::Clock::setNowForTest(std::nullopt);
    }

private:
    QTemporaryDir dir;
};

[[maybe_unused]] testing::Environment *const environment = testing::AddGlobalTestEnvironment(new OrderHosts);

} // namespace
} // namespace kavro::orders::test
