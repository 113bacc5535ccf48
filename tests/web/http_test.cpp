/*
 * Drives the four request helpers HttpGet, HttpGetServer, HttpGetWinHttp and PostForm end to end
 * against loopback servers. A recording TestServer serves well-formed replies, and a
 * RawReplyServer sends exact bytes for broken ones. Each test builds a QCoro task through callGet
 * or callGetCapped, blocks on it with runTask, then reads the recorded requests to check headers,
 * bodies, redirect hops and cookies. HttpFixture saves and restores the process-wide HttpTimeouts
 * around every test, so a test that shortens them does not affect the next. Parameterised suites
 * run the same checks over the three GETs or over all four helpers, with PostForm's time-out
 * result compared against its own text.
 */
#include "web/body_decode.h"
#include "web/http.h"
#include "web/http_redirect.h"

#include "support/http/raw_reply_server.h"
#include "support/http/run_task.h"
#include "support/http/test_server.h"

#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>

using namespace kavro::web;
using kavro::test::Reply;
using kavro::test::RecordedRequest;
using kavro::test::runTask;
using kavro::test::TestServer;
using namespace Qt::StringLiterals;

namespace {

// These must match what the helpers send byte for byte: the header tests compare against them, and
// a mismatch against them is how a test tells Qt's default headers from the helpers' own.
const QByteArray kAccept = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
const QByteArray kUserAgent = "Mozilla/5.0 (Windows NT 5.1) AppleWebKit/537.17 (KHTML, like Gecko) "
                              "Chrome/24.0.1312.57 Safari/537.17";

// Picks the helper a parameterised test drives; Post stands for PostForm with a fixed body.
enum class Helper { Get, GetServer, GetWinHttp, Post };

// Gives each helper's function name. It serves both as gtest's print form and as the suffix of the
// generated test names, so each string must stay a valid identifier.
const char *nameOf(Helper h)
{
    switch (h) {
    case Helper::Get: return "HttpGet";
    case Helper::GetServer: return "HttpGetServer";
    case Helper::GetWinHttp: return "HttpGetWinHttp";
    case Helper::Post: return "PostForm";
    }
    // Reached only for a value outside the enum.
    return "";
}

void PrintTo(Helper h, std::ostream *os)
{
    *os << nameOf(h);
}

// Routes one call to the chosen helper. For Post, host and referer are ignored and the body is
// always "a=1", so the tests that depend on host and referer are instantiated only for the three
// GETs.
QCoro::Task<QString> callGet(Helper h, const QString &address, const QString &host = {}, const QString &referer = {})
{
    switch (h) {
    case Helper::Get: return HttpGet(address, host, referer);
    case Helper::GetServer: return HttpGetServer(address, host, referer);
    case Helper::GetWinHttp: return HttpGetWinHttp(address, host, referer);
    case Helper::Post: return PostForm(address, QStringLiteral("a=1"));
    }
    return HttpGet(address, host, referer);
}

// Does the same routing with a byte cap on the reply, passed as the fourth argument of each GET
// and as the third of PostForm.
QCoro::Task<QString> callGetCapped(Helper h, const QString &address, qint64 cap)
{
    switch (h) {
    case Helper::Get: return HttpGet(address, {}, {}, cap);
    case Helper::GetServer: return HttpGetServer(address, {}, {}, cap);
    case Helper::GetWinHttp: return HttpGetWinHttp(address, {}, {}, cap);
    case Helper::Post: return PostForm(address, QStringLiteral("a=1"), cap);
    }
    return HttpGet(address, {}, {}, cap);
}

// A running loopback server and time-outs that tests can afford to reach.
class HttpFixture
{
protected:
    // The time-outs are process-wide, so they are saved before being raised; every test shares
    // them.
    HttpFixture()
    {
        saved = {HttpTimeouts::getMs, HttpTimeouts::postMs, HttpTimeouts::winHttpMs};
        // Long enough never to be reached by an answered request.
        HttpTimeouts::getMs = HttpTimeouts::postMs = HttpTimeouts::winHttpMs = 20000;
    }
    ~HttpFixture()
    {
        // Restored in the destructor, so a test that calls shortTimeouts or sets its own values
        // still leaves the originals for the next test, even when an assertion ends it early.
        HttpTimeouts::getMs = saved[0];
        HttpTimeouts::postMs = saved[1];
        HttpTimeouts::winHttpMs = saved[2];
    }
    // At 150 ms the hang tests finish quickly; a test that needs an answer must not call this.
    static void shortTimeouts()
    {
        HttpTimeouts::getMs = HttpTimeouts::postMs = HttpTimeouts::winHttpMs = 150;
    }

