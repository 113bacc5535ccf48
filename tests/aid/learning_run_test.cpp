// The learning window's sequence against a recording view and scripted services.
#include "aid/learning_run.h"
#include "aid/learning_fixture.h"

#include "print.h"
#include "support/http/run_task.h"
#include "web/http.h"

#include <gtest/gtest.h>

using namespace kavro::aid;
using namespace Qt::StringLiterals;
using kavro::test::RecordingView;
using kavro::test::runTask;

namespace {

// State shared between a test and ScriptedServices. The test scripts the pages and the last
// learned day, and reads back the request log, the saved rows and the save count. A get or post
// left empty answers every request with an empty string, which the run takes as a failed request.
struct Script {
    std::function<QString(const QString &)> get;
    std::function<QString(const QString &, const QString &)> post;
    LearningServices::LastDay last;
    bool saveOk = true;
    QDateTime now{QDate(2026, 12, 13), QTime(9, 0, 0)};
    int minutesPerPost = 0; // the clock moves on with every POST
    QStringList requests;
    QList<RobotRow> saved;
    int saves = 0;
    bool created = false;
};

// Each call is logged in Script::requests as "GET address" or "POST address body", the form the
// tests compare in full.
class ScriptedServices final : public LearningServices {
public:
    explicit ScriptedServices(Script *s) : m_s(s) {}
    QCoro::Task<QString> Get(QString address) override
    {
        m_s->requests.append(u"GET "_s + address);
        co_return m_s->get ? m_s->get(address) : QString();
    }
    QCoro::Task<QString> Post(QString address, QString body) override
    {
        m_s->requests.append(u"POST "_s + address + u' ' + body);
        // The clock moves before the reply is made, so anything the run reads from Now after a
        // POST already includes those minutes.
        m_s->now = m_s->now.addSecs(60 * m_s->minutesPerPost);
        co_return m_s->post ? m_s->post(address, body) : QString();
    }
    QDateTime Now() override { return m_s->now; }
    // Ids count up from 1 for each services object, which is why the one saved row has the id "1".
    QString NewRowId() override { return QString::number(++m_id); }
    LastDay LastLearnedDay() override { return m_s->last; }
    bool CreateDatabase(QString *) override
    {
        m_s->created = true;
        return true;
    }
    QCoro::Task<Saved> Save(QList<RobotRow> rows) override
    {
        // The call is counted before the outcome is known, so a failing save still adds one to
        // saves while saved stays empty.
        ++m_s->saves;
        if (!m_s->saveOk)
            co_return Saved{false, u"disk I/O error"_s};
        m_s->saved = rows;
        co_return Saved{true, {}};
    }

private:
    Script *m_s;
    int m_id = 0;
};

// The search page address for the main nick; the u_id value is that nick after the run's own
// encoding.
const QString kSearch = u"http://im.shop.com/webim/online/chat_record_search_b.htm?u_id=cntaobao%B5%EA%C6%CC"_s;
const QString kContacts = u"http://im.shop.com/webim/online/contact_user_list.htm"_s;
const QString kDetail = u"http://im.shop.com/webim/online/chat_detail.htm"_s;

// Builds a contact list page: one account header, then one row per buyer, with the given string as
// the row's id and a fixed "x" as its visible text.
QString ContactsOf(const QString &account, const QStringList &buyers)
{
    QString page = u"<body leftmargin=\"0\"><table><td style=\"cursor:hand\"><span class=\"style4\">"_s + account
        + u"</span></td></tr>"_s;
    for (const QString &b : buyers)
        page += u"<tr style=\"cursor:pointer\" id=\""_s + b + u"\"  ><td><span>x</span></td></tr>"_s;
    return page + u"</table></body>"_s;
}

// Builds a chat page in which every turn has the same time and the closing date row always says
// 2026-12-11, whatever day was asked for.
QString Chat(const QList<std::pair<QString, QString>> &turns)
{
    QString page = u"<table>"_s;
    for (const auto &[speaker, text] : turns)
        page += u"<tr><td class=\"name\">"_s + speaker + u"：（10:00:00）</td><td>"_s + text + u"</td></tr>"_s;
    return page + u"<tr><td>▲日期：2026-12-11</td></tr></table>"_s;
}

// Two days to learn (12-11 and 12-12); on 12-11 the shop talked with 买家A.
Script TwoDays()
{
    Script s;
    // The last learned day is 2026-12-10 and the clock says 2026-12-13, so the run reads 12-11 and
    // 12-12, up to yesterday.
    s.last = {true, true, u"2026-12-10"_s, {}};
    s.get = [](const QString &) { return u"<form>聊天记录查询</form>"_s; };
    // Only the list for 12-11 has a buyer. Every detail request gets the same three-turn chat: two
    // buyer lines, then one reply.
    s.post = [](const QString &address, const QString &body) {
        if (address == kContacts)
            return body.contains(u"2026-12-11"_s) ? ContactsOf(u"店铺"_s, {u"cntaobao买家A"_s}) : ContactsOf(u"店铺"_s, {});
        return Chat({{u"买家A"_s, u"在吗"_s}, {u"买家A"_s, u"有货吗"_s}, {u"店铺:客服1"_s, u"有的"_s}});
    };
    return s;
}

// The services keep a pointer to this object's script, so a Fixture has to stay where it was
// built. A copy would leave the run writing into the old script.
struct Fixture {
    Script script;
    RecordingView view;
    std::shared_ptr<LearningRun> run;

