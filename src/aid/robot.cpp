/*
 * Runs the answer robot against the encrypted learned-answer store. Search loads the dictionary,
 * cuts the question into words, and brings the in-memory index up to the table with Sync. It then
 * ranks the index's candidates and fetches the best kRobotRows rows by rowid. Learn appends rows
 * and syncs, and Prepare does the loading ahead of the first question. RobotRunner runs all of
 * these in turn on a one-thread pool and posts results back to its own thread.
 */
#include "robot.h"

#include "aid/suggestion_rows.h"

#include <QFileInfo>

namespace kavro::aid {

using namespace Qt::StringLiterals;

Robot::Robot(RobotPaths paths)
    : m_paths(std::move(paths))
{
}

// Opening is skipped while a connection is open, so the key is derived once per connection; only
// Learn passes create as true, so searches never make the file.
bool Robot::openStore(bool create, QString *error)
{
    if (m_store.isOpen())
        return true;
    if (m_store.Open(m_paths.database, m_paths.password, create))
        return true;
    if (error)
        *error = m_store.error();
    return false;
}

bool Robot::Sync(const std::atomic<bool> *cancel)
{
    if (!m_store.isOpen() || !m_dictionary)
        return false;
    // -1 marks a failed max(rowid) query; 0 is an empty table and equals a fresh index's
    // lastRowid, so nothing is read.
    const qint64 last = m_store.LastRowid();
    if (last < 0)
        return false;
    // A new dictionary, or a table that lost rows (another file put in its place): afresh.
    if (!m_index || m_index->dictionary() != m_dictionary || last < m_index->lastRowid())
        m_index = std::make_unique<RobotIndex>(m_dictionary);
    // Rows are only appended, so an equal highest rowid means nothing new; with the index at 120
    // and the table at 125, only rows with rowid above 120 are read.
    if (last == m_index->lastRowid())
        return true;
    RobotIndex &index = *m_index;
    bool cancelled = false;
    const bool ok = m_store.ReadAfter(index.lastRowid(), [&](qint64 rowid, const QString &askMsg) {
        // Once cancelled, the remaining rows still come through ReadAfter but are skipped.
        if (cancelled || (cancel && cancel->load(std::memory_order_relaxed))) {
            cancelled = true;
            return;
        }
        index.Add(rowid, askMsg);
    });
    if (!ok || cancelled) {
        m_index.reset(); // half an index would miss rows: build it again next time
        return false;
    }
    return true;
}

RobotResult Robot::Search(const QString &question)
{
    RobotResult result;
    // A deleted file drops the connection and the index, so a file made later is opened and
    // indexed from scratch.
    if (!QFileInfo::exists(m_paths.database)) {
        m_store.Close();
        m_index.reset();
        result.outcome = RobotOutcome::NoDatabase;
        return result;
    }
    QString error;
    // Fetched on every search; when a different dictionary comes back, Sync sees the mismatch with
    // the index's own and rebuilds it.
    m_dictionary = WordDictionary::Shared(m_paths.dictionary, &error);
    if (!m_dictionary) {
        result.outcome = RobotOutcome::NoDictionary;
        result.error = error;
        return result;
    }
    result.words = CutWords(*m_dictionary, question);
    if (result.words.isEmpty()) {
        result.outcome = RobotOutcome::NoMatch;
        return result;
    }
    // Every database failure clears rows already fetched, so a DatabaseError result carries no
    // partial answers.
    auto databaseError = [&](const QString &why) {
        result.outcome = RobotOutcome::DatabaseError;
        result.error = why;
        result.rows.clear();
        return result;
    };
    if (!openStore(false, &error))
        return databaseError(error);
    if (!Sync(m_cancel)) {
        const QString why = m_store.error();
        m_store.Close(); // the next search opens it afresh
        return databaseError(why);
    }

    std::vector<RobotCandidate> candidates = m_index->Candidates(result.words);
    result.candidates = qsizetype(candidates.size());
    if (candidates.empty()) {
        result.outcome = RobotOutcome::NoMatch;
        return result;
    }
    // Only the first kRobotRows positions get ordered; with 30 candidates 8 rows are fetched, with
    // 5 candidates 5.
    RobotQuickSortTop(candidates, kRobotRows);
    const size_t shown = std::min(candidates.size(), size_t(kRobotRows));
    for (size_t k = 0; k < shown; ++k) {
        RobotRow row;
        if (!m_store.Fetch(m_index->rowid(candidates[k].entry), row)) {
            const QString why = m_store.error();
            m_store.Close();
            return databaseError(why);
        }
        row.score = candidates[k].score;
        result.rows.append(row);
    }
    result.outcome = RobotOutcome::Answers;
    return result;
}

bool Robot::Learn(const QList<RobotRow> &rows, QString *error)
{
    if (!openStore(true, error))
        return false;
    if (!m_store.Append(rows)) {
        if (error)
            *error = m_store.error();
        return false;
    }
    if (!m_dictionary)
        m_dictionary = WordDictionary::Shared(m_paths.dictionary);
    // The index follows now, so the next question finds the new pairs without a pause;
    // without a dictionary there is nothing to index yet.
    if (m_dictionary)
        Sync(m_cancel);
    return true;
}

void Robot::Prepare()
{
    if (!QFileInfo::exists(m_paths.database))
        return;
    m_dictionary = WordDictionary::Shared(m_paths.dictionary);
    if (m_dictionary && openStore(false, nullptr))
        Sync(m_cancel);
}

void ShowRobotResult(SuggestionRows &rows, const RobotResult &result)
{
    rows.HideAll();
    rows.HideTip();
    switch (result.outcome) {
    case RobotOutcome::Answers: {
        const QString keyword = result.words.join(u'%');
        // MsghotMax is incremented before each Fill, so starting at -1 it ends at the last row's
        // index, 7 for eight rows.
        rows.MsghotMax = -1;
        for (const RobotRow &r : result.rows)
            rows.Fill(++rows.MsghotMax, true, r.AskMsg, r.ReplyMsg, keyword);
        rows.MsghotKeyIndex = -1;
        return;
    }
    case RobotOutcome::NoDatabase:
        rows.ShowTip(QString::fromUtf16(kNoRobotDataTip));
        return;
    case RobotOutcome::NoMatch:
        rows.ShowTip(QString::fromUtf16(kNoRobotMatchTip));
        break;
    case RobotOutcome::NoDictionary:
        rows.ShowTip(QString::fromUtf16(kNoDictionaryTip));
        break;
    case RobotOutcome::DatabaseError:
        rows.ShowTip(QString::fromUtf16(kRobotDataErrorTip));
        break;
    }
    rows.MsghotKeyIndex = -1;
}

RobotRunner::RobotRunner(RobotPaths paths, QObject *parent)
    : QObject(parent)
    , m_robot(std::make_unique<Robot>(std::move(paths)))
{
    // One worker: searches and learning reach the robot one after the other.
    m_pool.setMaxThreadCount(1);
    m_pool.setExpiryTimeout(-1);
    // The robot reads m_closing during index builds, so the destructor can cut a long Sync short.
    m_robot->setCancel(&m_closing);
}

void RobotRunner::Prepare()
{
    m_pool.start([this] {
        if (!m_closing)
            m_robot->Prepare();
    });
}

RobotRunner::~RobotRunner()
{
    // Closing and the new generation make tasks that still start return at once, clear drops those
    // not yet started, and waitForDone lets a running one finish before m_robot goes.
    m_closing = true;
    ++m_generation;
    m_pool.clear();
    m_pool.waitForDone();
}

void RobotRunner::Ask(const QString &question)
{
    // The generation is checked twice, at start and on delivery, since a newer question or Cancel
    // can arrive in between.
    const quint64 generation = ++m_generation;
    m_pool.start([this, generation, question] {
        if (generation != m_generation || m_closing)
            return; // a newer question came while this one waited
        RobotResult result = m_robot->Search(question);
        QMetaObject::invokeMethod(
            this,
            // Posted to this object: a runner deleted meanwhile drops it (its destructor
            // waits for the worker first).
            [this, generation, result = std::move(result)] {
                if (generation == m_generation)
                    Q_EMIT answered(result);
            },
            Qt::QueuedConnection);
    });
}

void RobotRunner::Learn(QList<RobotRow> rows, std::function<void(bool, const QString &)> done)
{
    // Learn tasks check no generation, so Cancel and newer questions never drop them; done is
    // posted back to the runner's thread.
    m_pool.start([this, rows = std::move(rows), done = std::move(done)] {
        QString error;
        const bool ok = m_robot->Learn(rows, &error);
        QMetaObject::invokeMethod(
            this,
            [done, ok, error] {
                if (done)
                    done(ok, error);
            },
            Qt::QueuedConnection);
    });
}

} // namespace kavro::aid
