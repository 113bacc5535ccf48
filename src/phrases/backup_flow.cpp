#include "phrases/backup_flow.h"

#include "files/file_bytes.h"
#include "phrases/backup_logic.h"
#include "web/reply_caps.h"

namespace kavro::phrases {

BackupSink::~BackupSink() = default;

BackupFlow::BackupFlow(BackupSink &sink, FormPost post)
    : m_sink(sink),
      m_post(std::move(post))
{
}

BackupFlow::~BackupFlow()
{
    end();
}

void BackupFlow::setAccount(const QString &address, const QString &userName, const QString &msgFile)
{
    end();
    m_address = address;
    m_userName = userName;
    m_msgFile = msgFile;
}

void BackupFlow::end()
{
    m_run->ended = true;
    m_run = std::make_shared<Run>();
    m_pending = 0;
}

QCoro::Task<QString> BackupFlow::post(std::shared_ptr<Run> run, QString body, qint64 cap)
{
    // Copied into this frame: the flow may be gone when the reply comes.
    FormPost poster = m_post;
    const QString address = m_address;
    ++m_pending;
    QString reply = co_await poster(address, std::move(body), cap);
    if (!run->ended)
        --m_pending;
    co_return reply;
}

// After every wait each sequence first looks at its run: once it is ended, the flow, the
// sink and the account may all be gone or changed.

QCoro::Task<> BackupFlow::backup(QString password)
{
    if (!holdsPassword(password)) {
        m_sink.statusShown(kNoPasswordText);
        co_return;
    }
    const std::shared_ptr<Run> run = m_run;
    m_sink.busyChanged(true);
    m_sink.statusShown(kReadingLocalText);
    bool readOk = false;
    const QByteArray file = files::ReadFileBytes(m_msgFile, &readOk);
    if (!readOk) {
        // A part of the file would replace a whole backup on the server.
        m_sink.statusShown(kBackupReadFailedText);
        m_sink.busyChanged(false);
        co_return;
    }
    m_sink.statusShown(kUploadingText);
    const QString reply = co_await post(run, backupBody(m_userName, password, file), web::caps::kBackupReply);
    if (run->ended)
        co_return;
    m_sink.statusShown(reply);
    m_sink.replyReceived(reply);
    m_sink.busyChanged(false);
}

QCoro::Task<> BackupFlow::restore(QString password)
{
    if (!holdsPassword(password)) {
        m_sink.statusShown(kNoPasswordText);
        co_return;
    }
    const std::shared_ptr<Run> run = m_run;
    // The account as it is now: the reply belongs to this file, whatever happens meanwhile.
    const QString msgFile = m_msgFile;
    m_sink.busyChanged(true);
    m_sink.statusShown(kRestoringText);
    const QString reply = co_await post(run, restoreBody(m_userName, password), web::caps::kRestoreReply);
    if (run->ended)
        co_return;
    m_sink.replyReceived(reply);
    const RestoreResult result = applyRestoreReply(withLineBreaks(reply), msgFile,
                                                   [this](const QString &text) { m_sink.statusShown(text); });
    if (result.outcome == RestoreOutcome::Restored || result.outcome == RestoreOutcome::NoCategory)
        m_sink.phrasesReplaced(result.categories);
    m_sink.statusShown(result.statusText);
    m_sink.busyChanged(false);
}

QCoro::Task<> BackupFlow::changePassword(QString password, QString newPassword)
{
    if (!holdsPassword(newPassword)) {
        m_sink.statusShown(kNewPasswordEmptyText);
        co_return;
    }
    // Sending the grey prompt as the old password would only count as a wrong guess.
    if (!holdsPassword(password)) {
        m_sink.statusShown(kNoPasswordText);
        co_return;
    }
    const std::shared_ptr<Run> run = m_run;
    m_sink.statusShown(kNewPasswordSendingText);
    const QString reply = co_await post(run, changePasswordBody(m_userName, password, newPassword),
                                        web::caps::kBackupReply);
    if (run->ended)
        co_return;
    m_sink.statusShown(reply);
    m_sink.replyReceived(reply);
}

} // namespace kavro::phrases
