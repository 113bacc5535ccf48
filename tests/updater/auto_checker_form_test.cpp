/*
 * Tests the update checker window: where it is placed on screen, and what AutoCheckerForm does for
 * a silent service, a list with a bad signature and a signed list that asks for the updater. The
 * fixture shortens the check timings and puts message boxes into test mode, so their calls are
 * recorded rather than shown. It feeds the form a fixed list and a program runner that only
 * records command lines.
 */
#include "updater/auto_checker_form.h"

#include "controls/message_box.h"
#include "updater/checker_geometry.h"
#include "updater/progress_strip.h"
#include "updater/update_list.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace kavro::updater;
using kavro::controls::MessageBox;
using namespace Qt::StringLiterals;

namespace {

TEST(CheckerGeometry, SitsAtTheRightEdgeJustAboveABottomTaskBar)
{
    const QSize size(320, 80);
    struct Case {
        const char *name;
        QRect screen;
        QRect workArea;
        QPoint topLeft;
    };
    // x is always the screen's right edge minus the width, for example 1920 - 320 = 1600. y sits
    // one pixel above the bottom task bar, for example 1080 - 80 - 40 - 1 = 959. A bar at the top
    // or at the right changes neither coordinate, and the second screen keeps its own 1920 offset.
    const Case cases[] = {
        {"task bar at the bottom", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, {1600, 1080 - 80 - 40 - 1}},
        {"no task bar", {0, 0, 1280, 800}, {0, 0, 1280, 800}, {960, 800 - 80 - 1}},
        {"task bar at the top", {0, 0, 1920, 1080}, {0, 40, 1920, 1040}, {1600, 1080 - 80 - 1}},
        {"task bar at the right", {0, 0, 1920, 1080}, {0, 0, 1860, 1080}, {1600, 1080 - 80 - 1}},
        {"second screen", {1920, 0, 1280, 1024}, {1920, 0, 1280, 984}, {1920 + 960, 1024 - 80 - 40 - 1}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CheckerGeometry(c.screen, c.workArea, size), QRect(c.topLeft, size)) << c.name;
}

class CheckerForm : public testing::Test
{
protected:
    void SetUp() override
    {
        MessageBox::setTestMode(true);
        // The waits are shortened so the error path finishes well inside the tests' five-second
        // waits.
        CheckTimings::serviceErrorMs = 1;
        CheckTimings::skipFirstMs = 0;
        CheckTimings::skipSecondMs = 0;
    }
    void TearDown() override { MessageBox::setTestMode(false); }

    CheckSetup setupAnswering(const QByteArray &list)
    {
        CheckSetup setup;
        setup.programFolder = folder.path();
        setup.serviceAddress = u"http://maker.example"_s;
        setup.iniFile = folder.filePath(u"Kavro.ini"_s);
        setup.publicKey = keys.publicKey;
        // The runner records the command line and returns 1 without starting anything, so tests
        // can inspect what would have run.
        setup.runProgram = [this](const QString &commandLine, kavro::modules::WindowStyle, bool, bool) {
            started.append(commandLine);
            return qint64(1);
        };
        // Every fetch, whatever the address, yields this fixed list, and an empty list gives the
        // silent-service case.
        setup.fetchList = [list](const QString &) -> QCoro::Task<QString> { co_return QString::fromUtf8(list); };
        return setup;
    }

    QTemporaryDir folder;
    UpdateKeyPair keys = MakeUpdateKeyPair();
    QStringList started;
};

TEST_F(CheckerForm, ShowsTheBuildAndHandsOverWhenTheServiceIsSilent)
{
    AutoCheckerForm form(setupAnswering({}));
    EXPECT_EQ(form.buildLabel()->text(), u" Build 130401"_s);
    EXPECT_EQ(form.bar()->text(), u"效验文件完整"_s);
    EXPECT_EQ(form.bar()->value(), 0);
    EXPECT_EQ(form.size(), kCheckerSize);
    QSignalSpy finished(&form, &AutoCheckerForm::finished);
    QSignalSpy updater(&form, &AutoCheckerForm::updaterStarted);
    form.run();
    EXPECT_TRUE(form.isVisible());
    // finished arrives after the connection error text has been put on the bar, and no updater is
    // started.
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(updater.count(), 0);
    EXPECT_EQ(form.bar()->text(), u"服务连接错误"_s);
    // A second run after finishing emits nothing more: finished still counts 1 after a 20 ms wait.
    form.run(); // once only
    QTest::qWait(20);
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(CheckerForm, ABadSignatureIsAnErrorBoxAndTheTrayFollows)
{
    // The list ends with a Signature line that does not verify against the fixture's public key,
    // so the check shows exactly one critical box and starts no program.
    AutoCheckerForm form(setupAnswering("RunUpdata\r\n" + ReleasedLine(1) + "Signature=00&\r\n"));
    QSignalSpy finished(&form, &AutoCheckerForm::finished);
    form.run();
    ASSERT_TRUE(finished.wait(5000));
    ASSERT_EQ(MessageBox::calls().size(), 1);
    EXPECT_EQ(MessageBox::calls()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(MessageBox::calls()[0].title, u"错误"_s);
    EXPECT_EQ(MessageBox::calls()[0].text, SignatureInvalidText());
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(CheckerForm, RunUpdataStartsTheUpdaterInsteadOfTheTray)
{
    // The list is signed with the fixture's own secret key, which matches the public key in the
    // setup, so the list is accepted.
    AutoCheckerForm form(setupAnswering(SignList("RunUpdata\r\n" + ReleasedLine(1), keys.secretKey)));
    QSignalSpy finished(&form, &AutoCheckerForm::finished);
    QSignalSpy updater(&form, &AutoCheckerForm::updaterStarted);
    form.run();
    ASSERT_TRUE(updater.wait(5000));
    // finished is not emitted, because starting the updater takes its place.
    EXPECT_EQ(finished.count(), 0);
    ASSERT_EQ(started.size(), 1);
    EXPECT_TRUE(started[0].contains(UpdaterProgramName()));
}

} // namespace
