/*
 * Starts one substitute marketplace server for the whole test program and points the process at
 * it: every request goes through the application-wide proxy at the server, and a temporary ini
 * gives the server's host names as settings. MarketTest::SetUp then puts each test back to the
 * same start: sessions ended, no faults, the data set rebuilt, the request log cleared and the
 * marketplace hosts' cookies gone. The helpers sign in and fetch pages synchronously by running
 * the web module's tasks to completion.
 */
#include "market_fixture.h"

#include "support/http/run_task.h"
#include "web/encoders.h"
#include "web/http.h"
#include "web/settings.h"

#include <QFile>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace kavro::simweb::test {

namespace {

MarketServer *server = nullptr;
// Taken once so that every test's data set is rebuilt from the same moment and its dates match
// across tests.
QDateTime builtAt;

class MarketEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        builtAt = QDateTime::currentDateTime();
        server = new MarketServer(DefaultShopData(builtAt));
        ASSERT_TRUE(server->start());
        // Without this the system proxy settings could take precedence and requests would miss the
        // local server.
        QNetworkProxyFactory::setUseSystemConfiguration(false);
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, u"127.0.0.1"_s, server->port()));

        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(u"Kavro.ini"_s);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (const auto &[key, value] : server->hosts().settings())
            file.write((key + u'=' + value + u'\n').toUtf8());
        file.close();
        qputenv("KAVRO_INI", path.toUtf8());
        web::reloadSettings();
    }
    void TearDown() override
    {
        // Reloading after unsetting keeps later code from reading the ini in the temporary folder.
        qunsetenv("KAVRO_INI");
        web::reloadSettings();
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        delete server;
        server = nullptr;
    }

private:
    QTemporaryDir dir;
};

// Registered during static initialisation; gtest takes ownership of the environment and runs it
// before any test.
[[maybe_unused]] ::testing::Environment *const environment = ::testing::AddGlobalTestEnvironment(new MarketEnvironment);

void forgetCookies()
{
    QNetworkCookieJar *jar = web::cookieJar();
    const SimHosts &h = server->hosts();
    // Only these five hosts are cleared; cookies for other hosts stay in the jar.
    for (const QString &host : {h.trade, h.mallTrade, h.login, h.status, h.imLink}) {
        for (const QNetworkCookie &c : jar->cookiesForUrl(QUrl(u"http://"_s + host + u'/')))
            jar->deleteCookie(c);
    }
}

} // namespace

MarketServer &market()
{
    return *server;
}

Account marketOwner()
{
    return {u"青禾文具小铺"_s, u"qinghe123"_s};
}

Account marketSubAccount()
{
    return {u"青禾文具小铺:小美"_s, u"xiaomei123"_s};
}

Account mallOwner()
{
    return {u"青禾文具旗舰店"_s, u"flagship123"_s};
}

void MarketTest::SetUp()
{
    // Fails the test if the environment did not start the server.
    ASSERT_NE(server, nullptr);
    server->expireSessions();
    server->clearFaults();
    server->setData(DefaultShopData(builtAt));
    server->clearRequests();
    forgetCookies();
}

void MarketTest::TearDown()
{
    server->clearFaults();
}

QString MarketTest::signIn(const Account &account)
{
    const QString body = u"TPL_username="_s + web::FormEncodeGbk(account.name) + u"&TPL_password="_s
        + web::FormEncodeGbk(account.password) + u"&redirectURL="_s
        + web::FormEncodeGbk(u"http://"_s + server->hosts().trade + u"/trade/itemlist/list_sold_items.htm"_s);
    // The redirect target is the sold-items page, so on success the returned HTML is that page.
    return post(u"http://"_s + server->hosts().login + u"/member/login.jhtml"_s, body);
}

QString MarketTest::get(const QString &address, const QString &host, const QString &referer)
{
    return kavro::test::runTask(web::HttpGet(address, host, referer));
}

QString MarketTest::post(const QString &address, const QString &body)
{
    return kavro::test::runTask(web::PostForm(address, body));
}

orders::SellerState MarketTest::stateFor(int shop)
{
    const SimShop s = server->data().shops[shop];
    orders::SellerState state;
    state.Authorised = true;
    state.ShopType = (s.mall ? orders::kShopMall : orders::kShopMarket).toString();
    state.SellerNumId = s.numId;
    state.sellerNick = s.nick;
    return state;
}

QList<SimOrder> MarketTest::ordersOf(int shop)
{
    QList<SimOrder> found;
    for (const SimOrder &o : server->data().orders) {
        if (o.shop == shop)
            found.append(o);
    }
    return found;
}

SimOrder MarketTest::orderByNum(const QString &num)
{
    const ShopData d = server->data();
    const int i = d.orderIndex(num);
    // A negative index means the number is unknown; the default order has an empty orderNum, which
    // callers can check.
    return i < 0 ? SimOrder{} : d.orders[i];
}

} // namespace kavro::simweb::test
