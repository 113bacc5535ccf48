#pragma once
// The learning window's sequence without its widgets: the sign-in landing page, the
// chat-record service probe, the learning range, and the day-by-day run that reads every
// conversation and saves the learned pairs in one transaction at the end. The window
// (LearningView) and the outside world (LearningServices) are given, so the whole
// sequence runs in tests against fakes or loopback services.
#include "aid/chat_log.h"
#include "aid/robot_store.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kavro::aid {

// What the window shows and does for the sequence.
class LearningView {
public:
    virtual ~LearningView() = default;
    virtual void setStatus(const QString &text) = 0;
    // Progress lines 1 … 4 (last learned day, range, current day, elapsed time).
    virtual void setLine(int line, const QString &text) = 0;
    // The note line in red, shown; empty text hides it.
    virtual void setNote(const QString &text) = 0;
    virtual void setProgress(int value, int maximum) = 0;
    virtual void setLearnEnabled(bool enabled) = 0;
    virtual void setPasswordRed(bool red) = 0;
    virtual QString password() const = 0;
    // A message box; returns when the seller has closed it.
    virtual void message(const QString &text, const QString &title) = 0;
    // The sign-in browser: the name field of the sign-in form (and no scroll bars).
    virtual void fillSignInForm(const QString &name) = 0;
    virtual void openInBrowser(const QString &address) = 0;
    virtual void placeBrowserOverPanel() = 0;
    virtual void showLearningPanel() = 0;
    virtual void unload() = 0;
};

// Requests, clock and the learned-answer database.
class LearningServices {
public:
    virtual ~LearningServices() = default;
    // GET without extra headers; empty text when the request failed.
    virtual QCoro::Task<QString> Get(QString address) = 0;
    // Form POST; the reply, web::postTimeoutText() or web::serverBusyText().
    virtual QCoro::Task<QString> Post(QString address, QString body) = 0;
    virtual QDateTime Now() = 0;
    virtual QString NewRowId() = 0;

    struct LastDay {
        bool ok = true;
        bool exists = false;          // the database file is there
        std::optional<QString> day;   // DataDate of the last row; nullopt for an empty table
        QString error;
    };
    virtual LastDay LastLearnedDay() = 0;
    virtual bool CreateDatabase(QString *error) = 0;
    struct Saved {
        bool ok = false;
        QString error;
    };
    // All rows in one transaction, the robot's index kept in step.
    virtual QCoro::Task<Saved> Save(QList<RobotRow> rows) = 0;
};

struct LearningHosts {
    QString login;    // LoginHost
    QString trade;    // TradeHost
    QString eService; // EServiceHost
};

inline constexpr char16_t kRequestFailedMessage[] =
    u"读取在线聊天记录失败,本次学习已停止,没有保存任何内容。请检查网络后重新点击自动学习。";
inline constexpr char16_t kSaveFailedMessage[] = u"保存学习内容时出错,本次学习已停止: ";

class LearningRun : public std::enable_shared_from_this<LearningRun> {
public:
    // accountName: the module's UserName (folder form); the sign-in form gets its part
    // before the first "=".
    LearningRun(LearningView *view, std::unique_ptr<LearningServices> services, LearningHosts hosts,
                QString accountName);

    // The window's load: status, the sign-in page.
    void Load();
    // The browser's address is still on the sign-in host (or has no host yet).
    bool OnSignInHost(const QString &address) const;
    // A document finished in the sign-in browser; html gives its serialised markup.
    QCoro::Task<> DocumentComplete(QString address, std::function<QCoro::Task<QString>()> html);
    // Reads the learning range into the lines; false on a database error (box shown).
    bool LoadMdbData();
    // "自动学习".
    QCoro::Task<> Run();
    // The window closes: the run ends at its next step, nothing is saved, nothing more
    // reaches the view.
    void Stop();

    bool running() const { return m_running; }
    const QString &mainNick() const { return m_mainNick; }
    void setMainNick(const QString &nick) { m_mainNick = nick; }
    const std::optional<LearningRange> &range() const { return m_range; }
    const QList<RobotRow> &learnedRows() const { return m_learnedRows; }

private:
    LearningView &view();
    QCoro::Task<> Probe();
    // One conversation; false when its request failed.
    QCoro::Task<bool> getChatlogs(QString meName, QString kehuName, QString day);
    void Fail(const QString &text);
    bool Failed(const QString &postReply) const;

    LearningView *m_view;
    std::unique_ptr<LearningServices> m_services;
    LearningHosts m_hosts;
    QString m_accountName;
    QString m_mainNick;
    bool m_signedIn = false;
    bool m_serviceChecked = false;
    bool m_databaseLoaded = false;
    bool m_running = false;
    bool m_stopped = false;
    std::optional<LearningRange> m_range;
    QList<RobotRow> m_learnedRows;
};

} // namespace kavro::aid