    // Constructed with the fixture but started only in each SetUp, where ASSERT_TRUE may end the
    // test if the port cannot be bound.
    TestServer server;
    // Holds getMs, postMs and winHttpMs in that order for the destructor.
    std::array<int, 3> saved{};
};

class HttpTest : public HttpFixture, public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }
};

// The same fixture, parameterised by helper; AllHelpers derives from it so both suites share SetUp
// while being instantiated with different helper lists.
class GetHelpers : public HttpFixture, public testing::TestWithParam<Helper>
{
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }
};

class AllHelpers : public GetHelpers {};

std::string helperName(const testing::TestParamInfo<Helper> &info)
{
    return nameOf(info.param);
}

// --- the fixed headers ---

TEST_P(GetHelpers, SendsTheFiveHeadersInOrderWhenHostAndRefererAreGiven)
{
    server.setDefaultReply(Reply(200, "ok"));
    const QString referer = QStringLiteral("http://trade.example/trade/itemlist/list_sold_items.htm");
    EXPECT_EQ(runTask(callGet(GetParam(), server.url(QStringLiteral("/detail")),
                              QStringLiteral("trade.example"), referer)),
              u"ok");
    // lastRequest is the request the task just run produced, since each test starts its own
    // server.
    const RecordedRequest r = server.lastRequest();
    ASSERT_GE(r.headers.size(), 5);
    const kavro::test::HeaderList expected = {
        {"Host", "trade.example"},
        {"Connection", "keep-alive"},
        {"Accept", kAccept},
        {"User-Agent", kUserAgent},
        {"Referer", referer.toUtf8()},
    };
    // Only the first five headers are compared, in this order; Qt may add others after them.
    EXPECT_EQ(r.headers.mid(0, 5), expected);
    // Qt must not add a second one of those we set.
    for (const QByteArray name : {"Host", "Connection", "Accept", "User-Agent", "Referer"})
        EXPECT_EQ(r.headerCount(name), 1) << name.constData();
}

// Leaving either host or referer empty switches off all five custom headers, not just the missing
// one.
TEST_P(GetHelpers, SendsNoneOfTheFiveWhenHostOrRefererIsEmpty)
{
    server.setDefaultReply(Reply(200, "ok"));
    const struct {
        const char *host;
        const char *referer;
    } cases[] = {{"trade.example", ""}, {"", "http://trade.example/"}, {"", ""}};
    for (const auto &c : cases) {
        runTask(callGet(GetParam(), server.url(QStringLiteral("/page")), QString::fromUtf8(c.host),
                        QString::fromUtf8(c.referer)));
        const RecordedRequest r = server.lastRequest();
        // What is there is Qt's own, not ours.
        EXPECT_EQ(r.header("Host"), server.hostHeader()) << c.host << "|" << c.referer;
        EXPECT_EQ(r.headerCount("Referer"), 0);
        EXPECT_NE(r.header("Accept"), kAccept);
        EXPECT_NE(r.header("User-Agent"), kUserAgent);
        EXPECT_NE(r.header("Connection"), "keep-alive");
    }
}

// --- bodies ---

TEST_P(GetHelpers, ReturnsTheDecodedBodyWhateverTheStatus)
{
    const struct {
        int status;
        QByteArray body;
        const char16_t *text;
    } cases[] = {
        {200, QByteArray::fromHex("3C623EC4E3BAC33C2F623E"), u"<b>你好</b>"},         // GBK
        {200, QByteArray::fromHex("3C623EE4BDA0E5A5BD3C2F623E"), u"<b>你好</b>"},     // UTF-8
        {404, "<h1>Not Found</h1>", u"<h1>Not Found</h1>"},
        {500, QByteArray::fromHex("C4E3BAC3") + " error", u"你好 error"},
        {503, "Service Unavailable", u"Service Unavailable"},   // only PostForm turns this into the busy text
    };
    for (const auto &c : cases) {
        server.setReply("/page", Reply(c.status, c.body));
        // Error statuses also yield their decoded page, and the GBK and UTF-8 spellings of the
        // same text decode to the same string.
        EXPECT_EQ(runTask(callGet(GetParam(), server.url(QStringLiteral("/page")))), QString::fromUtf16(c.text))
            << c.status;
    }
}

