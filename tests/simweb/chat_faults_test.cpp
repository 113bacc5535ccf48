// The chat-record requests of the learning run under every fault of the substitute
// service, through the product's learning services and the run's own page readers: a
// failed request reads as a page without records (no contacts, no messages, so no pairs
// learned), a reply over its cap is refused rather than cut into fewer records, and a
// reply in the other code page reads as itself.
#include "market_fixture.h"

#include "aid/chat_log.h"
#include "aid/learning_services.h"
#include "sim/web/shop_pages.h"
#include "web/encoders.h"
#include "web/http.h"
#include "web/reply_caps.h"

#include "support/http/run_task.h"

#include <QUrl>

#include <functional>

using namespace kavro;
using namespace kavro::simweb;
using namespace kavro::simweb::test;
using namespace Qt::StringLiterals;

namespace {

class SimWebChatFaults : public MarketTest {
protected:
    void SetUp() override
    {
        MarketTest::SetUp();
        // Signed in to the market shop; its records wait for the viewing password.
        signIn(marketOwner());
    }
    static void openRecords()
    {
        // data() is a copy: keep it while the shop is read.
        const auto data = market().data();
        const SimShop &shop = data.shops[kMarketShop];
        get(aid::PasswordAddress(eService(), shop.nick, shop.chatPassword));
    }
    void TearDown() override
    {
        web::HttpTimeouts::getMs = web::HttpTimeouts::kGetMs;
        web::HttpTimeouts::postMs = web::HttpTimeouts::kPostMs;
        market().clearFaults();
        MarketTest::TearDown();
    }
    static QString eService() { return market().hosts().eService; }

    aid::ProductLearningServices services{aid::RobotPaths{}, nullptr};
};

// One request of the run: how it is made, and what its reader makes of a reply.
struct ChatRequest {
    const char *name;
    QString address;
    std::function<QCoro::Task<QString>(aid::LearningServices &)> send;
    std::function<QString(const QString &reply)> read;
    bool recordsOpen; // asked after the viewing password was given
};

} // namespace

TEST_F(SimWebChatFaults, EachFaultReadsAsAReplyWithoutRecords)
{
    const ShopData data = market().data();
    const QString shopNick = data.shops[kMarketShop].nick;
    QDate day = QDate::currentDate();
    while (data.conversationsOn(kMarketShop, day).isEmpty() && day > QDate::currentDate().addDays(-30))
        day = day.addDays(-1);
    const QList<const SimConversation *> talks = data.conversationsOn(kMarketShop, day);
    ASSERT_FALSE(talks.isEmpty());
    const QString dayText = day.toString(u"yyyy-MM-dd"_s);
    const QString search = aid::ChatSearchAddress(eService(), shopNick);
    const QString contacts = aid::ContactsAddress(eService());
    const QString detail = aid::ChatDetailAddress(eService());
    const QString detailBody = aid::ChatDetailBody(web::UrlEncodeGbk(talks.first()->account),
                                                   web::UrlEncodeGbk(u"cntaobao"_s + talks.first()->buyer), dayText);

    const QList<ChatRequest> requests = {
        {"search page", search,
         [search](aid::LearningServices &s) { return s.Get(search); },
         // Behind the password, so that the page says something a failed request does not.
         [](const QString &reply) { return QString::number(int(aid::ProbeChatService(reply))); }, false},
        {"a day's contacts", contacts,
         [contacts, dayText](aid::LearningServices &s) { return s.Post(contacts, aid::ContactsBody(dayText)); },
         [](const QString &reply) {
             QStringList names;
             for (const aid::DayContact &c : aid::DayContacts(reply))
                 names << c.account + u'>' + c.buyer;
             return names.join(u',');
         }, true},
        {"a conversation", detail,
         [detail, detailBody](aid::LearningServices &s) { return s.Post(detail, detailBody); },
         [](const QString &reply) {
             QStringList lines;
             for (const aid::ChatMessage &m : aid::ChatMessages(reply))
                 lines << m.speaker + u':' + m.text;
             return lines.join(u'\n');
         }, true},
    };
    enum Result { Failed, TimedOut, Markerless, NotTheRecords, Records };
    const struct {
        const char *name;
        Fault fault;
        Result result;
    } faults[] = {
        {"no answer within the time-out", Fault::delayed(600), TimedOut},
        {"connection refused", Fault::refused(), Failed},
        {"connection dropped in the body", Fault::dropped(), Failed},
        {"body stalls past the time-out", Fault::stalled(600), TimedOut},
        {"huge body announced", Fault::huge(web::caps::kChatRecordPage + 1), Failed},
        {"huge body in chunks", Fault::huge(2 * web::caps::kChatRecordPage, true), Failed},
        {"error 500", Fault::errorPage(500), Markerless},
        {"garbage bytes", Fault::garbage(6000), NotTheRecords},
        {"reply in the other code page", Fault::wrongCharset(), Records},
    };
    for (const ChatRequest &r : requests) {
        SCOPED_TRACE(r.name);
        const bool post = r.address != search;
        if (r.recordsOpen)
            openRecords();
        const QString records = r.read(kavro::test::runTask(r.send(services)));
        const QString failed = r.read(QString());
        // A timed-out GET gives empty text; a POST its time-out text.
        const QString timedOut = r.read(post ? web::postTimeoutText() : QString());
        const QString markerless = r.read(ErrorPageHtml(500));
        EXPECT_NE(records, failed);
        for (const auto &f : faults) {
            SCOPED_TRACE(f.name);
            market().setFault(QUrl(r.address).path(), f.fault);
            // Short only where the time-out is the point: a slow machine stays in time for the rest.
            web::HttpTimeouts::getMs = web::HttpTimeouts::postMs = f.result == TimedOut ? 150 : 5000;
            const QString seen = r.read(kavro::test::runTask(r.send(services)));
            web::HttpTimeouts::getMs = web::HttpTimeouts::kGetMs;
            web::HttpTimeouts::postMs = web::HttpTimeouts::kPostMs;
            market().clearFaults();
            switch (f.result) {
            case Failed: EXPECT_EQ(seen, failed); break;
            case TimedOut: EXPECT_EQ(seen, timedOut); break;
            case Markerless: EXPECT_EQ(seen, markerless); break;
            case NotTheRecords: EXPECT_NE(seen, records); break;
            case Records: EXPECT_EQ(seen, records); break;
            }
        }
    }
}
