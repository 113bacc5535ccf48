// From the shop's online chat records to a robot answer in the IM client: the learning run
// signs in to the substitute marketplace, probes the chat-record service, is refused with a
// wrong viewing password and learns the three days since its last run with the right one,
// saving through the panel's own robot into the account's RobotData.db; then a buyer asks
// the typing-aid panel on the substitute IM client a question that only those days answer.
#include "learned_pairs.h"
#include "market_fixture.h"
#include "recording_learning_view.h"

#include "aid/form1.h"
#include "aid/print.h"
#include "aid/learning_run.h"
#include "aid/learning_services.h"
#include "aid/robot.h"
#include "aid/robot_store.h"
#include "aid/win8button.h"
#include "platform/virtual_keys.h"
#include "sim/web/chat_records.h"
#include "support/http/run_task.h"
#include "support/sim/sim_world.h"
#include "web/encoders.h"
#include "web/settings.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

using namespace kavro;
using namespace kavro::simweb;
using namespace kavro::simweb::test;
using namespace Qt::StringLiterals;

namespace {

// The buyer's question, and the shop's answer that the learned days hold for it.
const QString kQuestion = u"这款笔记本多少钱？"_s;
const QString kLearnedAsk = u"这款笔记本多少钱"_s;
const QString kLearnedAnswer = u"12元一本"_s;
const QString kBuyer = u"陈静怡"_s;

using RecordingView = RecordingLearningView;
using Message = LearningMessage;

class LearningRobotFlow : public MarketTest {
protected:
    void SetUp() override
    {
        MarketTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // The marketplace's host settings plus a program folder of this test's own, with
        // the built word dictionary in it.
        m_oldIni = qgetenv("KAVRO_INI");
        const QString ini = dir.filePath(u"Kavro.ini"_s);
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (const auto &[key, value] : market().hosts().settings())
            file.write((key + u'=' + value + u'\n').toUtf8());
        file.write((u"ProgramFolder="_s + programFolder() + u'\n').toUtf8());
        file.close();
        qputenv("KAVRO_INI", QFile::encodeName(ini));
        web::reloadSettings();
        ASSERT_EQ(web::programFolder(), programFolder());
        ASSERT_TRUE(QDir(programFolder()).mkpath(u"Library"_s));
        ASSERT_TRUE(QDir(programFolder()).mkpath(owner()));
        ASSERT_TRUE(QFile::copy(QStringLiteral(KAVRO_WORD_DB), programFolder() + u"/Library/Word.db"_s));

        // The IM client with the shop owner signed in and a buyer's chat open.
        world = std::make_unique<testsupport::SimWorld>();
        client().signIn(owner());
        client().openWorkbench(owner());
        client().addChat(owner(), kBuyer);
        client().showChat(owner(), kBuyer);
        client().activateWorkbench(owner());
    }
    void TearDown() override
    {
        form.reset(); // the robot closes its database before the folder goes
        world.reset();
        qputenv("KAVRO_INI", m_oldIni);
        web::reloadSettings();
        MarketTest::TearDown();
    }

    static QString owner() { return marketOwner().name; }
    static QString eService() { return market().hosts().eService; }
    QString programFolder() const { return dir.filePath(u"program"_s); }
    QString databasePath() const { return aid::RobotStore::FilePath(programFolder(), owner()); }
    sim::ImClient &client() { return world->client; }

    // The account's learned pairs so far, in table order.
    QList<aid::RobotRow> storedRows() const
    {
        aid::RobotStore store;
        QList<aid::RobotRow> rows;
        if (!store.Open(databasePath(), web::setting(web::keys::RobotDataPassword), false)) {
            ADD_FAILURE() << store.error().toStdString();
            return rows;
        }
        const qint64 last = store.LastRowid();
        for (qint64 rowid = 1; rowid <= last; ++rowid) {
            aid::RobotRow row;
            EXPECT_TRUE(store.Fetch(rowid, row));
            rows.append(row);
        }
        return rows;
    }