TEST_P(GetHelpers, AnAnswerWithinTheTimeOutIsWaitedFor)
{
    // 3000 ms is well above the 100 ms the reply waits, so the answer arrives inside the limit.
    HttpTimeouts::getMs = HttpTimeouts::winHttpMs = 3000;
    server.setReply("/slow", Reply(200, "late but fine").after(100));
    EXPECT_EQ(runTask(callGet(GetParam(), server.url(QStringLiteral("/slow")))), u"late but fine");
}

TEST_P(GetHelpers, ABarePercentDoesNotSpoilTheOtherEscapes)
{
    server.setDefaultReply(Reply(200, "ok"));
    // The lone % in "100%" is sent as %25, while the existing %C4%E3 escapes go out as they are,
    // so nothing is encoded twice.
    runTask(callGet(GetParam(), server.url(QStringLiteral("/q?nick=%C4%E3&rate=100%&t=1"))));
    EXPECT_EQ(server.lastRequest().query, "nick=%C4%E3&rate=100%25&t=1");
}

INSTANTIATE_TEST_SUITE_P(Http, GetHelpers, testing::Values(Helper::Get, Helper::GetServer, Helper::GetWinHttp),
                         helperName);

// --- time-outs, for every helper ---

TEST_P(AllHelpers, NoAnswerInTimeGivesTheTimeOutResultAndDropsTheConnection)
{
    // The server takes the request and never answers. With 150 ms limits each helper gives up:
    // PostForm with its time-out text, the GETs with empty text.
    shortTimeouts();
    server.setDefaultReply(Reply::none());
    const QString result = runTask(callGet(GetParam(), server.url(QStringLiteral("/hang"))));
    EXPECT_EQ(result, GetParam() == Helper::Post ? postTimeoutText() : QString());
    // Exactly one request was recorded, so a time-out is not retried.
    ASSERT_EQ(server.requests().size(), 1);
    // The reply was aborted, not left running.
    EXPECT_TRUE(QTest::qWaitFor([this] { return server.openConnections() == 0; }, 5000));
}

TEST_P(AllHelpers, NoConnectionGivesEmptyText)
{
    // Binds a free port and closes it again, so connecting to it is refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const QString refused = QStringLiteral("http://127.0.0.1:") + QString::number(probe.serverPort()) + u"/x";
    probe.close();
    // Besides the refused port, an empty address, text that is no URL and an unsupported scheme
    // all give empty text.
    for (const QString &address : {refused, QString(), QStringLiteral("not an address"),
                                   QStringLiteral("gopher://127.0.0.1/")})
        EXPECT_EQ(runTask(callGet(GetParam(), address)), QString()) << address.toStdString();
}

TEST_P(AllHelpers, TimersKeepRunningWhileARequestIsPending)
{
    // The reply waits 200 ms while a 10 ms timer ticks; at least three ticks show that the event
    // loop ran during the request rather than being blocked.
    server.setDefaultReply(Reply(200, "done").after(200));
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(10);
    QCoro::Task<QString> task = callGet(GetParam(), server.url(QStringLiteral("/slow")));
    // The call returns to its caller at once; the answer arrives through the event loop.
    EXPECT_FALSE(task.isReady());
    EXPECT_EQ(runTask(std::move(task)), u"done");
    EXPECT_GE(ticks, 3);
}

INSTANTIATE_TEST_SUITE_P(Http, AllHelpers,
                         testing::Values(Helper::Get, Helper::GetServer, Helper::GetWinHttp, Helper::Post),
                         helperName);

// --- faults of the server, for every helper ---

QByteArray page(qsizetype size)
{
    // Builds a page of exactly size bytes: 12 for the opening tags, filler, then 14 for the
    // closing tags. The filler is grown past size - 14 and then resize cuts or pads it with blanks
    // to that length.
    QByteArray body = "<html><body>";
    while (body.size() < size - 14)
        body += "<p>line</p>";
    body.resize(size - 14, ' ');
    return body + "</body></html>";
}

