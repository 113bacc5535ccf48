// The buyer card's credit look-ups under every fault of the substitute service, through
// the product's request: the card shows "获取错误" or empty figures as it does for a failed
// or a markerless reply, and the notes file holds nothing the reply did not say.
#include "market_fixture.h"

#include "aid/buyer_card.h"
#include "aid/credit_lookup.h"
#include "sim/web/credit_service.h"
#include "sim/web/shop_pages.h"
#include "web/http.h"
#include "web/reply_caps.h"
#include "web/settings.h"
#include "web/settings_keys.h"

#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace kavro;
using namespace kavro::simweb;
using namespace kavro::simweb::test;
using namespace Qt::StringLiterals;

namespace {

class SimWebCreditFaults : public MarketTest {
protected:
    void SetUp() override
    {
        MarketTest::SetUp();
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        web::HttpTimeouts::winHttpMs = web::HttpTimeouts::kWinHttpMs;
        market().clearFaults();
        MarketTest::TearDown();
    }

    // The card of a buyer after its look-up: the four figures, the background, and the
    // notes file as written.
    QString cardOf(const QString &nick, const aid::CreditGet &get)
    {
        const QString file = folder.filePath(u"BuyersData.xml"_s);
        QFile::remove(file);
        aid::BuyerCardHooks hooks;
        hooks.get = get;
        hooks.dateTimeText = [] { return u"2026-12-01 10:00:00"_s; };
        hooks.timeText = [] { return u"10:00:00"_s; };
        hooks.tell = [](const QString &) {};
        hooks.changed = [] {};
        aid::BuyerCard card(file, web::setting(web::keys::CreditHost), hooks);
        card.LoadBuyersData();
        card.ShowBuyer(nick);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !card.isPending(nick); }, 5000));
        QFile written(file);
        const QByteArray bytes = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray("(none)");
        const aid::CardView &v = card.view();
        return v.taobao[0] + u'/' + v.taobao[1] + u'/' + v.taobao[2] + u'/' + v.taobao[3] + u" bg"_s
            + QString::number(v.background) + u" | "_s + QString::fromLatin1(bytes);
    }
    // The product's look-up, except that every credit request gets text at once.
    static aid::CreditGet answering(aid::CreditGet get, QString text)
    {
        return [get, text](const QString &a, const QString &h, const QString &r, std::function<void(const QString &)> done) {
            if (QUrl(a).path() == kCreditPath)
                done(text);
            else
                get(a, h, r, std::move(done));
        };
    }

    QObject context;
    QTemporaryDir folder;
};

} // namespace

TEST_F(SimWebCreditFaults, EachFaultShowsWhatAFailedOrMarkerlessReplyShows)
{
    const QString nick = u"王小明"_s;
    const aid::CreditGet product = aid::HttpCreditGet(&context);
    const QString figures = cardOf(nick, product);
    const QString failed = cardOf(nick, answering(product, {}));
    const QString markerless = cardOf(nick, answering(product, ErrorPageHtml(500)));
    EXPECT_TRUE(failed.contains(aid::BuyerCard::kLookupFailed)) << failed.toStdString();
    EXPECT_NE(figures, failed);
    EXPECT_NE(figures, markerless);

    enum Result { Failed, Markerless, NotTheFigures, Figures };
    const struct {
        const char *name;
        Fault fault;
        Result result;
    } cases[] = {
        {"no answer within the time-out", Fault::delayed(600), Failed},
        {"connection refused", Fault::refused(), Failed},
        {"connection dropped in the body", Fault::dropped(), Failed},
        {"body stalls past the time-out", Fault::stalled(600), Failed},
        {"huge body announced", Fault::huge(web::caps::kCreditReply + 1), Failed},
        {"huge body in chunks", Fault::huge(4 * web::caps::kCreditReply, true), Failed},
        {"error 500", Fault::errorPage(500), Markerless},
        {"garbage bytes", Fault::garbage(5000), NotTheFigures},
        {"reply in the other code page", Fault::wrongCharset(), Figures},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        market().setFault(QString(kCreditPath.toString()), c.fault);
        // Short only where the time-out is the point: a slow machine stays in time for the rest.
        web::HttpTimeouts::winHttpMs = c.fault.delayMs > 0 ? 150 : 5000;
        const QString seen = cardOf(nick, product);
        web::HttpTimeouts::winHttpMs = web::HttpTimeouts::kWinHttpMs;
        market().clearFaults();
        switch (c.result) {
        case Failed: EXPECT_EQ(seen, failed); break;
        case Markerless: EXPECT_EQ(seen, markerless); break;
        case NotTheFigures: EXPECT_NE(seen, figures); break;
        case Figures: EXPECT_EQ(seen, figures); break;
        }
    }
}
