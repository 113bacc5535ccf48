// The learning window opened from the typing-aid panel, driven with scripted services.
#include "aid/form1.h"
#include "aid/learning_form.h"
#include "aid/learning_run.h"
#include "browser/browser.h"
#include "support/http/run_task.h"
#include "support/http/test_server.h"
#include "web/settings.h"
#include "web/shell.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace kavro::aid;
using namespace Qt::StringLiterals;

namespace {

// Shared through shared_ptr by the test and every services object the launcher builds, so the
// counts outlive the window that made them.
struct Script {
    QString searchPage = u"<form>查询</form>"_s;
    // The number of days to learn. LastLearnedDay answers 2026-12-12 minus days, so 3 gives 12-09
    // and 0 means learning is up to date.
    int days = 3;
    int saves = 0;
    QList<RobotRow> saved;
    std::function<void(const QString &body)> onContacts;
    QStringList boxes;
};

class ScriptedServices final : public LearningServices {
public:
    explicit ScriptedServices(std::shared_ptr<Script> s) : m_s(std::move(s)) {}
    // A copy: co_return moves from what it is given.
    QCoro::Task<QString> Get(QString) override { co_return QString(m_s->searchPage); }
    QCoro::Task<QString> Post(QString address, QString body) override
    {
        if (address.endsWith(u"contact_user_list.htm"_s)) {
            if (m_s->onContacts)
                m_s->onContacts(body);
            // Every list has one buyer, and every chat has one buyer line and one reply, so each
            // day gives one row: three days give three rows.
            co_return u"<body leftmargin=\"0\"><td style=\"cursor:hand\"><span class=\"style4\">店铺</span>"
                      "<tr style=\"cursor:pointer\" id=\"cntaobao买家A\"  ><span>A</span></tr></body>"_s;
        }
        co_return u"<td class=\"name\">买家A：（1）在吗</td><td class=\"name\">店铺：（2）在的</td>▲日期："_s;
    }
    QDateTime Now() override { return QDateTime(QDate(2026, 12, 13), QTime(9, 0, 0)); }
    QString NewRowId() override { return u"1"_s; }
    LastDay LastLearnedDay() override
    {
        // With days at 10 this is 12-02, and the run reads 12-03 through 12-12.
        return {true, true, QDate(2026, 12, 12).addDays(-m_s->days).toString(u"yyyy-MM-dd"_s), {}};
    }
    bool CreateDatabase(QString *) override { return true; }
    QCoro::Task<Saved> Save(QList<RobotRow> rows) override
    {
        ++m_s->saves;
        m_s->saved = rows;
        co_return Saved{true, {}};
    }

private:
    std::shared_ptr<Script> m_s;
};

// Settings whose service hosts refuse at once, so the window's browser reaches nothing
// outside; the program folder is a temporary one.
class ScopedSettings {
public:
    ScopedSettings()
    {
        // The old value is kept so it can be put back; a null value means the variable was unset.
        m_old = qgetenv("KAVRO_INI");
        const QString ini = m_dir.filePath(u"Kavro.ini"_s);
        QFile file(ini);
        if (file.open(QIODevice::WriteOnly))
            file.write("ProgramFolder=" + m_dir.path().toUtf8()
                       + "\nLoginHost=127.0.0.1:9\nTradeHost=127.0.0.1:9\nEServiceHost=127.0.0.1:9\n"
                       "RobotHelpPage=http://help.example.com/Shuruhelp.html?Robot\n");
        file.close();
        qputenv("KAVRO_INI", QFile::encodeName(ini));
        // Settings are read again so they come from the new file.
        kavro::web::reloadSettings();
    }
    ~ScopedSettings()
    {
        // Restores the environment as it was, then reloads so later tests see their own settings.
        if (m_old.isNull())
            qunsetenv("KAVRO_INI");
        else
            qputenv("KAVRO_INI", m_old);
        kavro::web::reloadSettings();
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
};

class LearningWindowTest : public testing::Test {
protected:
    // The launcher is a child of form1. setPrepare gives it a factory for the scripted services
    // and a hook run on each new window, which sends message boxes into script->boxes as "title:
    // text".
    void SetUp() override
    {
        form1.UserName = u"店铺"_s;
        launcher = form1.findChild<LearningLauncher *>();
        ASSERT_NE(launcher, nullptr);
        launcher->setPrepare([this] { return std::make_unique<ScriptedServices>(script); },
                             [this](Form3 &f) {
                                 f.setMessageHandler([this](const QString &text, const QString &title) {
                                     script->boxes.append(title + u": "_s + text);
                                 });
                             });
    }

    void TearDown() override
    {
        // A closed window goes at the next turn of the event loop; let it go before the
        // browser engine's profile does.
        EXPECT_TRUE(QTest::qWaitFor([this] { return launcher->form3() == nullptr; }, 5000));
    }