TEST_P(AllHelpers, EachServerFaultGivesTheFailureResultOrTheBodyAsItCame)
{
    // A 64 KiB cap, so the rows at 65536 and 65537 bytes sit on either side of it.
    constexpr qint64 cap = 64 * 1024;
    const QByteArray gbk = QByteArray::fromHex("3C623EC4E3BAC33C2F623E");         // "<b>你好</b>"
    const QByteArray utf8 = QByteArray::fromHex("3C623EE4BDA0E5A5BD3C2F623E");    // the same in UTF-8
    // Fills 2000 bytes with a fixed spread of values from 0 to 250, the same on every run so a
    // failure repeats.
    QByteArray garbage(2000, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919 + 13) % 251);
    // Joins the status line and headers to a body with the blank line that ends the head.
    const auto raw = [](const QByteArray &head, const QByteArray &body) -> QByteArray { return head + "\r\n\r\n" + body; };
    const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Type: text/html";
    // A body that arrives whole is decoded even when it is garbage or an error page. A reply cut
    // short, closed before its head ends, or over the cap by announced length, by unannounced
    // length or by chunks gives the failure result. A wrong charset label changes nothing.
    const struct {
        const char *name;
        QByteArray bytes;
        std::optional<QString> text; // nothing: the failure result
    } cases[] = {
        {"whole body", raw(ok + "\r\nContent-Length: 11", "<b>fine</b>"), u"<b>fine</b>"_s},
        {"cut in the body", raw(ok + "\r\nContent-Length: 5000", page(5000).left(1200)), std::nullopt},
        {"closed before the headers end", "HTTP/1.1 200 OK\r\nContent-Le", std::nullopt},
        {"closed with no byte", QByteArray(), std::nullopt},
        {"not HTTP at all", garbage, std::nullopt},
        {"garbage for a body", raw(ok + "\r\nContent-Length: 2000", garbage), DecodeBody(garbage)},
        {"exactly the cap", raw(ok + "\r\nContent-Length: 65536", page(cap)), QString::fromLatin1(page(cap))},
        {"announces more than the cap", raw(ok + "\r\nContent-Length: 65537", page(cap + 1)), std::nullopt},
        {"announces far more and sends little",
         raw(ok + "\r\nContent-Length: 999999999", "<html>"), std::nullopt},
        {"brings more than the cap without a length", raw(ok + "\r\nConnection: close", page(4 * cap)),
         std::nullopt},
        {"brings more than the cap in chunks",
         raw(ok + "\r\nTransfer-Encoding: chunked",
             "20000\r\n" + page(0x20000) + "\r\n0\r\n\r\n"), std::nullopt},
        {"GBK labelled UTF-8", raw(ok + "; charset=utf-8\r\nContent-Length: 11", gbk), u"<b>你好</b>"_s},
        {"UTF-8 labelled GBK", raw(ok + "; charset=GBK\r\nContent-Length: 13", utf8), u"<b>你好</b>"_s},
        {"an error status with its page", raw("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 11", "<b>oops</b>"),
         u"<b>oops</b>"_s},
    };
    // Writes each row's bytes verbatim, so cut and malformed replies can be sent; the fixture's
    // own server stays idle in this test.
    kavro::test::RawReplyServer server_;
    ASSERT_TRUE(server_.start());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server_.setBytes(c.bytes);
        // Failure rows expect empty text from every helper, PostForm included; value_or turns
        // nullopt into QString().
        EXPECT_EQ(runTask(callGetCapped(GetParam(), server_.url(), cap)), c.text.value_or(QString()));
    }
}

TEST_P(AllHelpers, AReplyOverTheCapIsAbortedNotReadToItsEnd)
{
    // A server that would send far more than anyone should read: the helper hangs up
    // once the cap is passed, long before the body ends or the time-out.
    kavro::test::RawReplyServer endless;
    ASSERT_TRUE(endless.start());
    // About 1 GiB of body with no length, against a cap of 256 KiB.
    endless.setStream("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", qint64(1) << 30);
    constexpr qint64 cap = 256 * 1024;
    EXPECT_EQ(runTask(callGetCapped(GetParam(), endless.url(), cap)), QString());
    // The server sees the helper hang up, and far fewer bytes than the stream's length were sent,
    // so reading stopped soon after the cap instead of draining the stream.
    EXPECT_TRUE(QTest::qWaitFor([&] { return endless.closedConnections() == 1; }, 5000));
    EXPECT_LT(endless.bodyBytesSent(), 64 * 1024 * 1024);
}

// --- redirects, followed here with the headers of each hop's own address ---

