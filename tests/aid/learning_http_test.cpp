// A learning run through the product's services: the HTTP helpers against a loopback
// chat-record service, the account's encrypted database, and the robot that then answers
// from what was learned.
#include "aid/learning_fixture.h"
#include "aid/learning_run.h"
#include "aid/learning_services.h"
#include "aid/robot.h"
#include "robot_fixture.h"
#include "support/http/run_task.h"
#include "support/http/test_server.h"
#include "web/clock.h"
#include "web/http.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace kavro;
using namespace kavro::aid;
using namespace Qt::StringLiterals;

namespace {

// These are the paths the loopback server answers. The run builds its chat-record addresses on the
// server's own host, which makeRun passes in, so every request lands here and requestsTo sorts
// them by path.
const QByteArray kSearchPath = "/webim/online/chat_record_search_b.htm";
const QByteArray kPasswordPath = "/webim/online/security/login.htm";
const QByteArray kContactsPath = "/webim/online/contact_user_list.htm";
const QByteArray kDetailPath = "/webim/online/chat_detail.htm";

QByteArray Utf8(const QString &s)
{
    return s.toUtf8();
}

// Two account headers, each followed by one buyer row. The second header carries the full
// sub-account name in its title, while its visible text is cut short. The status line checked
// below shows that the title's name is the one used. Two buyers make two conversations a day.
const QString kContacts =
    u"<html><body leftmargin=\"0\" topmargin=\"0\"><table>"
    "<td style=\"cursor:hand\"><span class=\"style4\">店铺</span></td></tr>"
    "<tr style=\"cursor:pointer\" id=\"cntaobao买家A\"  onclick=\"s(this)\"><td><span>买家A</span></td></tr>"
    "<td style=\"cursor:hand\"><span class=\"style4\" title=\"店铺:客服1\">店铺:客...</span></td></tr>"
    "<tr style=\"cursor:pointer\" id=\"cntaobao买家B\"  onclick=\"s(this)\"><td><span>买家B</span></td></tr>"
    "</table></body></html>"_s;

// One chat in the form the run parses: speaker and time in the name cell, the text in the next
// cell, and a closing date row. The robot's answer checked below shows the two buyer lines joined
// into one ask, the bracketed placeholder dropped and the non-breaking space removed.
const QString kDetail =
    u"<html><body><table>"
    "<tr><td class=\"name\">买家A：（10:01:02）</td><td>在吗</td></tr>\r\n"
    "<tr><td class=\"name\">买家A：（10:01:05）</td><td>这个有货吗［自定义表情未显示］</td></tr>\r\n"
    "<tr><td class=\"name\">店铺:客服1：（10:02:00）</td><td>有的&nbsp;亲</td></tr>\r\n"
    "<tr><td>▲日期：2026-12-10</td></tr></table></body></html>"_s;

class LearningHttpTest : public test::RobotFixture {
protected:
    void SetUp() override
    {
        test::RobotFixture::SetUp();
        dictionary({u"有货"_s, u"在吗"_s, u"发货"_s});
        // Learned up to 2026-12-09; today is 2026-12-13: three days to learn.
        learn({test::Pair(u"发货了吗"_s, u"今天发"_s)});
        {
            // The store lives in its own block so it is closed before the run opens the same file.
            // The date is pushed back after learn() so that the run has days to read.
            RobotStore store;
            ASSERT_TRUE(store.Open(databasePath(), QString::fromUtf16(test::kPassword), false));
            ASSERT_TRUE(store.database().Exec("UPDATE RobotData SET DataDate = '2026-12-09'"));
        }
        web::Clock::setNowForTest(QDateTime(QDate(2026, 12, 13), QTime(9, 0, 0)));
        ASSERT_TRUE(server.start());
        // The search page asks for a viewing password and the password page rejects it, until the
        // first test swaps that reply.
        server.setReply(kSearchPath, test::Reply(200, Utf8(u"<form>请输入您的查看密码</form>"_s)));
        server.setReply(kPasswordPath, test::Reply(200, Utf8(u"<p>您填写的密码不正确</p>"_s)));
        server.setReply(kContactsPath, test::Reply(200, Utf8(kContacts)));
        server.setReply(kDetailPath, test::Reply(200, Utf8(kDetail)));
        host = QString::fromLatin1(server.hostHeader());
    }
    void TearDown() override
    {
        // The clock and the POST timeout are process-wide statics, so each is put back here for
        // the tests that follow.
        web::Clock::setNowForTest(std::nullopt);
        web::HttpTimeouts::postMs = web::HttpTimeouts::kPostMs;
    }

