#pragma once
// Fetches one address into one file, with progress by signals: the downloader of the
// update check and the updater. Calling order: set URL and SaveFile, co_await Execute(),
// GetHeader("Content-Length") for the total, co_await StartDownLoad(); after the last
// file, Cancel(). One object serves several files in sequence.
//
// A program file is never left half-written: the body goes into a temporary file beside
// the target (named with the files library's temporary marker) and replaces the target
// by rename only when the body is complete, the status was a success and, when a SHA-256
// is expected, the bytes match it. Otherwise the target stays as it was and ErrMassage
// says why. The body is streamed: at most a small read buffer of it is in memory.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include "web/reply_caps.h"

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace kavro::updater {

// Which program the downloader works for: the two differ in the file error text.
enum class DownloadRole { Host, Updater };

// The largest file a download may bring; tests lower it. A body announced or arriving
// larger is refused and the target stays as it was.
struct DownloadLimits {
    static constexpr qint64 kMaxFileBytes = web::caps::kUpdateFile;
    static qint64 maxFileBytes;
};

// Time-outs in milliseconds; tests shorten them.
struct DownloadTimeouts {
    static constexpr int kHeadersMs = 30000;
    static constexpr int kStallMs = 60000;
    static int headersMs; // no response headers within this: cannot connect
    static int stallMs;   // no body data for this long: the download is cut
};

// The texts ErrMassage gives (besides the file error texts).
QString connectFailedText();                  // "无法连接服务器"
QString fileErrorText(DownloadRole role);     // the target cannot be written or replaced
QString statusErrorText(int status);          // the server answered with an error status
QString incompleteText();                     // the body ended early
QString hashMismatchText();                   // the body does not match the expected SHA-256
QString tooLargeText();                       // the body is larger than DownloadLimits allow

class DownLoad : public QObject
{
    Q_OBJECT
public:
    // The body is read in blocks of this many bytes.
    static constexpr int kBlockSize = 1024;

    explicit DownLoad(DownloadRole role = DownloadRole::Host, QObject *parent = nullptr);
    ~DownLoad() override;

    void setURL(const QString &url);
    void setSaveFile(const QString &path);
    // The SHA-256 the body must have (32 bytes); empty: not checked.
    void setExpectedSha256(const QByteArray &digest);

    // Opens the request and waits for the response headers, following redirects (each
    // hop with headers of its own address). Failure: ErrMassage(connectFailedText()).
    QCoro::Task<> Execute();
    // One response header: "Content-Length", "Content-Type", "Date", "Last-Modified" or
    // "Server" (any letter case); an empty name gives the whole raw header block, each
    // line ending in a zero character. "0" when not open, when the header is missing or
    // for any other name.
    QString GetHeader(const QString &name);
    // Reads the body block by block into the target. True when the target was replaced.
    QCoro::Task<bool> StartDownLoad();
    // Stops and releases the request; a running StartDownLoad ends after the next full
    // block, leaving the target untouched.
    void Cancel();

    bool busy() const { return busy_; }
    // The status of the response Execute opened; 0 when none.
    int status() const { return status_; }

signals:
    // Bytes received so far, after every block written (also after the last, short one).
    void GetData(qint64 received);
    void ErrMassage(const QString &text);
    // The body was complete and the target now holds it.
    void DownLoadOver();

private:
    QCoro::Task<bool> waitForReply(int timeoutMs, bool forBody);

    DownloadRole role_;
    QUrl url_;
    QString saveFile_;
    QByteArray expectedSha256_;
    bool busy_ = false;
    bool cancelled_ = false;
    int status_ = 0;
    QList<QPair<QByteArray, QByteArray>> headers_;
    QByteArray rawHeaders_;
    QNetworkAccessManager *manager_ = nullptr;
    QPointer<QNetworkReply> reply_;
};

} // namespace kavro::updater