// A second server on another loopback address: another host for the redirects.
class RedirectFixture : public HttpFixture
{
protected:
    void startBoth()
    {
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(other.start(QHostAddress(QStringLiteral("127.0.0.2"))));
    }
    // A redirect reply whose Location is the given target, with status 302 unless another is
    // given.
    static Reply moved(const QString &to, int status = 302)
    {
        return Reply(status, "moved", {{"Location", to.toUtf8()}});
    }
    // A redirect chain /h0 -> /h1 -> ... -> /h<redirects>, which answers "end".
    void chain(int redirects)
    {
        // Path /h<i> redirects to /h<i+1>, so chain(n) means n redirects and n + 1 requests.
        for (int i = 0; i < redirects; ++i)
            server.setReply("/h" + QByteArray::number(i), moved(u"/h"_s + QString::number(i + 1)));
        server.setReply("/h" + QByteArray::number(redirects), Reply(200, "end"));
    }
    // Counts the recorded requests for one path on the first server; the tests use it to show that
    // a path was never asked, or was asked a given number of times.
    int requestsFor(const QByteArray &path) const
    {
        const QList<RecordedRequest> all = server.requests();
        return int(std::count_if(all.cbegin(), all.cend(), [&](const RecordedRequest &r) { return r.path == path; }));
    }

    TestServer other;
};

class GetRedirects : public RedirectFixture, public testing::TestWithParam<Helper>
{
protected:
    void SetUp() override { startBoth(); }
};

class AllRedirects : public GetRedirects {};

TEST_P(GetRedirects, ToAnotherHostHostIsItsOwnAndRefererIsDropped)
{
    // The marketplace page sends a signed-out seller to the sign-in host, which sends
    // them back.
    server.setReply("/list", moved(other.url(u"/signin?r=1"_s)));
    other.setReply("/signin", moved(server.url(u"/back"_s)));
    server.setReply("/back", Reply(200, "back"));
    const QString referer = u"http://trade.example/trade/itemlist.htm"_s;
    EXPECT_EQ(runTask(callGet(GetParam(), server.url(u"/list"_s), u"trade.example"_s, referer)), u"back");

    // Two requests reached the first server (/list and /back) and one reached the other.
    ASSERT_EQ(server.requests().size(), 2);
    ASSERT_EQ(other.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].header("Host"), "trade.example");
    EXPECT_EQ(server.requests()[0].header("Referer"), referer.toUtf8());

    const kavro::test::HeaderList signin = {
        {"Host", other.hostHeader()},
        {"Connection", "keep-alive"},
        {"Accept", kAccept},
        {"User-Agent", kUserAgent},
    };
    const RecordedRequest atOther = other.lastRequest();
    EXPECT_EQ(atOther.query, "r=1");
    // The other host receives four headers: Host rebuilt for its own address, and no Referer.
    EXPECT_EQ(atOther.headers.mid(0, 4), signin);
    EXPECT_EQ(atOther.headerCount("Host"), 1);
    EXPECT_EQ(atOther.headerCount("Referer"), 0);

    // Back on the first server, it is another host than the one that redirected.
    const RecordedRequest back = server.lastRequest();
    EXPECT_EQ(back.path, "/back");
    // The hop back comes from another host, so Host is the server's real address rather than the
    // caller's "trade.example".
    EXPECT_EQ(back.header("Host"), server.hostHeader());
    EXPECT_EQ(back.headerCount("Host"), 1);
    EXPECT_EQ(back.headerCount("Referer"), 0);
    EXPECT_EQ(back.header("User-Agent"), kUserAgent);
}

TEST_P(GetRedirects, OnTheSameHostAllFiveHeadersFollowUnchanged)
{
    server.setReply("/from", moved(u"to?x=1"_s));      // relative to the current address
    server.setReply("/to", Reply(200, "here"));
    const QString referer = u"http://trade.example/trade/itemlist.htm"_s;
    EXPECT_EQ(runTask(callGet(GetParam(), server.url(u"/from"_s), u"trade.example"_s, referer)), u"here");
    ASSERT_EQ(server.requests().size(), 2);
    const RecordedRequest first = server.requests()[0];
    const RecordedRequest second = server.requests()[1];
    EXPECT_EQ(second.path, "/to");
    EXPECT_EQ(second.query, "x=1");
    ASSERT_GE(second.headers.size(), 5);
    // All five headers, including the Host and Referer the caller gave, are byte for byte those of
    // the first request.
    EXPECT_EQ(second.headers.mid(0, 5), first.headers.mid(0, 5));
    EXPECT_EQ(second.header("Host"), "trade.example");
    EXPECT_EQ(second.header("Referer"), referer.toUtf8());
}

INSTANTIATE_TEST_SUITE_P(Http, GetRedirects,
                         testing::Values(Helper::Get, Helper::GetServer, Helper::GetWinHttp), helperName);

