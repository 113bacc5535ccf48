#include "learning_services.h"

#include "web/clock.h"
#include "web/http.h"
#include "web/reply_caps.h"

#include <QCoro/QCoroFuture>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>
#include <QRandomGenerator>

#include <memory>

namespace kavro::aid {

using namespace Qt::StringLiterals;

ProductLearningServices::ProductLearningServices(RobotPaths paths, RobotRunner *robot)
    : m_paths(std::move(paths)), m_robot(robot)
{
}

QCoro::Task<QString> ProductLearningServices::Get(QString address)
{
    co_return co_await web::HttpGet(std::move(address), {}, {}, web::caps::kChatRecordPage);
}

QCoro::Task<QString> ProductLearningServices::Post(QString address, QString body)
{
    co_return co_await web::PostForm(std::move(address), std::move(body), web::caps::kChatRecordPage);
}

QDateTime ProductLearningServices::Now()
{
    return web::Clock::now();
}

QString ProductLearningServices::NewRowId()
{
    // A generator seeded once, not reseeded from the clock per row: rows learned within
    // one clock tick still get different ids.
    return LearnedRowId(Now(), int(QRandomGenerator::global()->bounded(1000)));
}

LearningServices::LastDay ProductLearningServices::LastLearnedDay()
{
    LastDay last;
    if (!QFileInfo::exists(m_paths.database))
        return last;
    last.exists = true;
    RobotStore store;
    if (!store.Open(m_paths.database, m_paths.password, false)) {
        last.ok = false;
        last.error = store.error();
        return last;
    }
    const qint64 rowid = store.LastRowid();
    if (rowid < 0) {
        last.ok = false;
        last.error = store.error();
        return last;
    }
    if (rowid == 0)
        return last; // an empty table
    RobotRow row;
    if (!store.Fetch(rowid, row)) {
        last.ok = false;
        last.error = store.error();
        return last;
    }
    last.day = row.DataDate;
    return last;
}

bool ProductLearningServices::CreateDatabase(QString *error)
{
    RobotStore store;
    if (store.Open(m_paths.database, m_paths.password, true))
        return true;
    if (error)
        *error = store.error();
    return false;
}

QCoro::Task<LearningServices::Saved> ProductLearningServices::Save(QList<RobotRow> rows)
{
    if (!m_robot) {
        Robot robot(m_paths);
        Saved saved;
        saved.ok = robot.Learn(rows, &saved.error);
        co_return saved;
    }
    // The robot answers on this thread once every search asked before has run. A robot
    // that goes away first drops the callback, which cancels the future: nothing saved.
    auto saved = std::make_shared<Saved>(Saved{false, u"the answer robot closed before saving"_s});
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    m_robot->Learn(std::move(rows), [promise, saved](bool ok, const QString &error) {
        *saved = Saved{ok, error};
        promise->finish();
    });
    co_await future;
    co_return *saved;
}

} // namespace kavro::aid