    // The services are the real ones, over HTTP and the account's database. The third host, where
    // the chat records are read, is the loopback server's.
    std::shared_ptr<LearningRun> makeRun(RobotRunner *robot)
    {
        auto run = std::make_shared<LearningRun>(&view, std::make_unique<ProductLearningServices>(paths(), robot),
                                                 LearningHosts{u"login.shop.com"_s, u"trade.shop.com"_s, host},
                                                 u"店铺"_s);
        run->setMainNick(u"店铺"_s);
        return run;
    }

    QList<test::RecordedRequest> requestsTo(const QByteArray &path) const
    {
        QList<test::RecordedRequest> out;
        for (const test::RecordedRequest &r : server.requests())
            if (r.path == path)
                out.append(r);
        return out;
    }

    test::TestServer server;
    QString host;
    test::RecordingView view;
};

TEST_F(LearningHttpTest, PasswordWrongThenRightThenThreeDaysLearnedAndAnswered)
{
    RobotRunner robot(paths());
    robot.Prepare();
    auto run = makeRun(&robot);

    // The password holds characters that are reserved in a query, to check how the run escapes
    // them.
    view.passwordText = u"p&w=1%"_s;
    test::runTask(run->Run());
    EXPECT_TRUE(view.events.contains(u"box 密码错误: 阿里旺旺聊天记录在线查看系统密码错误"_s));
    // A rejected password ends the run before any day is read.
    EXPECT_TRUE(requestsTo(kContactsPath).isEmpty());
    const QList<test::RecordedRequest> submitted = requestsTo(kPasswordPath);
    ASSERT_EQ(submitted.size(), 1);
    // "&", "=" and "%" stay escaped; the address layer sends letters and digits as
    // themselves, which means the same.
    EXPECT_EQ(submitted[0].query.toStdString(), "action=online%2FSecurityAction&event_submit_do_login=true&tId="
                                  "&u_id=cntaobao%B5%EA%C6%CC&type=1&password=p%26w%3D1%25");

    // The same run object is started again; only the server's verdict on the password changes.
    server.setReply(kPasswordPath, test::Reply(200, Utf8(u"<p>ok</p>"_s)));
    view.events.clear();
    test::runTask(run->Run());
    EXPECT_TRUE(view.events.contains(u"status 密码正确"_s));
    const QList<test::RecordedRequest> days = requestsTo(kContactsPath);
    ASSERT_EQ(days.size(), 3);
    EXPECT_EQ(days[0].body, "uId=all&tId=&queryDate=2026-12-10&totalPage=7&isOUser=y");
    EXPECT_EQ(days[2].body, "uId=all&tId=&queryDate=2026-12-12&totalPage=7&isOUser=y");
    const QList<test::RecordedRequest> chats = requestsTo(kDetailPath);
    ASSERT_EQ(chats.size(), 6); // two conversations a day
    // The second conversation of 12-10 is with the buyer under the sub-account header, so both
    // account fields in the body are that sub-account's.
    EXPECT_EQ(chats[1].body.toStdString(), "uId=cntaobao%B5%EA%C6%CC:%BF%CD%B7%FE1&tId=cntaobao%C2%F2%BC%D2B&date=2026-12-10"
                             "&next=y&uName=cntaobao%B5%EA%C6%CC:%BF%CD%B7%FE1&tName=cntaobao%C2%F2%BC%D2B"
                             "&showType=2&searchAll=&newtype=new");
    EXPECT_TRUE(view.events.contains(u"status 正在学习2026-12-11店铺:客服1和买家B的聊天内容。"_s));
    // Each of the six conversations gets the same kDetail page and yields one row, which gives the
    // count of six.
    EXPECT_EQ(view.with(u"box"_s),
              QStringList{u"box 没有内容: 本次总共学习6条短语 ,明天记得继续来学习哦！\r\n关闭学习界面开始体验机器人接单吧。"_s});
    // Learning is switched off for the whole run and on again only at its end.
    EXPECT_EQ(view.with(u"learn"_s), (QStringList{u"learn off"_s, u"learn on"_s}));

    // The robot answers from what was learned, its index already in step.
    robot.WaitForDone();
    Robot search(paths());
    const RobotResult result = search.Search(u"这个有货吗"_s);
    ASSERT_EQ(result.outcome, RobotOutcome::Answers);
    ASSERT_FALSE(result.rows.isEmpty());
    EXPECT_EQ(result.rows[0].AskMsg, u"在吗这个有货吗"_s);
    EXPECT_EQ(result.rows[0].ReplyMsg, u"有的亲"_s);
    EXPECT_EQ(result.rows[0].ReplyName, u"店铺:客服1"_s);

    // The next opening starts after the last learned day, and the file stays encrypted.
    ProductLearningServices services(paths(), nullptr);
    // A fresh services object reads the last day back from the database the run wrote.
    const LearningServices::LastDay last = services.LastLearnedDay();
    ASSERT_TRUE(last.ok) << last.error.toStdString();
    EXPECT_EQ(last.day.value_or(QString()), u"2026-12-12"_s);
    QFile file(databasePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // An unencrypted SQLite file begins with this header text, so its absence shows the content is
    // encrypted.
    EXPECT_FALSE(file.read(16).startsWith("SQLite format 3"));
}

TEST_F(LearningHttpTest, ConversationTimeOutLosesOnlyThatConversation)
{
    server.setReply(kSearchPath, test::Reply(200, Utf8(u"<form>查询</form>"_s)));
    // Chat details get no reply. With the POST timeout cut to 200 ms, each of the six detail
    // requests times out.
    server.setReply(kDetailPath, test::Reply::none());
    web::HttpTimeouts::postMs = 200;
    auto run = makeRun(nullptr);
    test::runTask(run->Run());
    // All six are still asked for, because a timed-out conversation is skipped and the run goes
    // on. With none learned, the box says nothing was learned.
    EXPECT_EQ(requestsTo(kDetailPath).size(), 6);
    EXPECT_EQ(view.with(u"box"_s), QStringList{u"box 没有内容: 本次没有学习到短语,请亲明天再过来继续学习哦！"_s});
    EXPECT_EQ(view.with(u"learn"_s).value(1), u"learn on"_s);
}

TEST_F(LearningHttpTest, EmptyReplyMidRunStopsAndSavesNothing)
{
    server.setReply(kSearchPath, test::Reply(200, Utf8(u"<form>查询</form>"_s)));
    // From the second day on the list comes back empty, as from a service that went away.
    QObject::connect(&server, &test::TestServer::requestReceived, &server, [this] {
        if (requestsTo(kContactsPath).size() == 1)
            server.setReply(kContactsPath, test::Reply(200, QByteArray()));
    });
    auto run = makeRun(nullptr);
    test::runTask(run->Run());
    EXPECT_EQ(view.with(u"box"_s), QStringList{u"box 错误: "_s + QString::fromUtf16(kRequestFailedMessage)});
    EXPECT_EQ(view.with(u"learn"_s), (QStringList{u"learn off"_s, u"learn on"_s}));
    // The empty reply stops the run with the request-failed box before Save is reached, so the
    // stored last day stays the one SetUp wrote.
    ProductLearningServices services(paths(), nullptr);
    EXPECT_EQ(services.LastLearnedDay().day.value_or(QString()), u"2026-12-09"_s);
}

} // namespace