// kMaxRedirects hops still reach the end, and one more is refused before it is sent. A
// self-redirect is asked kMaxRedirects + 1 times: the first request plus one per allowed hop.
TEST_P(AllRedirects, TheHopLimitEndsAChainAndALoop)
{
    chain(kMaxRedirects);
    EXPECT_EQ(runTask(callGet(GetParam(), server.url(u"/h0"_s))), u"end");

    // One hop more than the limit: the last address is never asked.
    server.setReply("/h" + QByteArray::number(kMaxRedirects), moved(u"/too-far"_s));
    server.setReply("/too-far", Reply(200, "too far"));
    EXPECT_EQ(runTask(callGet(GetParam(), server.url(u"/h0"_s))), QString());
    EXPECT_EQ(requestsFor("/too-far"), 0);

    server.setReply("/loop", moved(u"/loop"_s));
    EXPECT_EQ(runTask(callGet(GetParam(), server.url(u"/loop"_s))), QString());
    EXPECT_EQ(requestsFor("/loop"), kMaxRedirects + 1);
}

TEST_P(AllRedirects, OneTimeOutCoversTheWholeChain)
{
    // Each hop alone is well within the time-out, both together are not.
    HttpTimeouts::getMs = HttpTimeouts::postMs = HttpTimeouts::winHttpMs = 300;
    server.setReply("/first", moved(u"/second"_s).after(200));
    server.setReply("/second", Reply(200, "too late").after(200));
    EXPECT_EQ(runTask(callGet(GetParam(), server.url(u"/first"_s))),
              GetParam() == Helper::Post ? postTimeoutText() : QString());
}

TEST_P(AllRedirects, ARedirectThatCannotBeFollowedGivesEmptyText)
{
    // The same bind-and-close probe as above gives an address with nobody listening.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const QString refused = u"http://127.0.0.1:"_s + QString::number(probe.serverPort()) + u"/x";
    probe.close();
    const struct {
        const char *what;
        Reply reply;
    } cases[] = {
        {"no target", Reply(302, "moved")},
        {"another scheme", moved(u"ftp://127.0.0.1/x"_s)},
        {"a script", moved(u"javascript:alert(1)"_s)},
        {"nobody there", moved(refused)},
    };
    for (const auto &c : cases) {
        server.setReply("/p", c.reply);
        EXPECT_EQ(runTask(callGet(GetParam(), server.url(u"/p"_s))), QString()) << c.what;
    }
    // A 3xx that is no redirect is an answer like any other.
    server.setReply("/p", Reply(300, "choices", {{"Location", "/x"}}));
    // A 300 with a Location header is returned as its body, not followed.
    EXPECT_EQ(runTask(callGet(GetParam(), server.url(u"/p"_s))), u"choices");
}

INSTANTIATE_TEST_SUITE_P(Http, AllRedirects,
                         testing::Values(Helper::Get, Helper::GetServer, Helper::GetWinHttp, Helper::Post),
                         helperName);

class PostRedirects : public RedirectFixture, public testing::TestWithParam<int>
{
protected:
    void SetUp() override { startBoth(); }
};

