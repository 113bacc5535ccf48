#include "files/account_folder.h"
#include "files/file_bytes.h"
#include "support/print/shown.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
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

// Opening an account folder clears what crashed replacements left in it, and only that.
TEST(MakeAccountFolder, RemovesLeftoverTemporariesOnly)
{
    QTemporaryDir program;
    const QString folder = makeAccountFolder(program.path(), u"店小二"_s);
    const auto put = [&](const QString &name, qint64 ageSecs) {
        QFile f(QDir(folder).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
        // Written out first: a write still buffered would land after the time is set.
        ASSERT_EQ(f.write("x"), 1);
        ASSERT_TRUE(f.flush());
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-ageSecs), QFileDevice::FileModificationTime));
    };
    const qint64 old = kavro::files::kLeftoverAgeSecs + 5;
    const QStringList leftovers = {u"Msg.xml.kavro-tmp-AbC123"_s, u"Flag.xml.kavro-tmp-0z9Y8x"_s};
    const QStringList kept = {
        u"Msg.xml"_s,
        u"Msg.xml.backup"_s,
        u"Msg.xml.AbC123"_s,                 // the random end alone could be a person's name
        u"Msg.xml.kavro-tmp-AbC12"_s,        // five characters
        u"Msg.xml.kavro-tmp-AbC1234"_s,      // seven
        u"Msg.xml.kavro-tmp-Ab_123"_s,       // not a letter or digit
        u"notes.kavro-tmp-AbC123.txt"_s,     // the marker not at the end
        u".kavro-tmp-AbC123"_s,              // no file name before the marker
    };
    for (const QString &name : leftovers + kept)
        ASSERT_NO_FATAL_FAILURE(put(name, old));
    // Young: may be a replacement still running in another process.
    ASSERT_NO_FATAL_FAILURE(put(u"BuyersData.xml.kavro-tmp-Fresh1"_s, 0));
    ASSERT_TRUE(QDir(folder).mkdir(u"Old.xml.kavro-tmp-Folder"_s));

    EXPECT_EQ(makeAccountFolder(program.path(), u"店小二"_s), folder);
    QStringList expected = kept + QStringList{u"BuyersData.xml.kavro-tmp-Fresh1"_s};
    expected.sort();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath(u"Old.xml.kavro-tmp-Folder"_s)).isDir());
}

// The whole road: a replacement stopped before its rename, then the folder opened later.
TEST(MakeAccountFolder, RemovesWhatACrashedReplacementLeft)
{
    QTemporaryDir program;
    const QString folder = makeAccountFolder(program.path(), u"店小二"_s);
    const QString msg = QDir(folder).filePath(u"Msg.xml"_s);
    ASSERT_TRUE(kavro::files::WriteFileBytes("old", msg));
    kavro::files::failNextReplace(kavro::files::ReplaceFailure::StopBeforeRename);
    ASSERT_FALSE(kavro::files::WriteFileBytes("new", msg));
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files);
    ASSERT_EQ(files.size(), 2);
    for (const QFileInfo &file : files) {
        QFile f(file.absoluteFilePath());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-kavro::files::kLeftoverAgeSecs - 1),
                                  QFileDevice::FileModificationTime));
    }
    makeAccountFolder(program.path(), u"店小二"_s);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{u"Msg.xml"_s});
    EXPECT_EQ(kavro::files::ReadFileBytes(msg), "old");
}

} // namespace
