/*
 * Checks the host's fixed texts: the rows of the placeholder shown for a module that did not load,
 * the title and text of a module initialisation error, and how a menu address gets its query
 * appended.
 */
#include "host/menu_links.h"
#include "host/placeholder_text.h"

#include <gtest/gtest.h>

namespace kavro::host {
namespace {

TEST(PlaceholderText, RowsJoinedByCrLfWithTheSupportNumber)
{
    const QString text = placeholderText(kPhraseModuleTitle, QStringLiteral("42"));
    const QStringList rows = text.split(QStringLiteral("\r\n"));
    // Six rows, and the number passed in appears inside the last one.
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[0], QStringLiteral("短语模块没有正确的载入,请依次尝试以下方法:"));
    EXPECT_EQ(rows[2], QStringLiteral("    勾选【以管理员身份运行程序】。"));
    EXPECT_EQ(rows[5], QStringLiteral("4、如以上操作依然无法解决,请联系客服QQ42远程协助解决。"));
    // Rows are separated, not terminated: there is no line break after the last.
    EXPECT_FALSE(text.endsWith(u'\n'));
    EXPECT_EQ(placeholderRows(kAidModuleTitle, {})[0],
              QStringLiteral("辅助输入模块没有正确的载入,请依次尝试以下方法:"));
}

TEST(ModuleInitError, TitleAndText)
{
    EXPECT_EQ(moduleInitErrorTitle(QStringLiteral("42")),
              QStringLiteral("模块初始化发生错误,请联系客服QQ42远程解决"));
    EXPECT_EQ(moduleInitErrorText(380, QStringLiteral("Invalid property value")),
              QStringLiteral("380  Invalid property value"));
}

TEST(WithQuery, AppendsToAddressOrItsQuery)
{
    // An address without a query gets '?' and the query; one that already has a query gets '&'.
    EXPECT_EQ(withQuery(QStringLiteral("https://a.example/help.html"), kTrayMenuQuery),
              QStringLiteral("https://a.example/help.html?Client0325"));
    EXPECT_EQ(withQuery(QStringLiteral("https://a.example/p?x=1"), kAboutQuery),
              QStringLiteral("https://a.example/p?x=1&ClientAbout"));
    // No address configured: nothing to open.
    EXPECT_EQ(withQuery(QString(), kAboutQuery), QString());
}

} // namespace
} // namespace kavro::host