// 301, 302 and 303 go on as a GET without the form (as browsers do); 307 and 308
// repeat the POST with its body and headers, to another host too.
TEST_P(PostRedirects, PostFormFollowsAsBrowsersDo)
{
    // The first server redirects the form to the second host with the status under test.
    const int status = GetParam();
    server.setReply("/2/List.asp", moved(other.url(u"/2/Done.asp"_s), status));
    other.setDefaultReply(Reply(200, "done"));
    const QString body = u"User=%C4%E3&Mod=Backup"_s;
    EXPECT_EQ(runTask(PostForm(server.url(u"/2/List.asp"_s), body)), u"done");
    ASSERT_EQ(other.requests().size(), 1);
    const RecordedRequest r = other.lastRequest();
    EXPECT_EQ(r.path, "/2/Done.asp");
    EXPECT_EQ(r.header("Host"), other.hostHeader());
    // 307 and 308 repeat the POST at the new host with its body, length and type; the other
    // statuses arrive as a bodiless GET carrying neither header.
    if (status == 307 || status == 308) {
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.body, body.toUtf8());
        // Comparing with the QString's size works because this body is all ASCII, so characters
        // and bytes match.
        EXPECT_EQ(r.header("Content-Length"), QByteArray::number(body.size()));
        EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded");
    } else {
        EXPECT_EQ(r.method, "GET");
        EXPECT_TRUE(r.body.isEmpty());
        EXPECT_EQ(r.headerCount("Content-Length"), 0);
        EXPECT_EQ(r.headerCount("Content-Type"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Http, PostRedirects, testing::Values(301, 302, 303, 307, 308));

// --- PostForm ---

TEST_F(HttpTest, PostFormSendsTheBodyWithItsLengthAndFormType)
{
    server.setDefaultReply(Reply(200, "saved"));
    const QString body = QStringLiteral("User=%C4%E3&Mima=a&b&Mod=Backup&Data=<Class>Space</Class>vbCrLf");
    EXPECT_EQ(runTask(PostForm(server.url(QStringLiteral("/2/List.asp")), body)), u"saved");
    const RecordedRequest r = server.lastRequest();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/2/List.asp");
    EXPECT_EQ(r.body, body.toUtf8());
    // Content-Length equals the character count here only because the body is ASCII.
    EXPECT_EQ(r.header("Content-Length"), QByteArray::number(body.size()));
    EXPECT_EQ(r.headerCount("Content-Type"), 1);
    // Spelled as the form POST always spelled it.
    const auto type = std::find_if(r.headers.cbegin(), r.headers.cend(),
                                   [](const auto &h) { return h.first == "CONTENT-TYPE"; });
    // The type header must appear under the capitalised name.
    ASSERT_NE(type, r.headers.cend());
    EXPECT_EQ(type->second, "application/x-www-form-urlencoded");
}

TEST_F(HttpTest, PostFormKeepsABodyWithTextOutsideAscii)
{
    server.setDefaultReply(Reply(200, "ok"));
    // The body mixes percent escapes with raw text outside ASCII; it is sent as UTF-8 and its
    // length counts bytes, not characters.
    const QString body = QStringLiteral("User=%C4%E3&Mima=密码");
    runTask(PostForm(server.url(QStringLiteral("/2/List.asp")), body));
    const RecordedRequest r = server.lastRequest();
    EXPECT_EQ(r.body, body.toUtf8());
    EXPECT_EQ(r.header("Content-Length"), QByteArray::number(body.toUtf8().size()));
}

TEST_F(HttpTest, PostFormRepliesAndTheBusyServer)
{
    // A 503 status, or a body that contains "Service Unavailable" in that case, is replaced by the
    // busy text; a 500 page comes back as it was sent.
    const struct {
        int status;
        QByteArray body;
        QString expected;
    } cases[] = {
        {200, "备份成功", QStringLiteral("备份成功")},
        {500, "<h1>Server Error</h1>", QStringLiteral("<h1>Server Error</h1>")},
        {503, "<h1>Service Unavailable</h1>", serverBusyText()},
        {200, "The Service Unavailable page", serverBusyText()},
        {200, "service unavailable", QStringLiteral("service unavailable")},   // the match is exact
    };
    for (const auto &c : cases) {
        server.setDefaultReply(Reply(c.status, c.body));
        EXPECT_EQ(runTask(PostForm(server.url(QStringLiteral("/2/List.asp")), QStringLiteral("a=1"))), c.expected)
            << c.body.constData();
    }
    // Both texts are pinned here, because other tests compare against them only through the
    // functions.
    EXPECT_EQ(serverBusyText(), QStringLiteral("服务器太忙,请稍等1分钟后重试。"));
    EXPECT_EQ(postTimeoutText(), QStringLiteral("错误:60秒超时"));
}

// --- the shared cookie jar ---

class CookieTest : public HttpTest
{
protected:
    // Seeds the shared jar, which lives for the whole process, with a session cookie for the
    // server's origin; TearDown deletes every cookie for that origin so later tests start without
    // it.
    void SetUp() override
    {
        HttpTest::SetUp();
        cookieJar()->setCookiesFromUrl({QNetworkCookie("kavro_sid", "signed-in")}, QUrl(server.origin()));
    }
    void TearDown() override
    {
        for (const QNetworkCookie &c : cookieJar()->cookiesForUrl(QUrl(server.origin())))
            cookieJar()->deleteCookie(c);
    }
};

TEST_F(CookieTest, HttpGetAndPostFormSendTheJarsCookies)
{
    server.setDefaultReply(Reply(200, "ok"));
    runTask(HttpGet(server.url(QStringLiteral("/a"))));
    EXPECT_EQ(server.lastRequest().header("Cookie"), "kavro_sid=signed-in");
    runTask(PostForm(server.url(QStringLiteral("/b")), QStringLiteral("x=1")));
    EXPECT_EQ(server.lastRequest().header("Cookie"), "kavro_sid=signed-in");
}

TEST_F(CookieTest, TheOtherGetsNeitherSendNorKeepCookies)
{
    server.setReply("/set", Reply(200, "ok", {{"Set-Cookie", "kavro_server=1; Path=/"}}));
    server.setDefaultReply(Reply(200, "ok"));
    // HttpGetServer and HttpGetWinHttp neither send the jar's cookie nor store the Set-Cookie they
    // receive.
    for (Helper h : {Helper::GetServer, Helper::GetWinHttp}) {
        runTask(callGet(h, server.url(QStringLiteral("/set"))));
        EXPECT_EQ(server.lastRequest().headerCount("Cookie"), 0) << nameOf(h);
        runTask(callGet(h, server.url(QStringLiteral("/again"))));
        EXPECT_EQ(server.lastRequest().headerCount("Cookie"), 0) << nameOf(h);
    }
    // Nothing they were given reached the shared jar either.
    for (const QNetworkCookie &c : cookieJar()->cookiesForUrl(QUrl(server.origin())))
        EXPECT_NE(c.name(), "kavro_server");
}

TEST_F(CookieTest, HttpGetKeepsCookiesItIsGiven)
{
    server.setReply("/set", Reply(200, "ok", {{"Set-Cookie", "kavro_new=2; Path=/"}}));
    server.setDefaultReply(Reply(200, "ok"));
    runTask(HttpGet(server.url(QStringLiteral("/set"))));
    runTask(HttpGet(server.url(QStringLiteral("/next"))));
    // The check uses contains rather than equality, because the seeded kavro_sid is sent as well.
    EXPECT_TRUE(server.lastRequest().header("Cookie").contains("kavro_new=2"));
}

// Each hop takes the jar's cookies for its own address, and keeps what a redirect sets.
class CookieRedirectTest : public RedirectFixture, public testing::Test
{
protected:
    // Each origin gets its own kavro_sid value, so a Cookie header shows whose cookies a hop
    // carried.
    void SetUp() override
    {
        startBoth();
        cookieJar()->setCookiesFromUrl({QNetworkCookie("kavro_sid", "first")}, QUrl(server.origin()));
        cookieJar()->setCookiesFromUrl({QNetworkCookie("kavro_sid", "second")}, QUrl(other.origin()));
    }
    void TearDown() override
    {
        for (const QString &origin : {server.origin(), other.origin()}) {
            for (const QNetworkCookie &c : cookieJar()->cookiesForUrl(QUrl(origin)))
                cookieJar()->deleteCookie(c);
        }
    }
};

TEST_F(CookieRedirectTest, EveryHopSendsTheCookiesOfItsOwnHost)
{
    // The first hop both redirects and sets kavro_fresh, which has to be in the jar before the
    // chain comes back to /back.
    server.setReply("/start", Reply(302, "moved", {{"Location", other.url(u"/signin"_s).toUtf8()},
                                                   {"Set-Cookie", "kavro_fresh=1; Path=/"}}));
    other.setReply("/signin", moved(server.url(u"/back"_s), 307));
    server.setReply("/back", Reply(200, "back"));
    // Runs once through HttpGet and once through PostForm; the 307 at /signin keeps whichever
    // method reached it.
    for (int call = 0; call < 2; ++call) {
        const QString result = call == 0 ? runTask(HttpGet(server.url(u"/start"_s)))
                                         : runTask(PostForm(server.url(u"/start"_s), u"a=1"_s));
        EXPECT_EQ(result, u"back") << call;
        EXPECT_EQ(other.lastRequest().header("Cookie"), "kavro_sid=second") << call;
        const QByteArray back = server.lastRequest().header("Cookie");
        EXPECT_TRUE(back.contains("kavro_sid=first")) << back.constData();
        EXPECT_TRUE(back.contains("kavro_fresh=1")) << back.constData();
    }
    // The cookie-less helpers send none on any hop.
    runTask(HttpGetServer(server.url(u"/start"_s)));
    // HttpGetServer follows the same chain and sends no Cookie header on either host.
    EXPECT_EQ(other.lastRequest().headerCount("Cookie"), 0);
    EXPECT_EQ(server.lastRequest().headerCount("Cookie"), 0);
}

} // namespace
