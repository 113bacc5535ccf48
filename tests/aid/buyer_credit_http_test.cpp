// The buyer card's look-ups over real HTTP against a loopback credit service.
#include "aid/buyer_card.h"
#include "aid/credit_lookup.h"

#include "support/http/test_server.h"
#include "print.h"
#include "web/http.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kavro::aid;
using namespace Qt::StringLiterals;
using kavro::test::Reply;
using kavro::test::TestServer;

namespace {

// Both look-ups go to this one handler path, so a single reply registered here answers the first
// request and the second alike.
const QByteArray kPath = "/handler/TaobaoInfo.ashx";
// One body answers both look-ups: the key for the second and the figures.
const QByteArray kBody = R"({"GerenDangxianzhi":"K7*number10*","zhongping":"3","chaping":"1"},"zcpBL":"2.6%","Buyer":88,"z":1})";

// Each test gets its own temporary folder, loopback server and card. The clock hooks return fixed
// texts, so the time parameter in every query is known. told gathers the card's messages and
// changes counts its change calls.
class CreditHttp : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        // The HTTP time-out is a shared static, so it is kept here and put back in TearDown;
        // otherwise the 200 ms set by the failure test would carry into later tests.
        saved = kavro::web::HttpTimeouts::winHttpMs;
        kavro::web::HttpTimeouts::winHttpMs = 3000;
        BuyerCardHooks hooks;
        hooks.get = HttpCreditGet(&context);
        hooks.dateTimeText = [] { return u"2026/12/12 10:00:00"_s; };
        hooks.timeText = [] { return u"10:00:00"_s; };
        hooks.tell = [this](const QString &t) { told.append(t); };
        hooks.changed = [this] { ++changes; };
        card = std::make_unique<BuyerCard>(dir.filePath(u"BuyersData.xml"_s), QString::fromLatin1(server.hostHeader()),
                                           std::move(hooks));
    }
    void TearDown() override { kavro::web::HttpTimeouts::winHttpMs = saved; }

    // The counter is read when this is called, so a change raised before the call does not count;
    // it returns false if no further change comes within ms.
    bool waitForChange(int ms = 5000)
    {
        const int before = changes;
        return QTest::qWaitFor([&] { return changes != before; }, ms);
    }

    QTemporaryDir dir;
    TestServer server;
    // Members are destroyed in reverse order, so card goes before context, which its getter was
    // given, and before the server it talks to.
    QObject context;
    std::unique_ptr<BuyerCard> card;
    QStringList told;
    int changes = 0;
    int saved = 0;
};

} // namespace

// Worked case: the one reply fills the card's four slots with 3, 1, 2.6% and 88; 2.6 rounds to
// band 3, which picks background 3.
TEST_F(CreditHttp, BothLookUpsCarryTheFullHeaderSet)
{
    server.setReply(kPath, Reply(200, kBody));
    card->ShowBuyer(u"张三"_s);
    ASSERT_TRUE(waitForChange());
    EXPECT_EQ(card->view().taobao, (std::array<QString, 4>{u"3"_s, u"1"_s, u"2.6%"_s, u"88"_s}));
    EXPECT_EQ(card->view().background, 3);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    // The nick travels in its %u escape form, followed by the fixed time text as the _ parameter.
    EXPECT_EQ(QByteArray::fromPercentEncoding(requests[0].query), "nickCode=%u5F20%u4E09&_=10:00:00");
    // The second query carries the first reply's text only up to where the star marker starts.
    EXPECT_EQ(QByteArray::fromPercentEncoding(requests[1].query), R"(tbNickInfoJson={"GerenDangxianzhi":"K7&_=10:00:00)");
    for (const auto &r : requests) {
        EXPECT_EQ(r.path, kPath);
        EXPECT_EQ(r.header("Host"), server.hostHeader());
        EXPECT_EQ(r.header("Referer"), "http://" + server.hostHeader() + "/");
        EXPECT_FALSE(r.header("User-Agent").isEmpty());
        EXPECT_FALSE(r.header("Accept").isEmpty());
        EXPECT_EQ(r.headerCount("Cookie"), 0);
    }
}

// The reply waits 400 ms while a 20 ms timer counts ticks. More than 10 ticks shows the event loop
// kept running through both look-ups.
TEST_F(CreditHttp, ASlowLookUpBlocksNothingAndLandsOnItsOwnBuyer)
{
    server.setReply(kPath, Reply(200, kBody).after(400));
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(20);

    card->ShowBuyer(u"a"_s); // returns at once
    EXPECT_EQ(card->view().taobao[CardView::kPercentage], u"读取"_s);
    card->ShowBuyer(u"b"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !card->isPending(u"a"_s) && !card->isPending(u"b"_s); }, 5000));
    EXPECT_GT(ticks, 10); // the panel's timers kept running
    EXPECT_EQ(card->view().userId, u"b"_s);
    EXPECT_EQ(card->view().taobao[CardView::kPercentage], u"2.6%"_s);
    EXPECT_FALSE(card->notes().records().at(0).credit.isEmpty()); // a's reply stored for a
}

TEST_F(CreditHttp, FailingRequestsShowTheError)
{
    const struct {
        const char *name;
        Reply reply;
    } cases[] = {
        {"empty reply", Reply(200, {})},
        {"error status without a body", Reply(500, {})},
        {"no answer before the time-out", Reply::none()},
    };
    // A short time-out lets the no-answer case fail well inside waitForChange's 5000 ms.
    kavro::web::HttpTimeouts::winHttpMs = 200;
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.setReply(kPath, c.reply);
        const QString id = u"buyer"_s + QString::number(++n);
        card->ShowBuyer(id);
        ASSERT_TRUE(waitForChange());
        EXPECT_EQ(card->view().taobao[CardView::kPercentage], u"获取错误"_s);
        EXPECT_FALSE(card->isPending(id));
    }
}

TEST_F(CreditHttp, ARefusedConnectionShowsTheError)
{
    BuyerCardHooks hooks;
    hooks.get = HttpCreditGet(&context);
    hooks.dateTimeText = [] { return u"t"_s; };
    hooks.timeText = [] { return u"t"_s; };
    int refusedChanges = 0;
    hooks.changed = [&] { ++refusedChanges; };
    // This card has hooks of its own and points at port 1 on loopback, so the connection is
    // refused.
    BuyerCard refused(dir.filePath(u"other.xml"_s), u"127.0.0.1:1"_s, std::move(hooks)); // nothing listens there
    refused.ShowBuyer(u"a"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return refusedChanges > 0; }, 5000));
    EXPECT_EQ(refused.view().taobao[CardView::kPercentage], u"获取错误"_s);
}