    // The panel on the owner's chat workbench; the test runs its ticks.
    void showPanel()
    {
        form = std::make_unique<aid::Form1>();
        form->Start(client().workbench(owner()), owner());
        form->Timer1().stop();
        form->Timer3().stop();
        form->setMonotonicClock([this] { return nowMs; });
        form->show();
    }
    // The buyer writes; one watch tick, then the robot's answer.
    bool buyerAsks(const QString &text)
    {
        client().postBuyerMessage(owner(), kBuyer, text);
        QSignalSpy answered(form->robot(), &aid::RobotRunner::answered);
        form->Timer1Tick();
        return answered.wait(10000);
    }
    // Robot rows on show, top down: (learned question, answer).
    QList<std::pair<QString, QString>> shownRows() const
    {
        QList<std::pair<QString, QString>> out;
        for (int i = 0; i < aid::SuggestionRows::kCount; ++i) {
            const aid::win8button *row = form->keyList(i);
            if (!row->isHidden()) {
                EXPECT_TRUE(row->ShowMode()) << i; // a robot row, not a phrase row
                out.append({row->TagCaption(), row->Caption()});
            }
        }
        return out;
    }

    // The run as the learning window starts it for the panel's account.
    void startRun()
    {
        run = std::make_shared<aid::LearningRun>(
            &view,
            std::make_unique<aid::ProductLearningServices>(
                aid::RobotPaths{databasePath(), programFolder() + u"/Library/Word.db"_s,
                                web::setting(web::keys::RobotDataPassword)},
                form->robot()),
            aid::LearningHosts{market().hosts().login, market().hosts().trade, eService()}, owner());
        run->Load();
    }
    // The browser opens the address the run last asked for and the page completes.
    QString browseLastOpened()
    {
        const QString html = get(view.opened.last());
        complete(html);
        return html;
    }
    // The seller fills the sign-in form on the page the browser shows.
    void signInOn(const QString &formPage, const Account &account)
    {
        const QRegularExpression hidden(uR"re(name="redirectURL" value="([^"]*)")re"_s);
        const QString back = hidden.match(formPage).captured(1).replace(u"&amp;"_s, u"&"_s);
        ASSERT_FALSE(back.isEmpty());
        const QString body = u"TPL_username="_s + web::FormEncodeGbk(account.name) + u"&TPL_password="_s
            + web::FormEncodeGbk(account.password) + u"&redirectURL="_s + web::FormEncodeGbk(back);
        complete(post(u"http://"_s + market().hosts().login + u"/member/login.jhtml"_s, body));
    }
    void complete(const QString &html)
    {
        const QList<SeenRequest> seen = market().requests();
        ASSERT_FALSE(seen.isEmpty());
        const QString address = u"http://"_s + seen.last().host + seen.last().path;
        kavro::test::runTask(run->DocumentComplete(address, [html]() -> QCoro::Task<QString> { co_return html; }));
    }
    static int pairsOfLastThreeDays() { return PairsOfLastThreeDays(market().data()); }

    QTemporaryDir dir;
    std::unique_ptr<testsupport::SimWorld> world;
    std::unique_ptr<aid::Form1> form;
    RecordingView view;
    std::shared_ptr<aid::LearningRun> run;
    qint64 nowMs = 0;

private:
    QByteArray m_oldIni;
};

} // namespace

TEST_F(LearningRobotFlow, LearnedFromChatRecordsThenProposedToTheBuyer)
{
    // Learned before up to four days back, with a pair that has nothing to do with the
    // question: the run learns the three days since.
    const QDate today = QDate::currentDate();
    const QString lastDay = today.addDays(-4).toString(u"yyyy-MM-dd"_s);
    {
        aid::RobotStore store;
        ASSERT_TRUE(store.Open(databasePath(), web::setting(web::keys::RobotDataPassword), true));
        ASSERT_TRUE(store.Append({aid::RobotRow{u"1"_s, lastDay, u"王小明"_s, u"在吗有货吗"_s,
                                                owner() + u":小美"_s, u"有的，亲"_s, 0}}));
    }
    showPanel();

    // Before learning, the buyer's question finds nothing.
    ASSERT_TRUE(buyerAsks(kQuestion));
    EXPECT_TRUE(shownRows().isEmpty());
    EXPECT_EQ(form->TipLab()->text(), QString::fromUtf16(aid::kNoRobotMatchTip));

    // Sign-in and probe: the records are behind a viewing password.
    startRun();
    const QString signInPage = browseLastOpened();
    EXPECT_FALSE(view.panelShown);
    signInOn(signInPage, marketOwner());
    EXPECT_EQ(run->mainNick(), market().data().shops[kMarketShop].nick);
    EXPECT_TRUE(view.panelShown);
    EXPECT_TRUE(view.passwordRed);
    EXPECT_EQ(view.opened.last(), aid::ChatSearchAddress(eService(), run->mainNick()));
    ASSERT_TRUE(run->range().has_value());
    EXPECT_EQ(run->range()->days, 3);
    EXPECT_TRUE(view.messages.isEmpty());

    // A wrong password: told so, nothing learned.
    view.typed = u"qinghe"_s;
    kavro::test::runTask(run->Run());
    ASSERT_EQ(view.messages.size(), 1);
    EXPECT_EQ(view.messages[0].title, u"密码错误"_s);
    EXPECT_EQ(storedRows().size(), 1);

    // The right one: three days learned and saved.
    view.typed = market().data().shops[kMarketShop].chatPassword;
    kavro::test::runTask(run->Run());
    ASSERT_EQ(view.messages.size(), 2);
    const int expected = pairsOfLastThreeDays();
    ASSERT_GT(expected, 0);
    EXPECT_EQ(view.messages[1].text,
              u"本次总共学习"_s + QString::number(expected)
                  + u"条短语 ,明天记得继续来学习哦！\r\n关闭学习界面开始体验机器人接单吧。"_s);
    EXPECT_EQ(view.progress, std::make_pair(3, 3));
    const QList<aid::RobotRow> stored = storedRows();
    ASSERT_EQ(stored.size(), 1 + expected);
    QSet<QString> days;
    int answers = 0;
    for (qsizetype k = 1; k < stored.size(); ++k) {
        days.insert(stored[k].DataDate);
        if (stored[k].AskMsg == kLearnedAsk) {
            ++answers;
            EXPECT_EQ(stored[k].ReplyMsg, kLearnedAnswer);
        }
    }
    EXPECT_EQ(days, (QSet<QString>{today.addDays(-3).toString(u"yyyy-MM-dd"_s), today.addDays(-2).toString(u"yyyy-MM-dd"_s),
                                   today.addDays(-1).toString(u"yyyy-MM-dd"_s)}));
    EXPECT_EQ(answers, 1);
    // The run is up to date now.
    EXPECT_TRUE(run->LoadMdbData());
    EXPECT_TRUE(run->range()->upToDate);

    // The buyer asks again: the panel, still open, proposes the learned answer, the learned
    // question beside it.
    ASSERT_TRUE(buyerAsks(u"那"_s + kQuestion));
    EXPECT_EQ(shownRows(), (QList<std::pair<QString, QString>>{{kLearnedAsk, kLearnedAnswer}}));
    EXPECT_TRUE(form->TipLab()->isHidden());

    // Tab on the empty input box takes it.
    ASSERT_TRUE(client().inputText(owner()).isEmpty());
    client().activateWorkbench(owner());
    nowMs += 1000;
    client().pressKey(platform::vk::Tab);
    form->Timer3Tick();
    client().releaseKey(platform::vk::Tab);
    EXPECT_EQ(client().inputText(owner()), kLearnedAnswer);
}
