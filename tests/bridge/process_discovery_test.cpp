/*
 * Checks the two discovery calls the tray relies on: ProcessToPid lists the ids of processes with
 * a matching image name, and GetAllhwnd reports the last window of one process whose title
 * contains a given text. Report builds the exact expected report so tests compare whole strings.
 * AccountFromReportTest reads accounts and workbench handles back out the way the tray does,
 * feeding ProcessToPid's ids into GetAllhwnd.
 */
#include "bridge/aliwangwang_sdk.h"
#include "support/sim/sim_world.h"
#include "support/sim/window_spec.h"
#include "web/text_between.h"

#include <gtest/gtest.h>

namespace {

using namespace kavro;
using bridge::AliwangwangSDK;
using platform::Hwnd;
using platform::Pid;
using testsupport::Window;
using web::TextBetween;
using namespace Qt::StringLiterals;

// The exact report for a window: its title in a 255-character field.
QString Report(Hwnd window, const QString &title)
{
    // The title is padded with NUL characters to 255: for "x-2012卖家版", 9 characters, 246 NULs
    // follow; two blanks separate the handle from "标题:".
    return u"句柄:"_s + QString::number(window) + u"  标题:" + title + QString(255 - title.size(), QChar(u'\0'));
}

class ProcessToPidTest : public testsupport::SimTest {
protected:
    AliwangwangSDK sdk;
};

TEST_F(ProcessToPidTest, ListsEveryMatchingProcessWithTrailingSlash)
{
    const Pid first = desktop.addProcess("AliIM.exe");
    desktop.addProcess("explorer.exe");
    desktop.addProcess("AliIM2.exe");
    const Pid second = desktop.addProcess("ALIIM.EXE");

    const QString list = sdk.ProcessToPid(u"AliIM"_s);
    // Each id is followed by "/"; "ALIIM.EXE" matches but "AliIM2.exe" does not, so the name must
    // be equal, not just a prefix.
    EXPECT_EQ(list, QString::number(first) + u'/' + QString::number(second) + u'/');
    const QStringList pieces = list.split(u'/');
    ASSERT_EQ(pieces.size(), 3);
    EXPECT_TRUE(pieces.last().isEmpty());
}

TEST_F(ProcessToPidTest, NameCaseAndSurroundingBlanksDoNotMatter)
{
    const Pid pid = desktop.addProcess("AliIM.exe");
    for (const QString &name : {u"aliim"_s, u"ALIIM"_s, u"  AliIM"_s, u"AliIM  "_s, u" aLiIm "_s})
        EXPECT_EQ(sdk.ProcessToPid(name), QString::number(pid) + u'/') << qPrintable(name);
    EXPECT_EQ(sdk.ProcessToPid(u"Ali IM"_s), QString());
    // The query is compared against the image name without its extension, so naming the extension
    // finds nothing.
    EXPECT_EQ(sdk.ProcessToPid(u"AliIM.exe"_s), QString());
}

TEST_F(ProcessToPidTest, ImageNameIsReadUpToItsFirstZero)
{
    // The 17-byte image name holds a zero after "AliIM.exe"; only the part before it counts.
    const Pid pid = desktop.addProcess(std::string("AliIM.exe\0old.exe", 17));
    EXPECT_EQ(sdk.ProcessToPid(u"AliIM"_s), QString::number(pid) + u'/');
}

TEST_F(ProcessToPidTest, NothingRunningOrNoSnapshotGivesEmptyList)
{
    EXPECT_EQ(sdk.ProcessToPid(u"AliIM"_s), QString());
    desktop.addProcess("AliIM.exe");
    // With the snapshot failing, even a running process gives an empty list.
    desktop.setProcessSnapshotFails(true);
    EXPECT_EQ(sdk.ProcessToPid(u"AliIM"_s), QString());
}

class GetAllhwndTest : public testsupport::SimTest {
protected:
    AliwangwangSDK sdk;
    Pid pid = desktop.addProcess("AliIM.exe");
    // A second process with the same image shows that windows are filtered by process id, not by
    // name.
    Pid otherPid = desktop.addProcess("AliIM.exe");
};

TEST_F(GetAllhwndTest, ReportsTheLastMatchingWindowOfTheProcess)
{
    desktop.addWindow(pid, 0, Window("A", u"卖家-阿里旺旺2012卖家版"_s));
    desktop.addWindow(pid, 0, Window("A", u"系统消息"_s));
    const Hwnd last = desktop.addWindow(pid, 0, Window("A", u"买家-聊天 2012卖家版"_s));
    desktop.addWindow(otherPid, 0, Window("A", u"别人-阿里旺旺2012卖家版"_s)); // other process

    // "系统消息" lacks the text; of the two matching windows the later one is reported, and the same
    // report is kept in the bridge state.
    EXPECT_EQ(sdk.GetAllhwnd(pid, u"2012卖家版"_s), Report(last, u"买家-聊天 2012卖家版"_s));
    EXPECT_EQ(sdk.state()->windowReport, Report(last, u"买家-聊天 2012卖家版"_s));
}

TEST_F(GetAllhwndTest, ProcessIdAsTextIsComparedAsNumber)
{
    const Hwnd w = desktop.addWindow(pid, 0, Window("A", u"x-2012卖家版"_s));
    EXPECT_EQ(sdk.GetAllhwnd(QString::number(pid), u"2012"_s), Report(w, u"x-2012卖家版"_s));
    EXPECT_EQ(sdk.GetAllhwnd(u" "_s + QString::number(pid) + u' ', u"2012"_s), Report(w, u"x-2012卖家版"_s));
    // Blanks around the id and a leading zero still read as the same number.
    EXPECT_EQ(sdk.GetAllhwnd(u"0"_s + QString::number(pid), u"2012"_s), Report(w, u"x-2012卖家版"_s));
    // Not a number: no window matches, and the earlier report is gone.
    EXPECT_EQ(sdk.GetAllhwnd(QString::number(pid) + u'/', u"2012"_s), QString());
    EXPECT_EQ(sdk.state()->windowReport, QString());
}

TEST_F(GetAllhwndTest, TitleIsComparedOnItsFirst99Bytes)
{
    // 95 + 4 = 99 single-byte characters, so HEAD ends at byte 99 and TAIL falls beyond the part
    // compared; "HEADT" crosses that boundary and misses.
    const QString head = QString(95, u'a') + u"HEAD";   // ends at byte 99
    const QString tail = u"TAIL"_s + QString(17, u'b');   // bytes 100..120
    const Hwnd w = desktop.addWindow(pid, 0, Window("A", head + tail));
    EXPECT_EQ(sdk.GetAllhwnd(pid, u"HEAD"_s), Report(w, head));
    EXPECT_EQ(sdk.GetAllhwnd(pid, u"TAIL"_s), QString());
    EXPECT_EQ(sdk.GetAllhwnd(pid, u"HEADT"_s), QString());
}

TEST_F(GetAllhwndTest, DoubleByteCharacterCutAt99BytesIsDropped)
{
    // The double-byte character cannot fit in the last byte, so it is dropped and the title read
    // is the 98 "a" characters alone.
    const QString title = QString(98, u'a') + u"卖家版"; // 卖 would take bytes 99 and 100
    const Hwnd w = desktop.addWindow(pid, 0, Window("A", title));
    EXPECT_EQ(sdk.GetAllhwnd(pid, u"卖"_s), QString());
    EXPECT_EQ(sdk.GetAllhwnd(pid, u"aaa"_s), Report(w, QString(98, u'a')));
}

TEST_F(GetAllhwndTest, NoMatchGivesEmptyReport)
{
    desktop.addWindow(pid, 0, Window("A", u"卖家-阿里旺旺2012卖家版"_s));
    EXPECT_FALSE(sdk.GetAllhwnd(pid, u"2012卖家版"_s).isEmpty());
    EXPECT_EQ(sdk.GetAllhwnd(pid, u"客服工作台"_s), QString());
    EXPECT_EQ(sdk.GetAllhwnd(otherPid, u"2012卖家版"_s), QString());
    EXPECT_EQ(sdk.GetAllhwnd(pid, u"2012卖家版 "_s), QString()); // exact substring
}

// The tray's reading of the reports: account between "标题:" and "-", handle between
// "句柄:" and " ".
struct AccountCase {
    const char *name;
    QString account;
    friend void PrintTo(const AccountCase &c, std::ostream *os) { *os << c.name; }
};

class AccountFromReportTest : public testsupport::SimTest, public testing::WithParamInterface<AccountCase> {};

TEST_P(AccountFromReportTest, TrayReadsAccountAndWorkbenchHandle)
{
    const QString account = GetParam().account;
    client.signIn(u"另一个店"_s);
    const Pid pid = client.signIn(account);
    const Hwnd workbench = client.openWorkbench(account);
    AliwangwangSDK sdk;

    // SkipEmptyParts drops the piece after the trailing "/"; the account signed in second gives
    // the second id.
    const QStringList ids = sdk.ProcessToPid(u"AliIM"_s).split(u'/', Qt::SkipEmptyParts);
    ASSERT_EQ(ids.size(), 2);
    ASSERT_EQ(ids.at(1), QString::number(pid));
    const QString main = sdk.GetAllhwnd(ids.at(1), u"2012卖家版"_s);
    EXPECT_EQ(TextBetween(main, u"标题:"_s, u"-"_s), account);
    const QString chat = sdk.GetAllhwnd(ids.at(1), u"客服工作台"_s);
    EXPECT_EQ(TextBetween(chat, u"标题:"_s, u"-"_s), account);
    // The handle is the text between "句柄:" and the first blank after it.
    EXPECT_EQ(TextBetween(chat, u"句柄:"_s, u" "_s), QString::number(workbench));
}

INSTANTIATE_TEST_SUITE_P(Accounts, AccountFromReportTest, testing::Values(
    AccountCase{"ascii", u"shop_2012"_s},
    AccountCase{"chinese", u"文具小铺"_s},
    AccountCase{"sub_account", u"文具小铺:小美"_s}),
    [](const testing::TestParamInfo<AccountCase> &info) { return std::string(info.param.name); });

TEST_F(GetAllhwndTest, AccountWithoutWorkbenchHasNoWorkbenchReport)
{
    client.signIn(u"文具小铺"_s);
    AliwangwangSDK sdk;
    // The fixture already made two AliIM processes, so the list holds three ids and index 2 is the
    // one signIn started.
    const QString id = sdk.ProcessToPid(u"AliIM"_s).split(u'/').at(2);
    EXPECT_FALSE(sdk.GetAllhwnd(id, u"2012卖家版"_s).isEmpty());
    // With no workbench the report is empty, so no account can be read from it.
    EXPECT_EQ(TextBetween(sdk.GetAllhwnd(id, u"客服工作台"_s), u"标题:"_s, u"-"_s), QString());
}

} // namespace
