/*
 * Downloads one file over HTTP(S) in two steps that must run in order. Execute sends the request,
 * follows redirects by hand and stops once the final headers are in. StartDownLoad then streams
 * the body in kBlockSize blocks into a temporary file and hashes it. It commits the file over
 * saveFile_ only when the body is complete, within the size limit and matching the expected
 * SHA-256. Both share reply_, busy_, cancelled_ and status_, and a Cancel from any caller ends
 * them at their next check.
 */
#include "updater/download.h"

#include "files/file_bytes.h"
#include "web/http_redirect.h"
#include "web/wait.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <QCoro/QCoroSignal>

using namespace Qt::StringLiterals;

namespace kavro::updater {

// Mutable copies of the constants, so the limits can be changed at run time.
qint64 DownloadLimits::maxFileBytes = DownloadLimits::kMaxFileBytes;
int DownloadTimeouts::headersMs = DownloadTimeouts::kHeadersMs;
int DownloadTimeouts::stallMs = DownloadTimeouts::kStallMs;

QString connectFailedText()
{
    return u"无法连接服务器"_s;
}

QString fileErrorText(DownloadRole role)
{
    if (role == DownloadRole::Updater)
        return u"模块文件正在使用,无法进行操作,请关闭所有以运行的Kavro,或者注销一次电脑。"_s;
    return u"模块文件正在使用,无法进行操作"_s;
}

QString statusErrorText(int status)
{
    return u"服务器返回错误(HTTP %1),文件没有更新"_s.arg(status);
}

QString incompleteText()
{
    return u"下载不完整,文件没有更新"_s;
}

QString hashMismatchText()
{
    return u"文件校验失败,文件没有更新"_s;
}

QString tooLargeText()
{
    return u"文件太大,文件没有更新"_s;
}

namespace {

// What the network layer may buffer of a body ahead of the blocks read from it: beyond
// this it stops reading the connection until the file has taken a block.
constexpr qint64 kReadBufferBytes = 64 * 1024;

// Resumes a waiting coroutine when any of the reply's signals it is tied to fires.
class Wakeup : public QObject
{
    Q_OBJECT
signals:
    void woken();
};

QNetworkReply *send(QNetworkAccessManager *manager, const web::HttpHop &hop)
{
    QNetworkRequest request(hop.url);
    // Redirects are followed by hand, so each hop gets the headers of its own address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Always from the server, never from a cache.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    for (const auto &[name, value] : hop.headers)
        request.setRawHeader(name, value);
    QNetworkReply *reply = manager->get(request);
    reply->setReadBufferSize(kReadBufferBytes);
    return reply;
}

bool headersArrived(const QNetworkReply *reply)
{
    // The status code attribute is only set once the response headers have been parsed, which
    // makes it the test for their arrival.
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

// A program the update brings for the first time must be runnable (a replaced file keeps
// the permissions of the file it replaces).
void makeRunnableIfProgram(const QString &path, const QByteArray &head)
{
#ifndef Q_OS_WIN
    if (head.startsWith("\x7f" "ELF")) {
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                                        | QFileDevice::ExeOther);
    }
#else
    Q_UNUSED(path);
    Q_UNUSED(head);
#endif
}

} // namespace

DownLoad::DownLoad(DownloadRole role, QObject *parent)
    : QObject(parent), role_(role)
{
}

DownLoad::~DownLoad()
{
    Cancel();
}

void DownLoad::setURL(const QString &url)
{
    url_ = QUrl(url, QUrl::TolerantMode);
}

void DownLoad::setSaveFile(const QString &path)
{
    saveFile_ = path;
}

void DownLoad::setExpectedSha256(const QByteArray &digest)
{
    expectedSha256_ = digest;
}

QCoro::Task<bool> DownLoad::waitForReply(int timeoutMs, bool forBody)
{
    // A QPointer because Cancel may delete the reply during the wait; ready() then counts the
    // vanished reply as ready, and the caller finds reply_ null.
    const QPointer<QNetworkReply> reply = reply_;
    auto ready = [&] {
        if (!reply || reply->isFinished())
            return true;
        // A body wait is met by a full block or the reply's end; a headers wait by the status
        // code.
        return forBody ? reply->bytesAvailable() >= kBlockSize : headersArrived(reply);
    };
    if (ready())
        co_return true;

    Wakeup wakeup;
    bool timedOut = false;
    QTimer timer;
    timer.setSingleShot(true);
    // The time-out only flags and wakes; the loop checks ready() first, so data arriving with the
    // time-out still wins.
    connect(&timer, &QTimer::timeout, &wakeup, [&] {
        timedOut = true;
        emit wakeup.woken();
    });
    connect(reply, &QNetworkReply::metaDataChanged, &wakeup, &Wakeup::woken);
    connect(reply, &QNetworkReply::readyRead, &wakeup, &Wakeup::woken);
    connect(reply, &QNetworkReply::finished, &wakeup, &Wakeup::woken);
    connect(reply, &QObject::destroyed, &wakeup, &Wakeup::woken);
    timer.start(qMax(timeoutMs, 0));
    qint64 available = reply->bytesAvailable();
    while (!ready()) {
        co_await qCoro(&wakeup, &Wakeup::woken);
        if (ready())
            break;
        if (timedOut)
            co_return false;
        // The time-out counts from the last data that came.
        if (forBody && reply->bytesAvailable() != available) {
            available = reply->bytesAvailable();
            timer.start(qMax(timeoutMs, 0));
        }
    }
    co_return true;
}

QCoro::Task<> DownLoad::Execute()
{
    // Cancel drops any earlier reply and sets cancelled_, so the flag can only be cleared after
    // it.
    Cancel();
    busy_ = true;
    cancelled_ = false;
    status_ = 0;
    headers_.clear();
    rawHeaders_.clear();
    if (!manager_)
        manager_ = new QNetworkAccessManager(this);

    auto fail = [this] {
        Cancel();
        emit ErrMassage(connectFailedText());
    };
    if (!url_.isValid() || (url_.scheme() != u"http"_s && url_.scheme() != u"https"_s)) {
        fail();
        co_return;
    }

    web::HttpHop hop{"GET", url_, {{"User-Agent", "Vostel"}}, {}};
    for (int redirects = 0;; ++redirects) {
        reply_ = send(manager_, hop);
        const bool arrived = co_await waitForReply(DownloadTimeouts::headersMs, false);
        // A Cancel during the wait ends the request without ErrMassage.
        if (cancelled_)
            co_return;
        if (!arrived || !reply_ || !headersArrived(reply_)) {
            fail();
            co_return;
        }
        const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const web::Redirect redirect = web::NextHop(hop, status, reply_->rawHeader("Location"));
        if (redirect.kind == web::RedirectKind::None) {
            status_ = status;
            break;
        }
        // The counter starts at zero, so at most kMaxRedirects redirects are followed; the next
        // one fails.
        if (redirect.kind == web::RedirectKind::Unusable || redirects == web::kMaxRedirects) {
            fail();
            co_return;
        }
        // Dropped in the same order as in Cancel: reply_ is cleared before the abort, and the old
        // reply is deleted later.
        QNetworkReply *old = reply_;
        reply_ = nullptr;
        if (!old->isFinished())
            old->abort();
        old->deleteLater();
        hop = redirect.next;
    }

    headers_ = reply_->rawHeaderPairs();
    const QByteArray reason = reply_->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    // A status line, then each header, each ended by a NUL byte: status 200 with reason OK and one
    // Content-Length of 5 gives HTTP/1.1 200 OK, NUL, Content-Length: 5, NUL.
    rawHeaders_ = "HTTP/1.1 " + QByteArray::number(status_) + ' ' + reason + '\0';
    for (const auto &[name, value] : std::as_const(headers_))
        rawHeaders_ += name + ": " + value + '\0';
}

QString DownLoad::GetHeader(const QString &name)
{
    // Answers only after Execute got headers and before the download ends; otherwise, as for
    // unknown names and absent headers, the text 0.
    if (!busy_) {
        Cancel();
        return u"0"_s;
    }
    if (rawHeaders_.isEmpty())
        return u"0"_s;
    if (name.isEmpty())
        return QString::fromLatin1(rawHeaders_);
    static const QByteArray known[] = {"CONTENT-LENGTH", "CONTENT-TYPE", "DATE", "LAST-MODIFIED", "SERVER"};
    const QByteArray upper = name.toUpper().toLatin1();
    // Only these five names are looked up, case-insensitively; any other name answers 0 even if
    // the server sent it.
    if (std::find(std::begin(known), std::end(known), upper) == std::end(known))
        return u"0"_s;
    for (const auto &[header, value] : std::as_const(headers_)) {
        if (header.toUpper() == upper)
            return QString::fromLatin1(value);
    }
    return u"0"_s;
}

QCoro::Task<bool> DownLoad::StartDownLoad()
{
    if (!busy_) {
        Cancel();
        co_return false;
    }
    if (status_ < 200 || status_ > 299) {
        const int status = status_;
        Cancel();
        emit ErrMassage(statusErrorText(status));
        co_return false;
    }
    bool lengthKnown = false;
    const qint64 expectedLength = GetHeader(u"Content-Length"_s).toLongLong(&lengthKnown);
    // A missing header also reads as 0 and parses, so the header's presence is checked too;
    // otherwise an absent length would count as an expected length of zero.
    lengthKnown = lengthKnown && reply_ && reply_->hasRawHeader("Content-Length");
    // Checked before writing anything; the running total below enforces the same limit when the
    // length is absent or wrong.
    if (lengthKnown && expectedLength > DownloadLimits::maxFileBytes) {
        Cancel();
        emit ErrMassage(tooLargeText());
        co_return false;
    }

    QFile temp;
    if (!files::OpenTemporaryFor(saveFile_, temp)) {
        Cancel();
        emit ErrMassage(fileErrorText(role_));
        co_return false;
    }
    // Every failure after the temporary file exists goes through here, dropping the reply and the
    // temporary file; an empty text means a cancel and reports nothing.
    auto giveUp = [&](const QString &text) {
        Cancel();
        files::DiscardTemporary(temp);
        if (!text.isEmpty())
            emit ErrMassage(text);
        return false;
    };

    QCryptographicHash sha256(QCryptographicHash::Sha256);
    QByteArray head;
    qint64 total = 0;
    for (;;) {
        // Window events get their turn between blocks: the progress repaints, and a
        // handler may cancel.
        co_await web::WaitMs(0);
        if (cancelled_)
            co_return giveUp({});
        const bool ready = co_await waitForReply(DownloadTimeouts::stallMs, true);
        if (cancelled_)
            co_return giveUp({});
        if (!ready)
            co_return giveUp(incompleteText());
        // A short block can only come when the reply finished or vanished, so it ends the loop. A
        // body of 2.5 blocks is read as two full blocks and a half; one of exactly 2 blocks ends
        // with an empty read.
        const QByteArray block = reply_ ? reply_->read(kBlockSize) : QByteArray();
        if (temp.write(block) != block.size())
            co_return giveUp(fileErrorText(role_));
        sha256.addData(block);
        if (head.size() < 4)
            head += block.left(4 - head.size());
        total += block.size();
        if (total > DownloadLimits::maxFileBytes)
            co_return giveUp(tooLargeText());
        emit GetData(total);
        if (cancelled_)
            co_return giveUp({});
        if (block.size() < kBlockSize)
            break;
    }

    // Also fails when the connection ended in error or the byte count differs from a known
    // Content-Length.
    const bool complete = reply_ && reply_->error() == QNetworkReply::NoError
        && (!lengthKnown || total == expectedLength);
    if (!complete)
        co_return giveUp(incompleteText());
    // result() is the raw 32-byte digest, so the expected value must be raw bytes, not hex; an
    // empty expectation skips the check.
    if (!expectedSha256_.isEmpty() && sha256.result() != expectedSha256_)
        co_return giveUp(hashMismatchText());
    const bool existed = QFileInfo::exists(saveFile_);
    if (!files::CommitTemporary(temp, saveFile_)) {
        Cancel();
        emit ErrMassage(fileErrorText(role_));
        co_return false;
    }
    if (!existed)
        makeRunnableIfProgram(saveFile_, head);
    // Releases the reply and clears busy_, so GetHeader answers 0 from here on.
    Cancel();
    emit DownLoadOver();
    co_return true;
}

void DownLoad::Cancel()
{
    busy_ = false;
    // A running Execute or StartDownLoad sees this at its next check and returns without an error
    // message.
    cancelled_ = true;
    if (QNetworkReply *reply = reply_) {
        // Cleared first: aborting resumes a waiting coroutine at once.
        reply_ = nullptr;
        if (!reply->isFinished())
            reply->abort();
        reply->deleteLater();
    }
}

} // namespace kavro::updater

#include "download.moc"
