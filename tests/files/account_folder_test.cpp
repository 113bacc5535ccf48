#include "files/account_folder.h"
#include "support/print/shown.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using kavro::files::accountFolderName;
using kavro::files::makeAccountFolder;
using namespace Qt::StringLiterals;

namespace {

using kavro::testsupport::shown;

struct Name {
    const char16_t *account;
    const char16_t *folder;
};

void PrintTo(const Name &n, std::ostream *os)
{
    *os << '"' << shown(n.account) << "\" -> \"" << shown(n.folder) << '"';
}

class AccountFolderNameTest : public testing::TestWithParam<Name> {};

TEST_P(AccountFolderNameTest, MakesFolderForm)
{
    const QString folder = accountFolderName(QString::fromUtf16(GetParam().account));
    EXPECT_EQ(folder, QString::fromUtf16(GetParam().folder));
    // Applying the rule to a folder form changes nothing, so a module may apply it again.
    EXPECT_EQ(accountFolderName(folder), folder);
}

INSTANTIATE_TEST_SUITE_P(Names, AccountFolderNameTest, testing::Values(
    // ordinary names stay as they are, apart from ":" -> "="
    Name{u"a:b", u"a=b"},
    Name{u"cntaobao店小二:客服01", u"cntaobao店小二=客服01"},
    Name{u"张三", u"张三"},
    Name{u"a=b", u"a=b"},
    Name{u"shop.name", u"shop.name"},
    Name{u".hidden", u".hidden"},
    Name{u"a b", u"a b"},
    Name{u"CONSOLE", u"CONSOLE"},
    Name{u"COM10", u"COM10"},
    // names that would leave the folder or name this one
    Name{u"", u"_"},
    Name{u".", u"_"},
    Name{u"..", u"__"},
    Name{u"...", u"___"},
    Name{u"a/b", u"a_b"},
    Name{u"a\\b", u"a_b"},
    Name{u"../../etc", u".._.._etc"},
    Name{u"..\\..\\Windows", u".._.._Windows"},
    Name{u"/abs", u"_abs"},
    Name{u"::", u"=="},
    // what a Windows file name cannot hold
    Name{u"a<b>c|d?e*f\"g", u"a_b_c_d_e_f_g"},
    Name{u"a\tb\nc", u"a_b_c"},
    Name{u"name.", u"name_"},
    Name{u"name ", u"name_"},
    Name{u"CON", u"_CON"},
    Name{u"nul.txt", u"_nul.txt"},
    Name{u"Com1", u"_Com1"},
    Name{u"LPT9", u"_LPT9"}));

TEST(MakeAccountFolder, CreatesFolderInsideProgramFolder)
{
    QTemporaryDir program;
    const QString folder = makeAccountFolder(program.path(), u"店小二:客服"_s);
    EXPECT_EQ(folder, QDir(program.path()).filePath(u"店小二=客服"_s));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // A second call finds it in place.
    EXPECT_EQ(makeAccountFolder(program.path(), u"店小二:客服"_s), folder);
}

TEST(MakeAccountFolder, HostileNamesStayDirectlyInsideProgramFolder)
{
    QTemporaryDir root;
    const QString program = root.filePath(u"program"_s);
    ASSERT_TRUE(QDir().mkpath(program));
    for (const QString &account : {u".."_s, u"."_s, u""_s, u"../x"_s, u"a/../../y"_s, u"/tmp"_s}) {
        const QString folder = makeAccountFolder(program, account);
        const QFileInfo info(folder);
        EXPECT_TRUE(info.isDir()) << account.toStdString();
        EXPECT_EQ(QDir::cleanPath(info.absolutePath()), QDir::cleanPath(program)) << account.toStdString();
        EXPECT_NE(QDir::cleanPath(info.absoluteFilePath()), QDir::cleanPath(program)) << account.toStdString();
    }
    // Nothing appeared beside the program folder.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"program"_s});
}

} // namespace
