#pragma once
// The answer robot: the buyer's last message cut into dictionary words, the learned pairs
// whose question holds any of them, scored and ordered, the best eight shown as robot rows.
// The learned-answer database stays open while the module is loaded (opening it derives the
// key, which takes tens of milliseconds) and the search uses its own index of the table.
#include "aid/robot_index.h"
#include "aid/robot_store.h"
#include "aid/word_dictionary.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>

namespace kavro::aid {

class SuggestionRows;

enum class RobotOutcome {
    Answers,       // rows to show
    NoDatabase,    // nothing learned yet
    NoMatch,       // no dictionary word in the question, or no learned question holds one
    NoDictionary,  // the word dictionary is missing or damaged
    DatabaseError, // the learned answers cannot be read
};

struct RobotResult {
    RobotOutcome outcome = RobotOutcome::NoMatch;
    QStringList words;    // the question's words, in question order
    QList<RobotRow> rows; // at most eight, best first
    qsizetype candidates = 0; // learned pairs whose question holds a word
    QString error;        // for DatabaseError and NoDictionary; never shown with the password
};

inline constexpr int kRobotRows = 8;

inline constexpr char16_t kNoRobotDataTip[] =
    u"没有自动回复数据,通过左侧的【智能学习】来学习您更多的历史聊天记录";
inline constexpr char16_t kNoRobotMatchTip[] =
    u"没有搜索到和询问内容匹配的数据,通过左侧的【智能学习】来学习您更多的历史聊天记录";
inline constexpr char16_t kNoDictionaryTip[] = u"词库文件缺失或已损坏,无法为询问内容查找自动回复";
inline constexpr char16_t kRobotDataErrorTip[] = u"读取自动回复数据时出错,请稍后再试";

struct RobotPaths {
    QString database;   // the account's RobotData.db
    QString dictionary; // Library/Word.db of the program folder
    QString password;   // RobotDataPassword
};

// The search itself, used by one thread at a time.
class Robot {
public:
    explicit Robot(RobotPaths paths);

    RobotResult Search(const QString &question);
    // Appends learned pairs in one transaction, creating the database when it is missing;
    // the index follows at once. False with error set when nothing was written.
    bool Learn(const QList<RobotRow> &rows, QString *error = nullptr);

    // Brings the index up to the table (rows appended through any connection); false on a
    // database error. Stops early, returning false, when cancel becomes true.
    bool Sync(const std::atomic<bool> *cancel = nullptr);

    // Loads the dictionary, opens the database and builds the index ahead of the first
    // question, when there is a database.
    void Prepare();
    // Long index builds stop when this becomes true.
    void setCancel(const std::atomic<bool> *cancel) { m_cancel = cancel; }

    const RobotPaths &paths() const { return m_paths; }
    const RobotIndex *index() const { return m_index.get(); }

private:
    bool openStore(bool create, QString *error);

    RobotPaths m_paths;
    RobotStore m_store;
    std::shared_ptr<const WordDictionary> m_dictionary;
    std::unique_ptr<RobotIndex> m_index;
    const std::atomic<bool> *m_cancel = nullptr;
};

// Shows a search's result: robot rows, or hidden rows and the tip.
void ShowRobotResult(SuggestionRows &rows, const RobotResult &result);

// Runs the robot on a worker thread. A newer question supersedes the one before: only the
// newest question's result is delivered, so the rows shown are always its answers.
class RobotRunner : public QObject {
    Q_OBJECT
public:
    explicit RobotRunner(RobotPaths paths, QObject *parent = nullptr);
    ~RobotRunner() override;

    // Opens the database and builds the index in the background.
    void Prepare();
    void Ask(const QString &question);
    // Drops the result of every question asked so far (the panel moved on).
    void Cancel() { ++m_generation; }
    // Appends learned pairs after every search asked before; done runs on this thread.
    void Learn(QList<RobotRow> rows, std::function<void(bool ok, const QString &error)> done);
    // Waits until the worker has nothing left (tests, unloading).
    void WaitForDone() { m_pool.waitForDone(); }

Q_SIGNALS:
    void answered(const kavro::aid::RobotResult &result);

private:
    std::unique_ptr<Robot> m_robot;
    QThreadPool m_pool;
    std::atomic<quint64> m_generation{0};
    std::atomic<bool> m_closing{false};
};

} // namespace kavro::aid
