/*
 * Checks how the host reads the signed-in accounts from the simulated IM client through the SDK
 * bridge, and the pure helpers that split a pop-up caption into account and tag and build the chat
 * window's title. ReadAccounts returns two parallel lists: captions in List1, and in List2 at the
 * same index either a window handle as text or an empty string when the account has no workbench
 * open.
 */
#include "host/account_list.h"

#include "bridge/aliwangwang_sdk.h"
#include "support/sim/sim_world.h"
#include "web/codepage.h"

#include <gtest/gtest.h>

namespace kavro::host {
namespace {

using testsupport::kShopAccount;
using testsupport::kSubAccount;

TEST(AccountList, TwoAccountsOneWorkbench)
{
    // Kept in a local so the simulated client stays alive while ReadAccounts runs and while
    // workbench() is read below.
    auto world = testsupport::TwoAccountsOneWorkbench();
    bridge::AliwangwangSDK sdk;
    const AccountEntries entries = ReadAccounts(sdk);
    EXPECT_EQ(entries.List1, QStringList({kShopAccount + QStringLiteral(" [点击后开启]"),
                                          kSubAccount + QStringLiteral(" [打开工作台]")}));
    // List2 pairs index for index with List1: the shop account's entry is its workbench handle in
    // decimal, and the sub account's is empty.
    EXPECT_EQ(entries.List2,
              QStringList({QString::number(world->client.workbench(kShopAccount)), QString()}));
}

class AccountListSim : public testsupport::SimTest {};

// SimTest starts from an empty desktop: with no client process, both lists come back empty rather
// than holding blank entries.
TEST_F(AccountListSim, NothingRunningNothingListed)
{
    bridge::AliwangwangSDK sdk;
    const AccountEntries entries = ReadAccounts(sdk);
    EXPECT_TRUE(entries.List1.isEmpty());
    EXPECT_TRUE(entries.List2.isEmpty());
}

TEST_F(AccountListSim, ProcessWithoutMainWindowIsSkipped)
{
    // This process has no main window; the single expected entry shows it adds nothing to the
    // list.
    desktop.addProcess("AliIM.exe");
    client.signIn(QStringLiteral("shop"));
    bridge::AliwangwangSDK sdk;
    EXPECT_EQ(ReadAccounts(sdk).List1, QStringList({QStringLiteral("shop [打开工作台]")}));
}

TEST(AccountCaption, AccountIsTheTextBeforeTheLastBracket)
{
    // The account is everything before the last " [": a bracket inside the name, as in the second
    // case, stays part of the account.
    const std::pair<const char *, const char *> cases[] = {
        {"文具小铺 [点击后开启]", "文具小铺"},
        {"小店 [旗舰] [打开工作台]", "小店 [旗舰]"},
        {"a:b [点击后开启]", "a:b"},
    };
    for (const auto &[caption, account] : cases)
        EXPECT_EQ(accountFromCaption(QString::fromUtf8(caption)), QString::fromUtf8(account)) << caption;
}

TEST(AccountTag, HandleOrNoWorkbench)
{
    struct Case {
        const char *caption;
        const char *handle;
        const char *tag;
    };
    // The tag is the handle when one is given, otherwise the text of the last bracket; the fifth
    // case shows a handle wins even when an earlier bracket holds the no-workbench text.
    const Case cases[] = {
        {"shop [点击后开启]", "65552", "65552"},
        {"shop [打开工作台]", "", "打开工作台"},
        {"小店 [旗舰] [点击后开启]", "70000", "70000"},
        // a bracket in the name must not hide the missing chat window
        {"店[1] [打开工作台]", "", "打开工作台"},
        {"店 [打开工作台] [点击后开启]", "70001", "70001"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(accountTag(QString::fromUtf8(c.caption), QString::fromUtf8(c.handle)),
                  QString::fromUtf8(c.tag))
            << c.caption;
}

TEST(ChatWindowTitle, FolderFormBackToTheClientsForm)
{
    // The title turns '=' back into ':' and appends the workbench suffix, and the whole result is
    // converted with web::ToAnsi, so "a=b" becomes "a:b" plus the suffix.
    EXPECT_EQ(chatWindowTitle(QStringLiteral("a=b")), web::ToAnsi(QStringLiteral("a:b--客服工作台")));
    EXPECT_EQ(chatWindowTitle(QStringLiteral("文具小铺")), web::ToAnsi(QStringLiteral("文具小铺--客服工作台")));
}

} // namespace
} // namespace kavro::host
