// The substitute chat-record service against the learning window's own addresses and
// page readers: the sign-in landing pages (nick link, sub-account, the success page), the
// service probe in its three states, the viewing password, a day's contacts under both
// account forms, every conversation of the data set cut into turns and pairs, and the
// per-address faults as the readers see them.
#include "learned_pairs.h"
#include "market_fixture.h"
#include "recording_learning_view.h"

#include "aid/chat_log.h"
#include "aid/learning_run.h"
#include "sim/web/chat_records.h"
#include "web/encoders.h"
#include "web/http.h"

#include "support/http/run_task.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <memory>
#include <optional>

using namespace kavro;
using namespace kavro::simweb;
using namespace kavro::simweb::test;
using namespace Qt::StringLiterals;

namespace {

// Turns the aid module's char16_t marker constants into QString, so replies can be searched for
// them and the markers joined with names.
QString S(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// Sends the chat-record service's requests as the learning window builds them, through the
// fixture's get and post. Tests that walk through cases call SetUp again for each case, so that
// every case starts with the sessions ended.
class SimWebChat : public MarketTest {
protected:
    // One test shortens postMs to 200 ms; restoring it here keeps later tests on the normal
    // time-out.
    void TearDown() override
    {
        web::HttpTimeouts::postMs = web::HttpTimeouts::kPostMs;
        MarketTest::TearDown();
    }

    static const SimHosts &hosts() { return market().hosts(); }
    static QString eService() { return hosts().eService; }
    static QString nick(int shop) { return market().data().shops[shop].nick; }

    // The service's own sign-in: the page as the browser opens it, then its form sent
    // back with the address it carries. Gives the page the sign-in ends on.
    static QString signInForService(const Account &account)
    {
        // The form carries its return address in a hidden redirectURL field. That address is
        // posted back, GBK form-encoded, together with the credentials, and the reply is the page
        // the post ends on after its redirects.
        const QString form = get(aid::MainAccountSignInAddress(hosts().login, eService()));
        const QRegularExpression hidden(uR"re(name="redirectURL" value="([^"]*)")re"_s);
        const QString back = hidden.match(form).captured(1);
        const QString body = u"TPL_username="_s + web::FormEncodeGbk(account.name) + u"&TPL_password="_s
            + web::FormEncodeGbk(account.password) + u"&redirectURL="_s + web::FormEncodeGbk(back);
        return post(u"http://"_s + hosts().login + u"/member/login.jhtml"_s, body);
    }
    static QString searchPage(int shop) { return get(aid::ChatSearchAddress(eService(), nick(shop))); }
    static QString submitPassword(int shop, const QString &password)
    {
        // PasswordAddress escapes the password, so & and = reach the service intact; the unescaped
        // case in ViewingPassword shows the difference.
        return get(aid::PasswordAddress(eService(), nick(shop), password));
    }
    static QString contactsOf(const QDate &day)
    {
        return post(aid::ContactsAddress(eService()), aid::ContactsBody(day.toString(u"yyyy-MM-dd"_s)));
    }
    // As the run asks for one conversation: the names as the contact list gave them.
    static QString detailOf(const aid::DayContact &contact, const QDate &day)
    {
        // The names go URL-encoded in GBK exactly as the contact list gave them, the buyer with
        // its id prefix.
        return post(aid::ChatDetailAddress(eService()),
                    aid::ChatDetailBody(web::UrlEncodeGbk(contact.account), web::UrlEncodeGbk(contact.buyer),
                                        day.toString(u"yyyy-MM-dd"_s)));
    }
    // Signed in to the market shop with its records open.
    static void openRecords()
    {
        signIn(marketOwner());
        submitPassword(kMarketShop, market().data().shops[kMarketShop].chatPassword);
    }
    static void setShop(int shop, bool service, const QString &password)
    {
        // data() gives a copy, so a change takes effect only once setData stores it back.
        ShopData d = market().data();
        d.shops[shop].chatService = service;
        d.shops[shop].chatPassword = password;
        market().setData(d);
    }
    static QString lastPath()
    {
        const QList<SeenRequest> seen = market().requests();
        // Host and path of the last request the market saw, or empty if there was none. After a
        // redirected post, it names the page the chain ended on.
        return seen.isEmpty() ? QString() : seen.last().host + seen.last().path;
    }
    // The contacts of a day as the data set holds them, grouped by seller-side account.
    static QList<aid::DayContact> expectedContacts(const QDate &day)
    {
        // Accounts keep the order of their first conversation, and each account's buyers follow in
        // data order. For example, conversations A-b1, B-b2, A-b3 give A b1, A b3, B b2, the order
        // the reader must return.
        const ShopData d = market().data();
        QStringList accounts;
        for (const SimConversation *c : d.conversationsOn(kMarketShop, day)) {
            if (!accounts.contains(c->account))
                accounts.append(c->account);
        }
        QList<aid::DayContact> out;
        for (const QString &account : accounts) {
            for (const SimConversation *c : d.conversationsOn(kMarketShop, day)) {
                if (c->account == account)
                    out.append(aid::DayContact{account, u"cntaobao"_s + c->buyer});
            }
        }
        return out;
    }
};

} // namespace

TEST_F(SimWebChat, SignInLandingPages)
{
    const QString owner = nick(kMarketShop);
    const struct {
        const char *name;
        Account account;
        bool forService; // the service's sign-in, which ends on the success page
        aid::SignedInNick expected;
        QString landing; // host and path of the last page
    } cases[] = {
        {"owner, order sign-in", marketOwner(), false, {false, owner},
         hosts().trade + u"/trade/itemlist/list_sold_items.htm"_s},
        {"sub-account, order sign-in", marketSubAccount(), false, {true, {}},
         hosts().trade + u"/trade/itemlist/list_sold_items.htm"_s},
        {"owner, service sign-in", marketOwner(), true, {false, owner}, eService() + kChatSuccessPath},
        {"mall owner, service sign-in", mallOwner(), true, {false, nick(kMallShop)}, eService() + kChatSuccessPath},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Calling SetUp again ends the previous case's sessions, so each sign-in starts signed
        // out.
        SetUp();
        const QString html = c.forService ? signInForService(c.account) : signIn(c.account);
        const aid::SignedInNick got = aid::ReadSignedInNick(html);
        // A sub-account reads as subAccount with no main nick; an owner's sign-in gives that
        // owner's nick.
        EXPECT_EQ(got.subAccount, c.expected.subAccount);
        EXPECT_EQ(got.mainNick, c.expected.mainNick);
        // The landing page is off the sign-in host, so the window reads it.
        EXPECT_EQ(lastPath(), c.landing);
        if (!c.forService) {
            // The nick link in the old markup, as the window's first marker form names it.
            EXPECT_TRUE(html.contains(S(aid::kNickLinkStart) + c.account.name + S(aid::kNickLinkEnd)));
        }
    }
}

TEST_F(SimWebChat, SuccessPageLinksOnToTheServiceAndItsSignInAlwaysAsks)
{
    const QString success = signInForService(marketOwner());
    const QRegularExpression link(uR"re(id="successUrl" value="([^"]*)")re"_s);
    // The success page names the next address in a hidden successUrl field, which must point at
    // the service's manager page.
    const QString next = link.match(success).captured(1);
    EXPECT_EQ(next, u"http://"_s + eService() + kChatManagerPath);
    EXPECT_TRUE(get(next).contains(u"E客服在线管理"_s));
    // Signed in, the service's sign-in still shows its form (a sub-account is sent there to
    // sign in again); the order sign-in goes straight on.
    EXPECT_TRUE(get(aid::MainAccountSignInAddress(hosts().login, eService())).contains(S(aid::kSignInNameField)));
    // The request stays on the login host: the service sign-in shows its form and does not
    // redirect, even with a session.
    EXPECT_EQ(lastPath(), hosts().login + u"/member/login.jhtml"_s);
    // The order sign-in, by contrast, redirects straight to the sold-items list, which still names
    // the owner.
    EXPECT_EQ(aid::ReadSignedInNick(get(aid::SignInAddress(hosts().login, hosts().trade))).mainNick, nick(kMarketShop));
    EXPECT_EQ(lastPath(), hosts().trade + u"/trade/itemlist/list_sold_items.htm"_s);
}

TEST_F(SimWebChat, ServiceProbe)
{
    const struct {
        const char *name;
        int shop;
        Account account;
        bool service;
        QString password; // the shop's viewing password
        aid::ChatService expected;
    } cases[] = {
        {"viewing password", kMarketShop, marketOwner(), true, u"qh&=%8年"_s, aid::ChatService::PasswordRequired},
        {"no viewing password", kMarketShop, marketOwner(), true, {}, aid::ChatService::Open},
        {"sub-account signed in, the shop's records", kMarketShop, marketSubAccount(), true, u"x"_s,
         aid::ChatService::PasswordRequired},
        {"no service", kMallShop, mallOwner(), false, {}, aid::ChatService::NoService},
        {"no service, password set", kMarketShop, marketOwner(), false, u"x"_s, aid::ChatService::NoService},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Each case sets the shop's service and password after SetUp and before signing in.
        setShop(c.shop, c.service, c.password);
        signIn(c.account);
        EXPECT_EQ(aid::ProbeChatService(searchPage(c.shop)), c.expected);
    }
    // The mall's data set as built has no service.
    SetUp();
    signIn(mallOwner());
    EXPECT_EQ(aid::ProbeChatService(searchPage(kMallShop)), aid::ChatService::NoService);
}

TEST_F(SimWebChat, SearchPageOfAnotherShopIsRefused)
{
    // Open records for the signed-in shop, so an unchecked name would show its form.
    setShop(kMarketShop, true, {});
    signIn(marketOwner());
    // Precondition: with open records the shop's own page shows searchForm, so its absence below
    // means the service checked the name.
    ASSERT_TRUE(searchPage(kMarketShop).contains(u"searchForm"_s));
    const QString page = get(aid::ChatSearchAddress(eService(), nick(kMallShop)));
    EXPECT_FALSE(page.contains(u"searchForm"_s));
    // The other shop's page shows neither the search form nor the password prompt.
    EXPECT_FALSE(page.contains(S(aid::kPasswordRequiredText)));
}

TEST_F(SimWebChat, ViewingPassword)
{
    const QString right = market().data().shops[kMarketShop].chatPassword;
    const struct {
        const char *name;
        QString shopPassword;
        QString typed;
        bool escaped; // through the window's address builder, or pasted in as it stands
        bool wrong;   // the reply says so
        bool opened;  // the day's contacts come afterwards
    } cases[] = {
        {"right", right, right, true, false, true},
        {"wrong", right, u"qh"_s, true, true, false},
        {"right but unescaped: the query cuts it at \"&\"", right, right, false, true, false},
        {"case counts", u"Secret"_s, u"secret"_s, true, true, false},
        {"typed for a shop without one", {}, u"anything"_s, true, false, true},
    };
    // Yesterday has contacts in the data set, which the cases that open the records rely on.
    const QDate day = QDate::currentDate().addDays(-1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        setShop(kMarketShop, true, c.shopPassword);
        signIn(marketOwner());
        const QString address = c.escaped
            ? aid::PasswordAddress(eService(), nick(kMarketShop), c.typed)
            : aid::PasswordAddress(eService(), nick(kMarketShop), QString()) + c.typed;
        const QString reply = get(address);
        EXPECT_EQ(reply.contains(S(aid::kWrongPasswordText)), c.wrong);
        // Contacts come back only when the records were opened, and only then does the probe read
        // Open.
        EXPECT_EQ(aid::DayContacts(contactsOf(day)).isEmpty(), !c.opened);
        EXPECT_EQ(aid::ProbeChatService(searchPage(kMarketShop)) == aid::ChatService::Open, c.opened);
    }
}

TEST_F(SimWebChat, ThePasswordHoldsForOneSignInOnly)
{
    openRecords();
    const QDate day = QDate::currentDate().addDays(-1);
    ASSERT_FALSE(aid::DayContacts(contactsOf(day)).isEmpty());
    SetUp(); // sessions end
    signIn(marketOwner());
    EXPECT_TRUE(aid::DayContacts(contactsOf(day)).isEmpty());
    EXPECT_EQ(aid::ProbeChatService(searchPage(kMarketShop)), aid::ChatService::PasswordRequired);
}

TEST_F(SimWebChat, ContactsOfEveryDay)
{
    openRecords();
    const QDate today = QDate::currentDate();
    bool titleForm = false, nameForm = false, emptyDay = false;
    // Fifteen days, from fourteen days back up to today, each compared with the data set's own
    // list.
    for (int back = 14; back >= 0; --back) {
        const QDate day = today.addDays(-back);
        SCOPED_TRACE(day.toString(u"yyyy-MM-dd"_s).toStdString());
        const QString reply = contactsOf(day);
        const QList<aid::DayContact> got = aid::DayContacts(reply);
        EXPECT_EQ(got, expectedContacts(day));
        // An empty day is looked for only between one and twelve days back.
        emptyDay = emptyDay || (back >= 1 && back <= 12 && got.isEmpty());
        titleForm = titleForm || reply.contains(S(aid::kAccountTitleStart));
        // Accounts are named in two markups, the title form and the style4 cell, and the data set
        // must use each on some day.
        nameForm = nameForm || reply.contains(u"class=\"style4\">"_s);
    }
    // The data set shows both ways of naming an account and a day without chats.
    EXPECT_TRUE(titleForm);
    EXPECT_TRUE(nameForm);
    EXPECT_TRUE(emptyDay);
}

TEST_F(SimWebChat, ContactsNeedTheSignIn)
{
    const QString reply = contactsOf(QDate::currentDate().addDays(-1));
    // Without a sign-in the service answers with the sign-in form, which the reader turns into no
    // contacts.
    EXPECT_TRUE(aid::DayContacts(reply).isEmpty());
    EXPECT_TRUE(reply.contains(S(aid::kSignInNameField)));
}

TEST_F(SimWebChat, EveryConversationCutIntoTurnsAndPairs)
{
    const QString owner = nick(kMarketShop);
    // A sub-account's name is the owner's nick, a colon and its own name.
    const QString sub = owner + u":小美"_s;
    // By the conversation's first text: its turns ("B" the buyer, else the account that
    // answers) once merged and cleaned, and the pairs learned from them.
    struct Expected {
        QList<QPair<QString, QString>> messages;
        QList<QPair<QString, QString>> pairs; // AskMsg, ReplyMsg
    };
    // Keys are the first turn of each conversation in the data set. The messages show what the
    // reader does: a buyer's consecutive lines join into one message, and a line holding only the
    // placeholder becomes empty text. The pairs show the pairing: a shop turn before any buyer
    // turn, or an empty buyer turn, yields no pair, and an AskMsg may lose punctuation its message
    // kept.
    const QHash<QString, Expected> byFirstText = {
        {u"在吗"_s, {{{u"B"_s, u"在吗有货吗"_s}, {sub, u"有的，亲"_s}}, {{u"在吗有货吗"_s, u"有的，亲"_s}}}},
        {u"亲，欢迎光临"_s,
         {{{sub, u"亲，欢迎光临"_s}, {u"B"_s, u"这款笔记本多少钱？"_s}, {sub, u"12元一本"_s}, {u"B"_s, u"包邮吗"_s},
           {sub, u"满99包邮哦今天下单明天发"_s}},
          {{u"这款笔记本多少钱"_s, u"12元一本"_s}, {u"包邮吗"_s, u"满99包邮哦今天下单明天发"_s}}}},
        {u"［自定义表情未显示］"_s,
         {{{u"B"_s, u""_s}, {owner, u"亲，请问有什么可以帮您"_s}, {u"B"_s, u"A4纸有现货吗"_s}, {owner, u"有现货放心拍"_s}},
          {{u"A4纸有现货吗"_s, u"有现货放心拍"_s}}}},
        {u"签字笔能开发票吗［自定义表情未显示］"_s,
         {{{u"B"_s, u"签字笔能开发票吗"_s}, {owner, u"可以开的"_s}, {u"B"_s, u"好的谢谢"_s}},
          {{u"签字笔能开发票吗"_s, u"可以开的"_s}}}},
    };
    openRecords();
    const ShopData d = market().data();
    QSet<QString> seen;
    int conversations = 0;
    // The walk covers twelve days back up to yesterday; the final count requires every
    // conversation of the data set to fall on these days.
    for (int back = 12; back >= 1; --back) {
        const QDate day = QDate::currentDate().addDays(-back);
        for (const aid::DayContact &contact : aid::DayContacts(contactsOf(day))) {
            // Drops the eight-character id prefix that the contact list puts before the buyer.
            const QString buyer = contact.buyer.mid(8);
            const SimConversation *c = d.conversation(kMarketShop, contact.account, buyer, day);
            // Each listed contact must exist in the data set on that day, found by account and
            // bare buyer name.
            ASSERT_NE(c, nullptr) << contact.account.toStdString() << " " << contact.buyer.toStdString();
            SCOPED_TRACE(QString(day.toString(u"yyyy-MM-dd "_s) + contact.account + u' ' + buyer).toStdString());
            ASSERT_TRUE(byFirstText.contains(c->turns.first().text));
            const Expected &e = byFirstText[c->turns.first().text];
            seen.insert(c->turns.first().text);
            ++conversations;

            const QList<aid::ChatMessage> messages = aid::ChatMessages(detailOf(contact, day));
            QList<aid::ChatMessage> want;
            for (const auto &[who, text] : e.messages)
                want.append(aid::ChatMessage{who == u"B" ? buyer : who, text});
            EXPECT_EQ(messages, want);

            // The row-id generator is fixed at "1"; only names and texts are compared.
            const QList<aid::RobotRow> rows = aid::PairChatMessages(messages, owner, day.toString(u"yyyy-MM-dd"_s),
                                                               [] { return u"1"_s; });
            ASSERT_EQ(rows.size(), e.pairs.size());
            for (qsizetype k = 0; k < rows.size(); ++k) {
                EXPECT_EQ(rows[k].AskName, buyer);
                EXPECT_EQ(rows[k].AskMsg, e.pairs[k].first);
                EXPECT_EQ(rows[k].ReplyMsg, e.pairs[k].second);
                // Each reply is credited to the seller-side account from the contact list.
                EXPECT_EQ(rows[k].ReplyName, contact.account);
            }
        }
    }
    // Taken together, the two counts show that every shape in the table occurred and that the days
    // walked covered all of the data set's conversations.
    EXPECT_EQ(seen.size(), byFirstText.size());
    EXPECT_EQ(conversations, d.conversations.size());
}

TEST_F(SimWebChat, ConversationsThatAreNotThere)
{
    openRecords();
    const QDate day = QDate::currentDate().addDays(-1);
    const QList<aid::DayContact> contacts = aid::DayContacts(contactsOf(day));
    ASSERT_FALSE(contacts.isEmpty());
    const struct {
        const char *name;
        aid::DayContact contact;
        QDate day;
    } cases[] = {
        {"unknown buyer", {contacts.first().account, u"cntaobao无名氏"_s}, day},
        {"a day without chats", contacts.first(), day.addDays(-4)},
        {"without the id prefix", {contacts.first().account, contacts.first().buyer.mid(8)}, day},
        {"another account", {u"别的店"_s, contacts.first().buyer}, day},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString reply = detailOf(c.contact, c.day);
        EXPECT_TRUE(reply.contains(S(aid::kDayFooter))); // the page is there, with no turns
        // A page with no turns reads as one empty message, not as an empty list.
        EXPECT_EQ(aid::ChatMessages(reply), QList<aid::ChatMessage>{aid::ChatMessage{}});
    }
}

TEST_F(SimWebChat, FaultsPerAddress)
{
    const QDate day = QDate::currentDate().addDays(-1);
    const QString contactsPath = kChatContactsPath.toString();
    const QString detailPath = kChatDetailPath.toString();
    const struct {
        const char *name;
        QString path;
        Fault fault;
        bool contacts; // the day's contacts still read
        bool pairs;    // its first conversation still gives pairs
    } cases[] = {
        {"contacts slow, in time", contactsPath, Fault::delayed(50), true, true},
        {"contacts cut before the body ends", contactsPath, Fault::truncated(300), false, true},
        {"contacts error page", contactsPath, Fault::errorPage(500), false, true},
        {"contacts dropped", contactsPath, Fault::dropped(), false, true},
        {"details slow, in time", detailPath, Fault::delayed(50), true, true},
        {"details cut before the footer", detailPath, Fault::truncated(700), true, false},
        {"details empty", detailPath, Fault::empty(), true, false},
        {"details sign-in page instead", detailPath, Fault::signInPage(), true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        openRecords();
        const QList<aid::DayContact> before = aid::DayContacts(contactsOf(day));
        ASSERT_FALSE(before.isEmpty());
        market().setFault(c.path, c.fault);
        // The fetch under the fault is compared with the list read before it. A slow reply in time
        // still matches; a cut, an error page or a drop does not.
        EXPECT_EQ(aid::DayContacts(contactsOf(day)) == before, c.contacts);
        // The detail request uses a contact read before the fault, so it runs even when the
        // contacts fetch failed, and a contacts fault leaves it untouched.
        const QList<aid::ChatMessage> messages = aid::ChatMessages(detailOf(before.first(), day));
        EXPECT_EQ(!aid::PairChatMessages(messages, nick(kMarketShop), u"d"_s, [] { return u"1"_s; }).isEmpty(),
                  c.pairs);
    }
}

TEST_F(SimWebChat, HeldContactsTimeOutAndTheNextDayStillReads)
{
    openRecords();
    // Shorter than the hold, so the post gives up and returns the post time-out text; TearDown
    // restores the value.
    web::HttpTimeouts::postMs = 200;
    market().setFault(kChatContactsPath.toString(), Fault::held());
    const QDate day = QDate::currentDate().addDays(-1);
    const QString reply = contactsOf(day);
    EXPECT_EQ(reply, web::postTimeoutText());
    EXPECT_TRUE(aid::DayContacts(reply).isEmpty());
    // After the release the same day's contacts read in full, so the held request leaves nothing
    // behind.
    market().release(kChatContactsPath.toString());
    EXPECT_EQ(aid::DayContacts(contactsOf(day)), expectedContacts(day));
}

// --- the learning run's sequence against the service ---

namespace {

using RecordingView = RecordingLearningView;
using Message = LearningMessage;

// The requests through the product's HTTP helpers; the database is a list.
class LoopbackServices final : public aid::LearningServices {
public:
    // Rows go to the caller's list, which must outlive the run.
    LoopbackServices(std::optional<QString> lastDay, QList<aid::RobotRow> *saved)
        : m_lastDay(std::move(lastDay)), m_saved(saved)
    {
    }
    // Get and Post go through the product's HTTP helpers, so the market's faults and time-outs
    // reach the run through them.
    QCoro::Task<QString> Get(QString address) override { co_return co_await web::HttpGet(std::move(address)); }
    QCoro::Task<QString> Post(QString address, QString body) override
    {
        co_return co_await web::PostForm(std::move(address), std::move(body));
    }
    QDateTime Now() override { return QDateTime::currentDateTime(); }
    // Row ids count up from 1.
    QString NewRowId() override { return QString::number(++m_id); }
    LastDay LastLearnedDay() override { return LastDay{true, true, m_lastDay, {}}; }
    bool CreateDatabase(QString *) override { return true; }
    QCoro::Task<Saved> Save(QList<aid::RobotRow> rows) override
    {
        m_saved->append(rows);
        co_return Saved{true, {}};
    }

private:
    std::optional<QString> m_lastDay;
    QList<aid::RobotRow> *m_saved;
    int m_id = 0;
};

// Plays the browser around a LearningRun. The view records the addresses the run opens, the test
// fetches them from the market, and each fetched page goes back to the run through
// DocumentComplete.
class SimWebLearning : public SimWebChat {
protected:
    // Three days to learn: the last learned day is four days back.
    void start(QList<aid::RobotRow> *saved)
    {
        const QString last = QDate::currentDate().addDays(-4).toString(u"yyyy-MM-dd"_s);
        run = std::make_shared<aid::LearningRun>(
            &view, std::make_unique<LoopbackServices>(last, saved),
            aid::LearningHosts{hosts().login, hosts().trade, eService()}, u"青禾文具小铺"_s);
        // Load must leave an opened address in the view, because browseLastOpened reads it right
        // after start.
        run->Load();
    }
    // The browser opens the address the run last asked for and the page completes.
    QString browseLastOpened()
    {
        const QString html = get(view.opened.last());
        complete(html);
        return html;
    }
    // The seller fills the sign-in form on the page the browser shows.
    void signInOn(const QString &formPage, const Account &account)
    {
        const QRegularExpression hidden(uR"re(name="redirectURL" value="([^"]*)")re"_s);
        // The form page gives the return address with &amp; escapes, which are undone here before
        // the address is GBK-encoded again.
        const QString back = hidden.match(formPage).captured(1).replace(u"&amp;"_s, u"&"_s);
        const QString body = u"TPL_username="_s + web::FormEncodeGbk(account.name) + u"&TPL_password="_s
            + web::FormEncodeGbk(account.password) + u"&redirectURL="_s + web::FormEncodeGbk(back);
        complete(post(u"http://"_s + hosts().login + u"/member/login.jhtml"_s, body));
    }
    void complete(const QString &html)
    {
        // The address is that of the last request, so after a redirected post the run sees the
        // page the chain ended on.
        const QString address = u"http://"_s + lastPath();
        // The run reads the page through the lambda, which returns the html already fetched.
        kavro::test::runTask(run->DocumentComplete(address, [html]() -> QCoro::Task<QString> { co_return html; }));
    }
    static int pairsOfLastThreeDays() { return PairsOfLastThreeDays(market().data()); }

    RecordingView view;
    std::shared_ptr<aid::LearningRun> run;
};

} // namespace

TEST_F(SimWebLearning, SubAccountThenOwnerPasswordWrongThenRightThreeDaysLearned)
{
    QList<aid::RobotRow> saved;
    start(&saved);
    // The sign-in page stays on the sign-in host: nothing happens yet.
    const QString form = browseLastOpened();
    EXPECT_FALSE(view.panelShown);

    // A sub-account is sent to the service's sign-in.
    signInOn(form, marketSubAccount());
    // Each of the run's messages is appended to view.messages, so its size counts the messages so
    // far.
    ASSERT_EQ(view.messages.size(), 1);
    EXPECT_EQ(view.messages[0].text, u"后台聊天记录的学习功能只支持主帐号的登录,请重新登录。"_s);
    // The run sends the browser to the service's own sign-in, which asks again even with a
    // session.
    EXPECT_EQ(view.opened.last(), aid::MainAccountSignInAddress(hosts().login, eService()));
    const QString serviceForm = browseLastOpened();
    ASSERT_TRUE(serviceForm.contains(S(aid::kSignInNameField)));

    // The owner signs in there; the success page names the shop, the probe finds the
    // records behind a viewing password.
    signInOn(serviceForm, marketOwner());
    // The main nick now comes from the success page, and the probe's PasswordRequired shows as
    // passwordRed.
    EXPECT_EQ(run->mainNick(), nick(kMarketShop));
    EXPECT_TRUE(view.panelShown);
    EXPECT_TRUE(view.passwordRed);
    EXPECT_EQ(view.opened.last(), aid::ChatSearchAddress(eService(), nick(kMarketShop)));

    view.typed = u"wrong"_s;
    // Run takes view.typed as the viewing password; a wrong one ends with the error title and
    // saves nothing.
    kavro::test::runTask(run->Run());
    ASSERT_EQ(view.messages.size(), 2);
    EXPECT_EQ(view.messages[1].title, u"密码错误"_s);
    EXPECT_TRUE(saved.isEmpty());

    view.typed = market().data().shops[kMarketShop].chatPassword;
    kavro::test::runTask(run->Run());
    ASSERT_EQ(view.messages.size(), 3);
    // The expected count comes from the data set, for the three days after the last learned day.
    const int expected = pairsOfLastThreeDays();
    ASSERT_GT(expected, 0);
    EXPECT_EQ(view.messages[2].text,
              u"本次总共学习"_s + QString::number(expected) + u"条短语 ,明天记得继续来学习哦！\r\n关闭学习界面开始体验机器人接单吧。"_s);
    ASSERT_EQ(saved.size(), expected);
    QSet<QString> days;
    for (const aid::RobotRow &row : saved) {
        days.insert(row.DataDate);
        EXPECT_FALSE(row.AskMsg.isEmpty());
        // The check uses startsWith rather than equality, since sub-account names begin with the
        // owner's nick.
        EXPECT_TRUE(row.ReplyName.startsWith(nick(kMarketShop)));
    }
    // The saved rows carry three distinct DataDate values, one for each day learned.
    EXPECT_EQ(days.size(), 3);
}

TEST_F(SimWebLearning, ShopWithoutTheServiceUnloads)
{
    QList<aid::RobotRow> saved;
    start(&saved);
    const QString form = browseLastOpened();
    signInOn(form, mallOwner());
    ASSERT_EQ(view.messages.size(), 1);
    // The message ends with the shop's nick, as read from the mall owner's sign-in.
    EXPECT_EQ(view.messages[0].text, u"该帐号未开通E客服在线聊天记录系统,需要了解详情可以联系在线客服"_s + nick(kMallShop));
    EXPECT_TRUE(view.unloaded);
}

TEST_F(SimWebLearning, OpenRecordsNeedNoPasswordRequest)
{
    setShop(kMarketShop, true, {});
    QList<aid::RobotRow> saved;
    start(&saved);
    signInOn(browseLastOpened(), marketOwner());
    EXPECT_FALSE(view.passwordRed);
    kavro::test::runTask(run->Run());
    // No request may reach the password path when the probe found the records open.
    for (const SeenRequest &r : market().requests())
        EXPECT_NE(r.path, kChatPasswordPath.toString());
    // Open records still yield every pair of the three days.
    EXPECT_EQ(saved.size(), pairsOfLastThreeDays());
}