    // The seller has signed in as the main account: the panel shows the range.
    void signIn(Form3 &f)
    {
        // A completed trade page whose nick link names the main account makes the run probe the
        // service and bring the panel into view.
        kavro::test::runTask(f.run().DocumentComplete(
            u"http://trade.shop.com/x"_s, []() -> QCoro::Task<QString> { co_return u"target=_top>店铺</A>"_s; }));
    }

    // Members are built in declaration order and destroyed in reverse, so these settings are in
    // force before form1 is made and until after it is gone.
    ScopedSettings settings;
    std::shared_ptr<Script> script = std::make_shared<Script>();
    Form1 form1;
    LearningLauncher *launcher = nullptr;
};

TEST_F(LearningWindowTest, LearnButtonOpensOneWindowAndPausesTheWatchers)
{
    // Both watchers run before the click, so the pause can be seen.
    form1.Timer1().start();
    form1.Timer3().start();
    form1.learnButton()->click();
    QPointer<Form3> f = launcher->form3();
    ASSERT_TRUE(f);
    EXPECT_TRUE(launcher->ShifouXuexi());
    EXPECT_FALSE(form1.Timer1().isActive());
    EXPECT_FALSE(form1.Timer3().isActive());
    // A second click keeps the same window.
    form1.learnButton()->click();
    EXPECT_EQ(launcher->form3(), f.data());

    EXPECT_EQ(f->windowTitle(), u"Kavro智能学习"_s);
    EXPECT_EQ(f->width(), Form3::kPanelWidth);
    EXPECT_EQ(f->passwordBox()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f->statusText(), u"请登录您的店铺【主帐号】,如不想输入帐号密码可以在本地登录一个主帐号的旺旺。"_s);

    QList<QUrl> opened;
    // The shell opener is swapped for one that records URLs, then put back.
    const kavro::web::ShellOpener previous = kavro::web::setShellOpener([&](const QUrl &u) { opened.append(u); });
    f->helpButton()->click();
    kavro::web::setShellOpener(previous);
    EXPECT_EQ(opened, QList<QUrl>{QUrl(u"http://help.example.com/Shuruhelp.html?Robot"_s)});

    f->close();
    // The QPointer turns null when the closed window is deleted, which happens at a later turn of
    // the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.isNull(); }, 5000));
    EXPECT_FALSE(launcher->ShifouXuexi());
    // Closing the window restarts the watchers and clears the learning flag.
    EXPECT_TRUE(form1.Timer1().isActive());
    EXPECT_TRUE(form1.Timer3().isActive());
}

TEST_F(LearningWindowTest, TipsCloseAtOnceOrAfterTheCountdown)
{
    launcher->Open();
    Form3 *f = launcher->form3();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->tipsPanel()->isVisible());
    f->closeTips();
    EXPECT_FALSE(f->tipsPanel()->isVisible());
    // Once the tips close, the browser covers the panel with two pixels to spare on every side.
    EXPECT_EQ(f->browser()->geometry(), QRect(-2, -2, Form3::kPanelWidth + 4, Form3::kPanelHeight + 4));
    f->close();
}

TEST_F(LearningWindowTest, RunFromTheButtonShowsProgressAndSaves)
{
    launcher->Open();
    Form3 *f = launcher->form3();
    ASSERT_NE(f, nullptr);
    EXPECT_GE(f->learningPanel()->x(), Form3::kPanelWidth); // out of view before the probe
    signIn(*f);
    EXPECT_EQ(f->learningPanel()->geometry(), QRect(0, 0, Form3::kPanelWidth, Form3::kPanelHeight));
    EXPECT_EQ(f->line(1)->text(), u"上次学习到的时间是:2026-12-09"_s);
    EXPECT_EQ(f->passwordBox()->palette().color(QPalette::Base), QColor(Qt::white));

    f->learnButton()->click();
    // If no save happens in time, the boxes shown so far are printed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return script->saves == 1; }, 5000)) << script->boxes.join(u'|').toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->learnButton()->isEnabled(); }, 5000));
    // Three days at one row a day.
    EXPECT_EQ(script->saved.size(), 3);
    EXPECT_EQ(f->progressBar()->value(), 3);
    EXPECT_EQ(f->progressBar()->maximum(), 3);
    EXPECT_EQ(f->line(3)->text(), u"正在学习 2026-12-12 当天的内容"_s);
    EXPECT_EQ(f->line(4)->text(), u"学习时长 0 分钟"_s);
    for (int n = 1; n <= 4; ++n) // texts from the chat-record pages never render as markup
        EXPECT_EQ(f->line(n)->textFormat(), Qt::PlainText) << n;
    EXPECT_EQ(f->statusText(), u"正在保存 4/4"_s);
    EXPECT_TRUE(script->boxes.value(0).startsWith(u"没有内容: 本次总共学习3条短语"_s)) << script->boxes.value(0).toStdString();
    f->close();
}

TEST_F(LearningWindowTest, ViewingPasswordAskedTurnsTheBoxRed)
{
    // Any search page holding the prompt text is taken as asking for a viewing password.
    script->searchPage = u"输入您的查看密码"_s;
    launcher->Open();
    Form3 *f = launcher->form3();
    ASSERT_NE(f, nullptr);
    signIn(*f);
    // The base colour is pure red.
    EXPECT_EQ(f->passwordBox()->palette().color(QPalette::Base), QColor(0xff, 0, 0));
    EXPECT_EQ(f->statusText(), u"【密码存在】,配置好学习的设置点击自动学习即可。"_s);
    f->close();
}

TEST_F(LearningWindowTest, UpToDateDisablesLearning)
{
    // The last learned day becomes 12-12, which is yesterday, so nothing is left to learn.
    script->days = 0;
    launcher->Open();
    Form3 *f = launcher->form3();
    ASSERT_NE(f, nullptr);
    signIn(*f);
    EXPECT_FALSE(f->learnButton()->isEnabled());
    EXPECT_TRUE(f->note()->isVisibleTo(f));
    EXPECT_EQ(f->note()->text(), u"学习的内容已经是最新的了,明天再来学习吧。"_s);
    f->close();
}

TEST_F(LearningWindowTest, ClosingDuringTheRunSavesNothingAndResumesTheWatchers)
{
    form1.Timer1().start();
    script->days = 10;
    launcher->Open();
    QPointer<Form3> f = launcher->form3();
    ASSERT_TRUE(f);
    signIn(*f);
    // With days at 10, the third day is 12-05. The window closes while that list is being asked
    // for, and f is checked because the window may already be gone.
    script->onContacts = [f](const QString &body) {
        if (body.contains(u"queryDate=2026-12-05"_s) && f)
            f->close(); // day 3 of 10
    };
    f->learnButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.isNull(); }, 5000));
    // A short wait lets any step still queued after the close run before the counts are read.
    QTest::qWait(50);
    EXPECT_EQ(script->saves, 0);
    EXPECT_TRUE(script->boxes.isEmpty());
    EXPECT_TRUE(form1.Timer1().isActive());
    EXPECT_FALSE(launcher->ShifouXuexi());
}

