// The substitute as a program of its own, steered through its control addresses.
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QCoro/QCoroNetworkReply>

#include "support/http/run_task.h"
#include "web/codepage.h"
#include "web/encoders.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Status is the reply's HTTP status attribute converted to int, so it stays 0 when the reply
// carries no HTTP status at all, for instance when the connection fails.
struct Answer {
    int status = 0;
    QString text;
};

// Starts the program afresh for each test and learns its port from the program's first output
// line. Requests for the made-up hosts go through `manager`, which uses the program as its HTTP
// proxy. Control commands go through `direct`, which talks to the program as a plain server.
class SimWebProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        process.setProgram(QString::fromUtf8(KAVRO_SIM_MARKET_PROGRAM));
        process.start();
        // Each ASSERT inside SetUp returns from SetUp on failure, so later steps never run against
        // a program that did not start.
        ASSERT_TRUE(process.waitForStarted(10000));
        ASSERT_TRUE(process.waitForReadyRead(10000));
        // One ready-read can deliver a partial line, so reading waits until a whole line is
        // buffered; otherwise readLine could hand back a fragment of the address.
        while (!process.canReadLine())
            ASSERT_TRUE(process.waitForReadyRead(10000));
        const QString first = QString::fromUtf8(process.readLine()).trimmed();
        ASSERT_TRUE(first.startsWith(u"listening http://127.0.0.1:")) << first.toStdString();
        port = first.section(u':', -1).toUShort();
        ASSERT_NE(port, 0);
        // Only this manager goes through the program; the rest of the process is untouched.
        manager.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, u"127.0.0.1"_s, port));
        // The control addresses are reached with no proxy; the test
        // ControlIsNotReachableThroughTheMadeUpHosts shows that the same path asked through the
        // proxy gets 404.
        direct.setProxy(QNetworkProxy::NoProxy);
    }
    void TearDown() override
    {
        // StopsCleanlyOnTerminate has already ended the program, so kill is only sent while it
        // still runs.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    static Answer fetch(QNetworkAccessManager &m, const QString &address)
    {
        QNetworkReply *reply = m.get(QNetworkRequest(QUrl(address)));
        // The coroutine awaits the reply until it has finished, and runTask blocks until then, so
        // the status and the body are complete when they are read.
        kavro::test::runTask([](QNetworkReply *r) -> QCoro::Task<> { co_await r; }(reply));
        Answer a{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), QString::fromUtf8(reply->readAll())};
        reply->deleteLater();
        return a;
    }
    Answer control(const QString &command)
    {
        return fetch(direct, u"http://127.0.0.1:"_s + QString::number(port) + u"/_sim/"_s + command);
    }

    QProcess process;
    quint16 port = 0;
    QNetworkAccessManager manager;
    QNetworkAccessManager direct;
};

} // namespace

TEST_F(SimWebProcess, ControlAddressesSteerIt)
{
    const Answer hosts = control(u"hosts"_s);
    EXPECT_EQ(hosts.status, 200);
    EXPECT_TRUE(hosts.text.contains(u"TradeHost=trade.shop.com.example\n"));
    EXPECT_TRUE(hosts.text.contains(u"LoginHost=login.shop.com.example\n"));

    // The uid is GBK URL-encoded; the chatlinks command then reports it decoded, one uid per line.
    const QString chat = u"http://chat.im.com.example/msg.aw?v=2&uid="_s + kavro::web::UrlEncodeGbk(u"王小明"_s)
        + u"&site=cntaobao&s=2&charset=GB2312"_s;
    EXPECT_EQ(fetch(manager, chat).status, 200);
    EXPECT_EQ(control(u"chatlinks"_s).text, u"王小明\n"_s);
    // The nick is sent as %uXXXX escapes; creditlookups shows it decoded as 张三.
    EXPECT_EQ(fetch(manager, u"http://credit.com.example/handler/TaobaoInfo.ashx?nickCode=%u5F20%u4E09&_=1"_s).status, 200);
    EXPECT_EQ(control(u"creditlookups"_s).text, u"张三\n"_s);

    // A fault set on /msg.aw makes the next chat fetch answer 503 until the clear command removes
    // it.
    EXPECT_EQ(control(u"fault?path=/msg.aw&kind=error&status=503"_s).status, 200);
    EXPECT_EQ(fetch(manager, chat).status, 503);
    EXPECT_EQ(control(u"clear"_s).status, 200);
    EXPECT_EQ(fetch(manager, chat).status, 200);

    EXPECT_TRUE(control(u"requests"_s).text.contains(u"GET chat.im.com.example /msg.aw\n"));
    // An unknown fault kind, and a path without its leading slash, are refused with 400.
    EXPECT_EQ(control(u"fault?path=/msg.aw&kind=sideways"_s).status, 400);
    EXPECT_EQ(control(u"fault?path=msg.aw&kind=empty"_s).status, 400);
    EXPECT_EQ(control(u"nothing"_s).status, 404);
}