    explicit Fixture(Script s) : script(std::move(s))
    {
        run = std::make_shared<LearningRun>(&view, std::make_unique<ScriptedServices>(&script),
                                            LearningHosts{u"login.shop.com"_s, u"trade.shop.com"_s, u"im.shop.com"_s},
                                            u"店铺"_s);
        run->setMainNick(u"店铺"_s);
    }
};

TEST(LearningRun, LearnsDayByDayAndSavesOnceAtTheEnd)
{
    Fixture f(TwoDays());
    runTask(f.run->Run());
    // The search page opens once, at the start of the first day. A status line comes once per
    // conversation, and line4 comes after each day's list. Progress counts finished days against
    // the total.
    const QStringList expected{
        u"line1 上次学习到的时间是:2026-12-10"_s,
        u"line2 即将学习2026-12-10 至 2026-12-12 (截至昨日) \r\n总共2天内容"_s,
        u"white"_s,
        u"learn off"_s,
        u"progress 0/2"_s,
        u"line3 正在学习 2026-12-11 当天的内容"_s,
        u"open "_s + kSearch,
        u"line4 学习时长 0 分钟"_s,
        u"status 正在学习2026-12-11店铺和买家A的聊天内容。"_s,
        u"progress 1/2"_s,
        u"line3 正在学习 2026-12-12 当天的内容"_s,
        u"line4 学习时长 0 分钟"_s,
        u"progress 2/2"_s,
        u"status 正在保存 2/2"_s,
        u"box 没有内容: 本次总共学习1条短语 ,明天记得继续来学习哦！\r\n关闭学习界面开始体验机器人接单吧。"_s,
        u"learn on"_s,
    };
    EXPECT_EQ(f.view.events, expected);
    // No viewing password and an empty box: nothing is submitted.
    const QStringList requests{
        u"GET "_s + kSearch,
        u"POST "_s + kContacts + u" uId=all&tId=&queryDate=2026-12-11&totalPage=7&isOUser=y"_s,
        u"POST "_s + kDetail + u" uId=cntaobao%B5%EA%C6%CC&tId=cntaobao%C2%F2%BC%D2A&date=2026-12-11&next=y"
            "&uName=cntaobao%B5%EA%C6%CC&tName=cntaobao%C2%F2%BC%D2A&showType=2&searchAll=&newtype=new"_s,
        u"POST "_s + kContacts + u" uId=all&tId=&queryDate=2026-12-12&totalPage=7&isOUser=y"_s,
    };
    EXPECT_EQ(f.script.requests, requests);
    ASSERT_EQ(f.script.saved.size(), 1);
    // The two buyer turns become one ask, the reply keeps its speaker, and the id comes from
    // NewRowId.
    EXPECT_EQ(f.script.saved[0], (RobotRow{u"1"_s, u"2026-12-11"_s, u"买家A"_s, u"在吗有货吗"_s, u"店铺:客服1"_s, u"有的"_s, 0}));
    EXPECT_FALSE(f.run->running());
    // The run's rows are cleared once they are saved.
    EXPECT_TRUE(f.run->learnedRows().isEmpty());
}

TEST(LearningRun, ElapsedMinutesAndPageRefreshFollowTheClock)
{
    Script s = TwoDays();
    // Five days, 12-08 to 12-12, each with only one POST because no list has buyers. At two
    // minutes a POST, line4 reads 2, 4, 6, 8 and 10.
    s.last.day = u"2026-12-07"_s; // five days
    s.post = [](const QString &, const QString &) { return ContactsOf(u"店铺"_s, {}); };
    s.minutesPerPost = 2;
    Fixture f(std::move(s));
    runTask(f.run->Run());
    // The page is re-opened on the first day and then once more than five minutes passed.
    EXPECT_EQ(f.view.with(u"open"_s).size(), 2);
    EXPECT_EQ(f.view.with(u"line4"_s),
              (QStringList{u"line4 学习时长 2 分钟"_s, u"line4 学习时长 4 分钟"_s, u"line4 学习时长 6 分钟"_s,
                           u"line4 学习时长 8 分钟"_s, u"line4 学习时长 10 分钟"_s}));
    const qsizetype firstOpen = f.view.events.indexOf(u"open "_s + kSearch);
    const qsizetype secondOpen = f.view.events.lastIndexOf(u"open "_s + kSearch);
    EXPECT_LT(f.view.events.indexOf(u"line3 正在学习 2026-12-08 当天的内容"_s), firstOpen);
    // At the start of 12-11 six minutes have passed, so the page opens there again. On 12-12 the
    // clock reads eight minutes, two after that reopening, and nothing more opens.
    EXPECT_GT(secondOpen, f.view.events.indexOf(u"line3 正在学习 2026-12-11 当天的内容"_s));
    EXPECT_EQ(f.view.with(u"box"_s), QStringList{u"box 没有内容: 本次没有学习到短语,请亲明天再过来继续学习哦！"_s});
    // With no rows learned, the run never calls Save.
    EXPECT_EQ(f.script.saves, 0);
}

// How each case ends: the last message box, whether learning is enabled again, and the
// requests that must (or must not) have been made.
struct EndCase {
    const char *name;
    // setUp gets a scratch view because the real view is built inside Fixture afterwards. Only its
    // passwordText is carried over.
    std::function<void(Script &, RecordingView &)> setUp;
    QString lastBox;      // empty: no box
    bool learnEnabledAtEnd;
    int saves;
    int savedRows;
    // Extra checks that run after the common ones; a null value skips them.
    std::function<void(const Script &, const RecordingView &)> also;
};

// Lets gtest name each parameter by its case name in the test output.
void PrintTo(const EndCase &c, std::ostream *os)
{
    *os << c.name;
}

class LearningRunEndTest : public testing::TestWithParam<EndCase> {};

TEST_P(LearningRunEndTest, EndsAsExpected)
{
    const EndCase &c = GetParam();
    Script s = TwoDays();
    RecordingView dummy;
    c.setUp(s, dummy);
    Fixture f(std::move(s));
    f.view.passwordText = dummy.passwordText;
    runTask(f.run->Run());
    const QStringList boxes = f.view.with(u"box "_s);
    if (c.lastBox.isEmpty())
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    else
        EXPECT_EQ(boxes.value(boxes.size() - 1), c.lastBox);
    const QStringList learn = f.view.with(u"learn "_s);
    // An end with no learn events at all counts as learning not enabled.
    EXPECT_EQ(!learn.isEmpty() && learn.last() == u"learn on"_s, c.learnEnabledAtEnd) << learn.join(u',').toStdString();
    EXPECT_EQ(f.script.saves, c.saves);
    EXPECT_EQ(f.script.saved.size(), c.savedRows);
    EXPECT_FALSE(f.run->running());
    if (c.also)
        c.also(f.script, f.view);
}

// A search page carrying the viewing-password prompt the run looks for.
const QString kPasswordPage = u"<p>请输入您的查看密码</p>"_s;

bool Requested(const Script &s, const QString &prefix)
{
    for (const QString &r : s.requests)
        if (r.startsWith(prefix))
            return true;
    return false;
}

INSTANTIATE_TEST_SUITE_P(Ends, LearningRunEndTest, testing::Values(
    EndCase{"viewing password asked, box empty: no submission, nothing learned",
        [](Script &s, RecordingView &) { s.get = [](const QString &) { return kPasswordPage; }; },
        u"box 错误: 请输入阿里旺旺聊天记录在线查看系统的密码"_s, false, 0, 0,
        [](const Script &s, const RecordingView &v) {
            // Only the search page was fetched, because an empty password box is not sent.
            EXPECT_EQ(s.requests.size(), 1);
            // The box turns red once to ask for the password.
            EXPECT_TRUE(v.with(u"red"_s).size() == 1);
        }},
    EndCase{"wrong viewing password",
        [](Script &s, RecordingView &v) {
            v.passwordText = u"a&b"_s;
            s.get = [](const QString &a) {
                return a.contains(u"security/login.htm"_s) ? u"您填写的密码不正确"_s : kPasswordPage;
            };
        },
        u"box 密码错误: 阿里旺旺聊天记录在线查看系统密码错误"_s, false, 0, 0,
        [](const Script &s, const RecordingView &v) {
            // The password goes out as a GET with every character escaped, letters included, and
            // nothing is posted after the rejection.
            EXPECT_EQ(s.requests.value(1),
                      u"GET http://im.shop.com/webim/online/security/login.htm?action=online%2FSecurityAction"
                      "&event_submit_do_login=true&tId=&u_id=cntaobao%B5%EA%C6%CC&type=1&password=%61%26%62"_s);
            EXPECT_FALSE(Requested(s, u"POST"_s));
            EXPECT_TRUE(v.events.contains(u"status 密码错误,请重新输入密码。"_s));
        }},
    EndCase{"right viewing password: learned",
        [](Script &s, RecordingView &v) {
            v.passwordText = u"secret"_s;
            // Any address on the security path accepts the password; every other GET asks for it.
            s.get = [](const QString &a) { return a.contains(u"security/login.htm"_s) ? u"ok"_s : kPasswordPage; };
        },
        u"box 没有内容: 本次总共学习1条短语 ,明天记得继续来学习哦！\r\n关闭学习界面开始体验机器人接单吧。"_s, true, 1, 1,
        [](const Script &, const RecordingView &v) {
            EXPECT_TRUE(v.events.contains(u"status 提交查看密码,稍等片刻。"_s));
            EXPECT_TRUE(v.events.contains(u"status 密码正确"_s));
        }},
    EndCase{"a typed password is submitted on a shop without viewing password",
        [](Script &s, RecordingView &v) {
            v.passwordText = u"x"_s;
            // The original search page is kept for every other address, so only the password
            // submission is added.
            auto plain = s.get;
            s.get = [plain](const QString &a) { return a.contains(u"security/login.htm"_s) ? u"ok"_s : plain(a); };
        },
        u"box 没有内容: 本次总共学习1条短语 ,明天记得继续来学习哦！\r\n关闭学习界面开始体验机器人接单吧。"_s, true, 1, 1,
        [](const Script &s, const RecordingView &) { EXPECT_TRUE(Requested(s, u"GET http://im.shop.com/webim/online/security/"_s)); }},
    EndCase{"no chat-record service: the window closes",
        [](Script &s, RecordingView &) {
            // The search page of a shop without the chat-record service. The run shows its box and
            // then unloads the window.
            s.get = [](const QString &) { return u"您还没有开通“Ｅ客服”服务或者“Ｅ客服”服务已过期"_s; };
        },
        u"box 错误: 该帐号未开通E客服在线聊天记录系统,需要了解详情可以联系在线客服店铺"_s, false, 0, 0,
        [](const Script &, const RecordingView &v) { EXPECT_EQ(v.events.last(), u"unload"_s); }},
    EndCase{"the search page does not answer",
        [](Script &s, RecordingView &) { s.get = [](const QString &) { return QString(); }; },
        u"box 错误: "_s + QString::fromUtf16(kRequestFailedMessage), true, 0, 0, nullptr},
    EndCase{"a day's contact list fails: stopped, nothing saved",
        [](Script &s, RecordingView &) {
            auto post = s.post;
            s.post = [post](const QString &a, const QString &b) {
                // Day two's list comes back empty, which stops the run. Day one's row is lost with
                // it, since saving happens only at the end.
                return b.contains(u"queryDate=2026-12-12"_s) ? QString() : post(a, b);
            };
        },
        u"box 错误: "_s + QString::fromUtf16(kRequestFailedMessage), true, 0, 0, nullptr},
    EndCase{"a conversation answers 'Service Unavailable': stopped",
        [](Script &s, RecordingView &) {
            auto post = s.post;
            s.post = [post](const QString &a, const QString &b) {
                // A busy answer on a conversation stops the run before the next day's list is
                // asked for.
                return a == kDetail ? kavro::web::serverBusyText() : post(a, b);
            };
        },
        u"box 错误: "_s + QString::fromUtf16(kRequestFailedMessage), true, 0, 0,
        [](const Script &s, const RecordingView &) { EXPECT_FALSE(Requested(s, u"POST "_s + kContacts + u" uId=all&tId=&queryDate=2026-12-12"_s)); }},
    EndCase{"a time-out only loses that day",
        [](Script &s, RecordingView &) {
            auto post = s.post;
            s.post = [post](const QString &a, const QString &b) {
                // A timeout on day two's list skips that day only, so day one's row is still
                // saved.
                return a == kContacts && b.contains(u"2026-12-12"_s) ? kavro::web::postTimeoutText() : post(a, b);
            };
        },
        u"box 没有内容: 本次总共学习1条短语 ,明天记得继续来学习哦！\r\n关闭学习界面开始体验机器人接单吧。"_s, true, 1, 1, nullptr},
    EndCase{"the save fails: stopped with the database's message",
        [](Script &s, RecordingView &) { s.saveOk = false; },
        u"box 错误: "_s + QString::fromUtf16(kSaveFailedMessage) + u"disk I/O error"_s, true, 1, 0, nullptr},
    EndCase{"up to date: nothing asked",
        [](Script &s, RecordingView &) { s.last.day = u"2026-12-12"_s; },
        QString(), false, 0, 0,
        [](const Script &s, const RecordingView &v) {
            // The last day is yesterday, so no request is made and only the note appears.
            EXPECT_TRUE(s.requests.isEmpty());
            EXPECT_TRUE(v.events.contains(u"note 学习的内容已经是最新的了,明天再来学习吧。"_s));
        }},
    EndCase{"nothing learned yet: the database is made and 89 days are read",
        [](Script &s, RecordingView &) { s.last = {}; },
        u"box 没有内容: 本次总共学习1条短语 ,明天记得继续来学习哦！\r\n关闭学习界面开始体验机器人接单吧。"_s, true, 1, 1,
        [](const Script &s, const RecordingView &v) {
            // From an empty LastDay the run reads 89 days, 2026-09-15 through 2026-12-12. Going 88
            // days back from 12-12: 61 days reach 10-12, and 27 more reach 09-15. Today, 12-13, is
            // never asked.
            EXPECT_TRUE(s.created);
            EXPECT_TRUE(v.events.contains(u"progress 89/89"_s));
            EXPECT_TRUE(Requested(s, u"POST "_s + kContacts + u" uId=all&tId=&queryDate=2026-09-15&"_s));
            EXPECT_TRUE(Requested(s, u"POST "_s + kContacts + u" uId=all&tId=&queryDate=2026-12-12&"_s));
            EXPECT_FALSE(Requested(s, u"POST "_s + kContacts + u" uId=all&tId=&queryDate=2026-12-13&"_s));
        }},
    EndCase{"the last learned day cannot be read",
        [](Script &s, RecordingView &) { s.last = {false, true, std::nullopt, u"file is not a database"_s}; },
        u"box 读取数据库中出现错误: file is not a database"_s, false, 0, 0,
        [](const Script &s, const RecordingView &) { EXPECT_TRUE(s.requests.isEmpty()); }}));

TEST(LearningRun, ClosingOnDayThreeOfTenSavesNothing)
{
    Script s = TwoDays();
    s.last.day = u"2026-12-02"_s; // ten days: 12-03 … 12-12
    // The script's post needs the run, but the run exists only once the Fixture is built from that
    // script. So the lambda holds a pointer that is filled in just before Run.
    Fixture *fixture = nullptr;
    s.post = [&fixture](const QString &address, const QString &body) {
        if (address == kContacts && body.contains(u"2026-12-05"_s))
            fixture->run->Stop(); // the window closes while day 3's list is on its way
        return address == kContacts ? ContactsOf(u"店铺"_s, {u"cntaobao买家A"_s})
                                    : Chat({{u"买家A"_s, u"在吗"_s}, {u"店铺"_s, u"在的"_s}});
    };
    Fixture f(std::move(s));
    fixture = &f;
    runTask(f.run->Run());
    EXPECT_EQ(f.script.saves, 0);
    EXPECT_TRUE(f.view.with(u"box"_s).isEmpty());
    EXPECT_EQ(f.view.events.last(), u"progress 2/10"_s); // nothing reached the closed window after
    // No conversation is fetched after the stop, even though the third day's list names a buyer.
    EXPECT_FALSE(f.script.requests.last().contains(u"chat_detail"_s));
    EXPECT_TRUE(f.run->learnedRows().isEmpty());
    EXPECT_FALSE(f.run->running());
}

// --- the sign-in browser's pages ---

TEST(LearningSignIn, SubAccountIsSentBackToTheMainAccountSignIn)
{
    // A nick containing a colon is a sub-account. The run fills the main nick into the sign-in
    // form and opens the sign-in page with the chat-record manager as the redirect, escaped twice
    // as in %253A. It then shows the error box and puts the browser back over the panel, with no
    // service request.
    Fixture f(TwoDays());
    const QString html = u"<a href=\"/my\" target=\"_top\">店铺:客服1</a>"_s;
    runTask(f.run->DocumentComplete(u"http://trade.shop.com/trade/itemlist/list_sold_items.htm"_s,
                                    [html]() -> QCoro::Task<QString> { co_return html; }));
    EXPECT_EQ(f.view.events,
              (QStringList{u"fill 店铺"_s,
                           u"status 请登录【主帐号】,如不想输入帐号密码可以在本地登录一个主帐号的旺旺。"_s,
                           u"open http://login.shop.com/member/login.jhtml?style=minisimple&redirectURL=http%253A%252F%252F"
                           "im.shop.com%252Fwebim%252Fonline%252Fmanager.htm"_s,
                           u"box 错误: 后台聊天记录的学习功能只支持主帐号的登录,请重新登录。"_s,
                           u"browser over panel"_s}));
    EXPECT_TRUE(f.script.requests.isEmpty());
}

TEST(LearningSignIn, MainAccountProbesTheServiceOnce)
{
    Script s = TwoDays();
    s.get = [](const QString &) { return kPasswordPage; };
    Fixture f(std::move(s));
    // The nick is cleared, so the run has to read it from the page.
    f.run->setMainNick(QString());
    int htmlReads = 0;
    auto html = [&htmlReads]() -> QCoro::Task<QString> {
        ++htmlReads;
        co_return u"<A href=/my target=_top>店铺</A>"_s;
    };
    // Pages of the sign-in host are the seller still signing in.
    runTask(f.run->DocumentComplete(u"http://login.shop.com/member/login.jhtml"_s, html));
    // Pages on the sign-in host are not read.
    EXPECT_EQ(htmlReads, 0);
    runTask(f.run->DocumentComplete(u"http://trade.shop.com/trade/itemlist/list_sold_items.htm"_s, html));
    runTask(f.run->DocumentComplete(u"http://im.shop.com/webim/online/chat_record_search_b.htm"_s, html));
    // The trade page is read once and probes the service; the chat-record page that follows is not
    // read again.
    EXPECT_EQ(htmlReads, 1);
    EXPECT_EQ(f.run->mainNick(), u"店铺"_s);
    EXPECT_EQ(f.script.requests, QStringList{u"GET "_s + kSearch});
    EXPECT_EQ(f.view.with(u"fill"_s).size(), 3);
    // After the probe opens the search page, the box turns red for the prompt, the panel shows,
    // the range lines follow, and then the fill.
    const QStringList tail = f.view.events.mid(f.view.events.indexOf(u"open "_s + kSearch));
    EXPECT_EQ(tail, (QStringList{u"open "_s + kSearch, u"red"_s,
                                 u"status 【密码存在】,配置好学习的设置点击自动学习即可。"_s, u"learning panel"_s,
                                 u"line1 上次学习到的时间是:2026-12-10"_s,
                                 u"line2 即将学习2026-12-10 至 2026-12-12 (截至昨日) \r\n总共2天内容"_s,
                                 u"fill 店铺"_s}));
}

TEST(LearningSignIn, ShopWithoutServiceClosesTheWindow)
{
    Script s = TwoDays();
    s.get = [](const QString &) { return u"您还没有开通“Ｅ客服”服务或者“Ｅ客服”服务已过期"_s; };
    Fixture f(std::move(s));
    runTask(f.run->DocumentComplete(u"http://trade.shop.com/x"_s,
                                    []() -> QCoro::Task<QString> { co_return u"target=_top>店铺</A>"_s; }));
    // The window's last two events are the error box and unload, and the learning panel is never
    // shown.
    EXPECT_EQ(f.view.events.mid(f.view.events.size() - 2),
              (QStringList{u"box 错误: 该帐号未开通E客服在线聊天记录系统,需要了解详情可以联系在线客服店铺"_s, u"unload"_s}));
    EXPECT_TRUE(f.view.with(u"learning panel"_s).isEmpty());
}

TEST(LearningSignIn, LoadOpensTheSignInPage)
{
    Fixture f(TwoDays());
    f.run->Load();
    // Load shows a loading status, then opens the sign-in page with the trade sold-items page as
    // the redirect, escaped once, unlike the sub-account case.
    EXPECT_EQ(f.view.events.mid(0, 2),
              (QStringList{u"status 加载中稍等片刻。"_s,
                           u"open http://login.shop.com/member/login.jhtml?style=minisimple&redirectURL=http%3A%2F%2F"
                           "trade.shop.com%2Ftrade%2Fitemlist%2Flist_sold_items.htm"_s}));
    EXPECT_TRUE(f.run->OnSignInHost(u"http://login.shop.com/member/login.jhtml"_s));
    // about:blank counts as the sign-in host.
    EXPECT_TRUE(f.run->OnSignInHost(u"about:blank"_s));
    EXPECT_FALSE(f.run->OnSignInHost(u"http://trade.shop.com/x"_s));
}

} // namespace
