#pragma once
// The backup panel's three requests as sequences without windows: checks of the boxes,
// the status texts in order, the waits for the maker's service and what a reply does.
// Every request lets window events run while it waits, so the panel can change meanwhile:
// a new account (or the panel going away) ends every pending request, whose reply then
// changes nothing.
#include "phrases/phrase_records.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace kavro::phrases {

// A form POST reading at most cap bytes of the reply; the reply text, the time-out and
// server-busy texts, or empty text (no connection, a reply over cap). The product passes
// web::PostForm.
using FormPost = std::function<QCoro::Task<QString>(QString address, QString body, qint64 cap)>;

// What the panel shows; called only for requests that were not ended.
class BackupSink {
public:
    virtual ~BackupSink();
    virtual void statusShown(const QString &text) = 0;
    // A backup or a restore waits (true) or is over (false): both buttons disabled, the
    // close button hidden and the busy animation running while it waits.
    virtual void busyChanged(bool busy) = 0;
    // Every reply as it came, for the diagnostic box: the backup's status text, the raw
    // restore and password-change replies.
    virtual void replyReceived(const QString &reply) = 0;
    // A restore replaced the phrase file: both lists are cleared and show these
    // categories (the first becomes current); none when the backup held no category.
    virtual void phrasesReplaced(const QList<Category> &categories) = 0;
};

class BackupFlow {
public:
    // The sink must outlive every request that has not been ended.
    BackupFlow(BackupSink &sink, FormPost post);
    ~BackupFlow();
    BackupFlow(const BackupFlow &) = delete;
    BackupFlow &operator=(const BackupFlow &) = delete;

    // The service address (backupServiceAddress), the account folder name and its phrase
    // file. Ends pending requests.
    void setAccount(const QString &address, const QString &userName, const QString &msgFile);
    // Ends every pending request: no later reply of it reaches the sink or the file.
    void end();

    // The buttons, given the password box's text (and the new-password box's text).
    QCoro::Task<> backup(QString password);
    QCoro::Task<> restore(QString password);
    QCoro::Task<> changePassword(QString password, QString newPassword);

    // Requests sent and not yet answered (ended ones not counted).
    int pending() const { return m_pending; }

private:
    struct Run {
        bool ended = false;
    };
    QCoro::Task<QString> post(std::shared_ptr<Run> run, QString body, qint64 cap);

    BackupSink &m_sink;
    FormPost m_post;
    QString m_address;
    QString m_userName;
    QString m_msgFile;
    std::shared_ptr<Run> m_run = std::make_shared<Run>();
    int m_pending = 0;
};

} // namespace kavro::phrases
