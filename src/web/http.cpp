#include "http.h"

#include "body_decode.h"
#include "http_redirect.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <QCoro/QCoroNetworkReply>

namespace kavro::web {

int HttpTimeouts::getMs = HttpTimeouts::kGetMs;
int HttpTimeouts::postMs = HttpTimeouts::kPostMs;
int HttpTimeouts::winHttpMs = HttpTimeouts::kWinHttpMs;

QString postTimeoutText()
{
    return QStringLiteral("错误:60秒超时");
}

QString serverBusyText()
{
    return QStringLiteral("服务器太忙,请稍等1分钟后重试。");
}

namespace {

// A jar that keeps nothing: the cookie-less requests must neither send the shared
// cookies nor collect cookies of their own between requests.
class NoCookieJar final : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

// Both managers live as long as the application object (they die with it, before the
// network plugins are unloaded) and are made again if a new one is created.
QNetworkAccessManager *makeManager(QNetworkCookieJar *jar)
{
    auto *manager = new QNetworkAccessManager(QCoreApplication::instance());
    if (jar)
        manager->setCookieJar(jar);
    return manager;
}

QNetworkAccessManager *sharedManager()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager)
        manager = makeManager(nullptr);
    return manager;
}

QNetworkAccessManager *cookielessManager()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager)
        manager = makeManager(new NoCookieJar);
    return manager;
}

// Addresses are built by plain concatenation and may hold a bare "%" (a copied
// character). QUrl would then take every "%" literally and spoil the real escapes, so
// only the bare ones are escaped here.
QUrl requestUrl(const QString &address)
{
    static const QRegularExpression barePercent(QStringLiteral("%(?![0-9A-Fa-f]{2})"));
    QString text = address;
    text.replace(barePercent, QStringLiteral("%25"));
    return QUrl(text, QUrl::TolerantMode);
}

// The first hop of a GET.
HttpHop getHop(const QString &address, const QString &host, const QString &referer)
{
    HttpHop hop{"GET", requestUrl(address), {}, {}};
    if (!host.isEmpty() && !referer.isEmpty()) {
        // Setting Host, Connection and User-Agent ourselves keeps Qt from adding its own.
        hop.headers = {
            {"Host", host.toUtf8()},
            {"Connection", "keep-alive"},
            {"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
            {"User-Agent", "Mozilla/5.0 (Windows NT 5.1) AppleWebKit/537.17 (KHTML, like Gecko) "
                           "Chrome/24.0.1312.57 Safari/537.17"},
            {"Referer", referer.toUtf8()},
        };
    }
    return hop;
}

QNetworkReply *send(QNetworkAccessManager *manager, const HttpHop &hop)
{
    QNetworkRequest request(hop.url);
    // Qt would copy our raw headers (Host, Referer) to wherever the redirect leads.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto &[name, value] : hop.headers)
        request.setRawHeader(name, value);
    if (hop.method == "POST")
        return manager->post(request, hop.body);
    return manager->get(request);
}

// Whether the reply has announced or brought a body longer than cap.
bool overCap(const QNetworkReply *reply, qint64 cap)
{
    if (reply->bytesAvailable() > cap)
        return true;
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    return length.isValid() && length.toLongLong() > cap;
}

// Whether the connection failed under the reply (closed, reset, a broken message) rather
// than the server answering with an error status: the body read so far is then a cut
// page, not the server's answer.
bool failedInTransfer(const QNetworkReply *reply)
{
    const QNetworkReply::NetworkError error = reply->error();
    const bool connectionOrProxy = error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
    const bool protocol = error >= QNetworkReply::ProtocolUnknownError && error <= QNetworkReply::ProtocolFailure;
    if (connectionOrProxy || protocol)
        return true;
    // Qt may take a connection closed early for the end of the body; an uncompressed body
    // shorter than its announced length is cut all the same.
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    const bool plain = encoding.isEmpty() || encoding == "identity";
    return plain && length.isValid() && reply->bytesAvailable() < length.toLongLong();
}

enum class Ending { Finished, TimedOut, OverCap };

// Waits for the reply, at most ms, reading at most cap bytes of its body. On time-out or
// once the body passes cap the reply is aborted (its connection closed) at once, so
// neither a silent nor an endless server holds the caller, nor fills memory.
QCoro::Task<Ending> finishedWithin(QNetworkReply *reply, qint64 ms, qint64 cap)
{
    if (reply->isFinished())
        co_return overCap(reply, cap) ? Ending::OverCap : Ending::Finished;
    Ending ending = Ending::Finished;
    // Owned by the reply, so it outlives the signal that resumes this coroutine.
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, &ending] {
        ending = Ending::TimedOut;
        reply->abort();
    });
    const auto checkSize = [reply, cap, &ending] {
        if (ending == Ending::Finished && overCap(reply, cap)) {
            ending = Ending::OverCap;
            reply->abort();
        }
    };
    const QMetaObject::Connection onHeaders = QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, checkSize);
    const QMetaObject::Connection onData = QObject::connect(reply, &QNetworkReply::readyRead, reply, checkSize);
    timer->start(std::chrono::milliseconds(qMax<qint64>(ms, 0)));
    co_await reply;
    timer->stop();
    // The lambdas point into this frame, which ends here.
    QObject::disconnect(onHeaders);
    QObject::disconnect(onData);
    QObject::disconnect(timer, nullptr, reply, nullptr);
    if (ending == Ending::Finished && overCap(reply, cap))
        ending = Ending::OverCap;
    co_return ending;
}

