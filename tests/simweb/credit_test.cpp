// The credit look-up service against the buyer card's own addresses and reply reading:
// figures for every band (halves to even), a reply without figures, an empty reply, an
// error status, a buyer the service does not know, a slow reply that does not hold up
// another buyer's, and the per-address faults.
#include "market_fixture.h"

#include "aid/buyer_notes.h"
#include "sim/web/credit_service.h"
#include "web/http.h"
#include "web/settings.h"
#include "web/settings_keys.h"

#include "support/http/run_task.h"

#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTest>

#include <set>

#include <optional>

using namespace kavro;
using namespace kavro::simweb;
using namespace kavro::simweb::test;
using namespace Qt::StringLiterals;

namespace {

class SimWebCredit : public MarketTest {
protected:
    static QString host() { return web::setting(web::keys::CreditHost); }
    static QString referer() { return u"http://"_s + host() + u"/"_s; }

    // The two look-ups as the card makes them; r1 + r2.
    static QString lookUp(const QString &nick)
    {
        const QString r1 = kavro::test::runTask(
            web::HttpGetWinHttp(aid::CreditNickAddress(host(), nick, u"10:20:30"_s), host(), referer()));
        const QString r2 = kavro::test::runTask(web::HttpGetWinHttp(
            aid::CreditJsonAddress(host(), aid::CreditJsonKey(r1), u"10:20:31"_s), host(), referer()));
        return r1 + r2;
    }
};

} // namespace

TEST_F(SimWebCredit, FiguresForEveryBand)
{
    struct Case {
        QString nick;
        aid::CreditFigures figures;
    };
    // Literal figures and bands: 2.50 and 0.50 round to the even neighbour.
    const QList<Case> cases = {
        {u"张三"_s, {u"0"_s, u"0"_s, u"0.00%"_s, u"86"_s, 0}},
        {u"王小明"_s, {u"3"_s, u"1"_s, u"0.52%"_s, u"768"_s, 1}},
        {u"lisi_2012"_s, {u"4"_s, u"1"_s, u"2.50%"_s, u"200"_s, 2}},
        {u"李娜娜"_s, {u"9"_s, u"4"_s, u"2.60%"_s, u"500"_s, 3}},
        {u"陈静怡"_s, {u"2"_s, u"1"_s, u"100.00%"_s, u"3"_s, 100}},
        {u"tb_zhang3"_s, {u"2"_s, u"1"_s, u"1.50%"_s, u"200"_s, 2}},
        {u"小鱼儿2012"_s, {u"1"_s, u"0"_s, u"0.50%"_s, u"200"_s, 0}},
    };
    QStringList asked;
    std::set<int> backgrounds;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nick.toStdString());
        const aid::CreditFigures got = aid::FiguresFromReply(lookUp(c.nick));
        EXPECT_EQ(got, c.figures);
        backgrounds.insert(aid::BackgroundForBand(got.band.value_or(-1)));
        asked.append(c.nick);
    }
    EXPECT_EQ(backgrounds, (std::set<int>{1, 2, 3}));
    // The "%u" escapes of the nicks read back whole.
    EXPECT_EQ(market().creditLookups(), asked);
}

TEST_F(SimWebCredit, RepliesWithoutFigures)
{
    struct Case {
        QString nick;
        bool empty; // r1 + r2 is empty: the card shows its error text
    };
    const QList<Case> cases = {
        {u"刘洋_88"_s, false},        // a reply without the markers
        {u"周周同学"_s, true},        // an empty reply
        {u"吴雪"_s, false},           // an error status with its page
        {u"从没见过的买家"_s, false}, // unknown to the service
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nick.toStdString());
        const QString reply = lookUp(c.nick);
        EXPECT_EQ(reply.isEmpty(), c.empty) << reply.toStdString();
        EXPECT_EQ(aid::FiguresFromReply(reply), (aid::CreditFigures{{}, {}, {}, {}, 0}));
        EXPECT_FALSE(reply.contains(u"GerenDangxianzhi"_s));
    }
}

TEST_F(SimWebCredit, ErrorStatusIsAnErrorStatus)
{
    const QString address = market().origin() + aid::CreditNickAddress(u"x"_s, u"吴雪"_s, u"1"_s).mid(8);
    bool done = false;
    int status = 0;
    QString body;
    // The status itself, through the server's own address (no proxy form needed).
    QNetworkRequest request{QUrl(address)};
    request.setRawHeader("Host", host().toUtf8());
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkReply *reply = manager.get(request);
    QObject::connect(reply, &QNetworkReply::finished, [&] {
        status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        body = QString::fromUtf8(reply->readAll());
        done = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    EXPECT_EQ(status, 500);
    EXPECT_FALSE(body.contains(u"zcpBL"_s));
    reply->deleteLater();
}

// A slow buyer's look-up does not hold up another buyer's asked after it.
TEST_F(SimWebCredit, SlowReplyComesAfterAFastOneAskedLater)
{
    const SimCredit *slow = nullptr;
    const ShopData data = market().data();
    for (const SimCredit &c : data.credits) {
        if (c.delayMs > 0)
            slow = &c;
    }
    ASSERT_NE(slow, nullptr);
    QObject context;
    std::optional<QString> slowReply, fastReply;
    QCoro::connect(web::HttpGetWinHttp(aid::CreditNickAddress(host(), slow->nick, u"1"_s), host(), referer()),
                   &context, [&](const QString &r) { slowReply = r; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return market().creditLookups().size() == 1; }, 10000));
    QCoro::connect(
        web::HttpGetWinHttp(aid::CreditNickAddress(host(), u"王小明"_s, u"2"_s), host(), referer()), &context,
        [&](const QString &r) { fastReply = r; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return fastReply.has_value(); }, 10000));
    EXPECT_FALSE(slowReply.has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return slowReply.has_value(); }, slow->delayMs + 10000));
    EXPECT_TRUE(slowReply->contains(u"GerenDangxianzhi"_s));
}

TEST_F(SimWebCredit, FaultsOnTheServiceAddress)
{
    struct Case {
        const char *name;
        Fault fault;
        bool figures;
    };
    const QList<Case> cases = {
        {"empty", Fault::empty(), false},
        {"error page", Fault::errorPage(503), false},
        {"dropped", Fault::dropped(), false},
        {"late", Fault::delayed(300), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        market().clearFaults();
        market().setFault(kCreditPath.toString(), c.fault);
        EXPECT_EQ(aid::FiguresFromReply(lookUp(u"王小明"_s)).percentage == u"0.52%"_s, c.figures);
    }
}

// The sim's own reading of the escaped nick: "%u" units of two to four digits, ASCII kept.
TEST(SimCreditEscapes, NickFromEscaped)
{
    const QList<QPair<QString, QString>> cases = {
        {u"%u5F20%u4E09"_s, u"张三"_s},
        {u"lisi_2012"_s, u"lisi_2012"_s},
        {u"%u5C0F%u9C7C%u513F2012"_s, u"小鱼儿2012"_s},
        {u"caf%uE9"_s, u"café"_s},
        {u"%25u5F20%25U4E09"_s, u"张三"_s},
        {aid::EscapeUnicode(u"刘洋_88"_s), u"刘洋_88"_s},
        {QString(), QString()},
    };
    for (const auto &[escaped, nick] : cases)
        EXPECT_EQ(NickFromEscaped(escaped), nick) << escaped.toStdString();
}