// The landing page after the sign-in, read back from the real browser engine, which
// writes the nick link as target="_top">…</a>. The page's path holds "com" so that its
// address has a host prefix other than the (empty) one of the loopback sign-in host.
struct LandingCase {
    const char *name;
    QByteArray page;
    bool subAccount;
};

void PrintTo(const LandingCase &c, std::ostream *os)
{
    *os << c.name;
}

class LearningLandingTest : public LearningWindowTest, public testing::WithParamInterface<LandingCase> {};

TEST_P(LearningLandingTest, TellsTheAccountFromTheEnginesMarkup)
{
    kavro::test::TestServer server;
    ASSERT_TRUE(server.start());
    // Served as UTF-8 so the engine reads the nick bytes as the test wrote them.
    server.setReply("/com/landing",
                    kavro::test::Reply(200, GetParam().page, {{"Content-Type", "text/html; charset=utf-8"}}));
    launcher->Open();
    Form3 *f = launcher->form3();
    ASSERT_NE(f, nullptr);
    f->closeTips();
    f->browser()->open(server.url(u"/com/landing"_s));
    if (GetParam().subAccount) {
        // A real engine load, hence the longer wait.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !script->boxes.isEmpty(); }, 15000));
        EXPECT_EQ(script->boxes, QStringList{u"错误: 后台聊天记录的学习功能只支持主帐号的登录,请重新登录。"_s});
        EXPECT_GE(f->learningPanel()->x(), Form3::kPanelWidth);
        // back over the panel for the next sign-in
        EXPECT_EQ(f->browser()->geometry(), QRect(-2, -2, Form3::kPanelWidth + 4, Form3::kPanelHeight + 4));
    } else {
        ASSERT_TRUE(QTest::qWaitFor([&] { return f->learningPanel()->x() == 0; }, 15000));
        EXPECT_EQ(f->run().mainNick(), u"店铺"_s);
        EXPECT_TRUE(script->boxes.isEmpty());
        // Off the sign-in host the browser goes out of sight.
        EXPECT_EQ(f->browser()->x(), kavro::browser::Browser::kOutOfSightLeft);
    }
    f->close();
}

INSTANTIATE_TEST_SUITE_P(Pages, LearningLandingTest, testing::Values(
    LandingCase{"main account", "<html><body><A href=/my target=_top>\xe5\xba\x97\xe9\x93\xba</A></body></html>", false},
    LandingCase{"sub-account",
                "<html><body><A href=/my target=_top>\xe5\xba\x97\xe9\x93\xba:1</A></body></html>", true}));

} // namespace