TEST_F(SimWebProcess, SignedOutThroughControl)
{
    const QString soldItems = u"http://trade.shop.com.example/trade/itemlist/list_sold_items.htm"_s;
    QNetworkRequest form(QUrl(u"http://login.shop.com.example/member/login.jhtml"_s));
    form.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
    // The GBK form encoding is ASCII, so toLatin1 turns it into the request body unchanged.
    const QByteArray body = "TPL_username=" + kavro::web::FormEncodeGbk(u"青禾文具小铺"_s).toLatin1() + "&TPL_password=qinghe123";
    QNetworkReply *reply = manager.post(form, body);
    kavro::test::runTask([](QNetworkReply *r) -> QCoro::Task<> { co_await r; }(reply));
    // Qt follows the redirect to the sold-items page.
    EXPECT_TRUE(kavro::web::FromAnsi(reply->readAll()).contains(u"<title>已卖出的宝贝</title>"));
    reply->deleteLater();

    EXPECT_FALSE(fetch(manager, soldItems).text.isEmpty()) << "the manager's jar holds the session";
    EXPECT_EQ(control(u"expire"_s).status, 200);
    // After the expire command, the same cookie jar gets an empty sold-items page.
    EXPECT_TRUE(fetch(manager, soldItems).text.isEmpty());
}

TEST_F(SimWebProcess, ControlIsNotReachableThroughTheMadeUpHosts)
{
    const Answer viaProxy = fetch(manager, u"http://trade.shop.com.example/_sim/expire"_s);
    EXPECT_EQ(viaProxy.status, 404);
}

TEST_F(SimWebProcess, StopsCleanlyOnTerminate)
{
    // After terminate, the exit must be a normal one with code 0; TearDown then finds the program
    // stopped and skips kill.
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

TEST_F(SimWebProcess, ChatServiceThroughControl)
{
    EXPECT_EQ(control(u"chatservice?shop=0"_s).text, u"service=1\npassword=qh&=%8年\n"_s);
    EXPECT_EQ(control(u"chatservice?shop=2"_s).status, 400);
    EXPECT_EQ(control(u"chatservice"_s).status, 400);

    // Signs in as the flagship account so that the search page below reflects that shop's
    // chat-service settings.
    QNetworkRequest form(QUrl(u"http://login.shop.com.example/member/login.jhtml"_s));
    form.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
    const QByteArray body = "TPL_username=" + kavro::web::FormEncodeGbk(u"青禾文具旗舰店"_s).toLatin1() + "&TPL_password=flagship123";
    QNetworkReply *reply = manager.post(form, body);
    kavro::test::runTask([](QNetworkReply *r) -> QCoro::Task<> { co_await r; }(reply));
    reply->deleteLater();
    const auto searchPage = [this] {
        QNetworkReply *r = manager.get(QNetworkRequest(QUrl(
            u"http://wangwang.shop.com.example/webim/online/chat_record_search_b.htm?u_id=cntaobao"_s
            + kavro::web::UrlEncodeGbk(u"青禾文具旗舰店"_s))));
        kavro::test::runTask([](QNetworkReply *q) -> QCoro::Task<> { co_await q; }(r));
        const QString text = kavro::web::FromAnsi(r->readAll());
        r->deleteLater();
        return text;
    };
    // With the service off, the page reports the service as not opened.
    EXPECT_TRUE(searchPage().contains(u"您还没有开通“Ｅ客服”服务或者“Ｅ客服”服务已过期"_s));
    // "&" and "%" in the password arrive whole when escaped in the control address.
    EXPECT_EQ(control(u"chatservice?shop=1&service=1&password=a%26b%25"_s).text, u"service=1\npassword=a&b%\n"_s);
    EXPECT_TRUE(searchPage().contains(u"输入您的查看密码"_s));
    // The reply still shows service=1 from the previous command, so settings a command leaves out
    // keep their earlier values. An empty password leads straight to the search form.
    EXPECT_EQ(control(u"chatservice?shop=1&password="_s).text, u"service=1\npassword=\n"_s);
    EXPECT_TRUE(searchPage().contains(u"searchForm"_s));
}
