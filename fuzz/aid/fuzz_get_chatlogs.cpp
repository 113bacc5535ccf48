// A whole learning run over the chat-record service, the way the learning window drives
// it: the input's parts are the service's replies in the order the run asks for them
// (the landing page's HTML after the sign-in, the search page of the probe, the search
// page again, the password answer, then per day the contacts and per contact the
// conversation that getChatlogs reads). Each reply is decoded as the HTTP helpers do; a
// missing part is a failed request. The learned pairs reach the save step.
#include "aid/learning_run.h"
#include "orders/fuzz_inputs.h"
#include "sim/web/sim_hosts.h"

#include <QCoro/QCoroTask>

#include <cstdlib>

using namespace kavro;
using namespace kavro::aid;

namespace {

constexpr qsizetype kMaxReplies = 24;

struct Replies {
    QList<QString> parts;
    qsizetype next = 0;
    QString take() { return next < parts.size() ? parts.at(next++) : QString(); }
};

class QuietView final : public LearningView {
public:
    void setStatus(const QString &) override {}
    void setLine(int, const QString &) override {}
    void setNote(const QString &) override {}
    void setProgress(int, int) override {}
    void setLearnEnabled(bool) override {}
    void setPasswordRed(bool) override {}
    QString password() const override { return QStringLiteral("qh&=%8年"); }
    void message(const QString &, const QString &) override {}
    void fillSignInForm(const QString &) override {}
    void openInBrowser(const QString &) override {}
    void placeBrowserOverPanel() override {}
    void showLearningPanel() override {}
    void unload() override {}
};

class ReplyServices final : public LearningServices {
public:
    ReplyServices(Replies *replies, QList<RobotRow> *saved) : m_replies(replies), m_saved(saved) {}
    QCoro::Task<QString> Get(QString) override { co_return m_replies->take(); }
    QCoro::Task<QString> Post(QString, QString) override { co_return m_replies->take(); }
    QDateTime Now() override { return QDateTime(QDate(2026, 12, 13), QTime(9, 0, 0)); }
    QString NewRowId() override { return QString::number(++m_id); }
    LastDay LastLearnedDay() override
    {
        LastDay last;
        last.exists = true;
        last.day = QStringLiteral("2026-12-10"); // two days to learn
        return last;
    }
    bool CreateDatabase(QString *) override { return true; }
    QCoro::Task<Saved> Save(QList<RobotRow> rows) override
    {
        *m_saved = std::move(rows);
        co_return Saved{true, {}};
    }

private:
    Replies *m_replies;
    QList<RobotRow> *m_saved;
    int m_id = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const simweb::SimHosts hosts = simweb::SimHosts::standard();
    Replies replies{fuzz::DecodedParts(data, size, kMaxReplies)};
    QList<RobotRow> saved;
    QuietView view;
    auto run = std::make_shared<LearningRun>(&view, std::make_unique<ReplyServices>(&replies, &saved),
                                             LearningHosts{hosts.login, hosts.trade, hosts.eService},
                                             QStringLiteral("青禾文具小铺"));
    QCoro::waitFor(run->DocumentComplete(u"http://" + hosts.trade + u"/trade/itemlist/list_sold_items.htm",
                                         [&replies]() -> QCoro::Task<QString> { co_return replies.take(); }));
    QCoro::waitFor(run->Run());
    if (run->running())
        std::abort(); // every reply is there at once: the run has ended
    for (const RobotRow &row : saved) {
        if (row.DataDate != u"2026-12-11" && row.DataDate != u"2026-12-12")
            std::abort(); // learned on a day the run did not read
    }
    return 0;
}