// The decoded body of the last hop, or the mark that it did not come in time.
struct Outcome {
    bool timedOut = false;
    QString text;
};

// Sends the hop and follows redirects, all within one time-out counted from the start.
// A redirect that cannot be followed, one too many, or a body over cap gives empty text,
// as a failed connection does.
QCoro::Task<Outcome> exchange(QNetworkAccessManager *manager, HttpHop hop, int timeoutMs, qint64 cap)
{
    const QDeadlineTimer deadline(qMax(timeoutMs, 0));
    for (int redirects = 0;; ++redirects) {
        QNetworkReply *reply = send(manager, hop);
        const Ending ending = co_await finishedWithin(reply, deadline.remainingTime(), cap);
        reply->deleteLater();
        if (ending == Ending::TimedOut)
            co_return Outcome{true, {}};
        if (ending == Ending::OverCap || failedInTransfer(reply))
            co_return Outcome{};
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const Redirect redirect = NextHop(hop, status, reply->rawHeader("Location"));
        if (redirect.kind == RedirectKind::None)
            co_return Outcome{false, DecodeBody(reply->readAll())};
        if (redirect.kind == RedirectKind::Unusable || redirects == kMaxRedirects)
            co_return Outcome{};
        hop = redirect.next;
    }
}

QCoro::Task<QString> get(QNetworkAccessManager *manager, QString address, QString host, QString referer,
                         int timeoutMs, qint64 cap)
{
    const Outcome outcome = co_await exchange(manager, getHop(address, host, referer), timeoutMs, cap);
    co_return outcome.timedOut ? QString() : outcome.text;
}

} // namespace

QNetworkCookieJar *cookieJar()
{
    return sharedManager()->cookieJar();
}

QCoro::Task<QString> HttpGet(QString address, QString host, QString referer, qint64 cap)
{
    co_return co_await get(sharedManager(), std::move(address), std::move(host), std::move(referer),
                           HttpTimeouts::getMs, cap);
}

QCoro::Task<QString> HttpGetServer(QString address, QString host, QString referer, qint64 cap)
{
    co_return co_await get(cookielessManager(), std::move(address), std::move(host), std::move(referer),
                           HttpTimeouts::getMs, cap);
}

QCoro::Task<QString> HttpGetWinHttp(QString address, QString host, QString referer, qint64 cap)
{
    co_return co_await get(cookielessManager(), std::move(address), std::move(host), std::move(referer),
                           HttpTimeouts::winHttpMs, cap);
}

QCoro::Task<QString> PostForm(QString address, QString body, qint64 cap)
{
    // The body goes out as UTF-8; the encoders leave it ASCII, where the byte count is
    // also the character count. Counting bytes keeps any other body whole.
    HttpHop hop{"POST", requestUrl(address), {}, body.toUtf8()};
    hop.headers = {
        {"Content-Length", QByteArray::number(hop.body.size())},
        {"CONTENT-TYPE", "application/x-www-form-urlencoded"},
    };
    const Outcome outcome = co_await exchange(sharedManager(), std::move(hop), HttpTimeouts::postMs, cap);
    if (outcome.timedOut)
        co_return postTimeoutText();
    if (outcome.text.contains(u"Service Unavailable"))
        co_return serverBusyText();
    co_return outcome.text;
}

} // namespace kavro::web
