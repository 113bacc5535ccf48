// The demo's phrase book on disk: what the phrase panel and the typing aid read from it.
#include "demo/demo_phrases.h"

#include "aid/phrase_match.h"
#include "aid/phrase_table.h"
#include "files/account_folder.h"
#include "phrases/phrase_library.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace kavro;
using namespace Qt::StringLiterals;

// Returns the file's bytes, or an empty array if the file cannot be opened, so a missing file
// compares unequal to real content instead of failing here.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class DemoPhrasesTest : public testing::Test {
protected:
    // QTemporaryDir can fail to create its folder, and every test writes under it.
    void SetUp() override { ASSERT_TRUE(program.isValid()); }

    QTemporaryDir program;
    // The demo's phrase book is built once per test; both the seeding and the expectations read
    // it.
    const QList<demo::PhraseCategory> book = demo::DemoPhraseBook();
};

TEST_F(DemoPhrasesTest, ThePhrasePanelLoadsTheBookBackInOrder)
{
    // The folder is fresh, so the file must be written, not found already present.
    const demo::SeededPhrases seeded = demo::SeedPhraseFile(program.path(), u"青禾文具小铺"_s, book);
    ASSERT_EQ(seeded.error, QString());
    EXPECT_TRUE(seeded.written);

    const QList<phrases::Category> categories = phrases::LoadUserMsgList(seeded.file);
    ASSERT_EQ(categories.size(), 2);
    ASSERT_EQ(book.size(), 2);
    EXPECT_EQ(categories.at(0).name, u"常用问候"_s);
    EXPECT_EQ(categories.at(1).name, u"发货物流"_s);
    // Each category's phrases are read back by its MsgMd5 key, so the two keys must differ.
    EXPECT_NE(categories.at(0).MsgMd5, categories.at(1).MsgMd5);
    for (qsizetype i = 0; i < categories.size(); ++i) {
        SCOPED_TRACE(book.at(i).name.toStdString());
        EXPECT_EQ(categories.at(i).description, book.at(i).description);
        // The key is passed as its decimal string, and the phrases must come back in the book's
        // order.
        EXPECT_EQ(phrases::loadPhraseList(seeded.file, QString::number(categories.at(i).MsgMd5)),
                  book.at(i).phrases);
    }
}

TEST_F(DemoPhrasesTest, TheFileIsInTheAccountsFolderWhereTheModulesLook)
{
    // A sub-account's ":" is written "=" in its folder name.
    const QString account = u"青禾文具小铺:小美"_s;
    const demo::SeededPhrases seeded = demo::SeedPhraseFile(program.path(), account, book);
    ASSERT_EQ(seeded.error, QString());
    // The seeded file sits directly inside the account folder under the program path.
    EXPECT_EQ(seeded.file, program.path() + u"/青禾文具小铺=小美/Msg.xml"_s);
    EXPECT_TRUE(QFile::exists(seeded.file));
}

TEST_F(DemoPhrasesTest, TheSellersOwnPhraseFileIsLeftAsItIs)
{
    const QString account = u"青禾文具小铺"_s;
    const QString folder = files::makeAccountFolder(program.path(), account);
    const QString file = phrases::msgFilePath(folder);
    // Writes a prior file with one category and no phrases, made through the same library a
    // seller's file goes through.
    ASSERT_TRUE(phrases::SaveList(file, {{u"我的分类"_s, {}, 42}}));
    const QByteArray before = ReadAll(file);

    const demo::SeededPhrases seeded = demo::SeedPhraseFile(program.path(), account, book);
    EXPECT_EQ(seeded.error, QString());
    // An existing file is kept byte for byte: written is false and there is no error.
    EXPECT_FALSE(seeded.written);
    EXPECT_EQ(ReadAll(file), before);
}

TEST_F(DemoPhrasesTest, AFolderThatCannotBeMadeIsReported)
{
    // A file where the program folder should be.
    const QString blocked = program.filePath(u"not-a-folder"_s);
    // A plain file at the path makes creating a folder there fail.
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const demo::SeededPhrases seeded = demo::SeedPhraseFile(blocked, u"青禾文具小铺"_s, book);
    EXPECT_FALSE(seeded.written);
    EXPECT_FALSE(seeded.error.isEmpty());
}

// The tour types "发货" and expects exactly the phrases holding it, the one with the word
// in its description first, each with a description so its matched characters show in red.
TEST_F(DemoPhrasesTest, TheTypingAidSuggestsThePhrasesHoldingTheTypedWord)
{
    const demo::SeededPhrases seeded = demo::SeedPhraseFile(program.path(), u"青禾文具小铺"_s, book);
    ASSERT_EQ(seeded.error, QString());
    // The typing aid parses the raw file bytes itself rather than using the loaded categories.
    const aid::PhraseTable table = aid::PhraseTable::FromFileBytes(ReadAll(seeded.file));

    QStringList suggested;
    for (const aid::PhraseHit &hit : aid::RankPhrases(table, u"发货"_s)) {
        const aid::Phrase &phrase = table.at(hit.entry);
        // Every suggested phrase must have a description.
        EXPECT_FALSE(phrase.description.isEmpty()) << phrase.text.toStdString();
        suggested.append(phrase.text);
    }
    EXPECT_EQ(suggested, (QStringList{u"今天下午四点前付款,当天发货哦"_s,
                                      u"亲，满99元包邮，可以和其他宝贝一起拍下合并发货哦"_s,
                                      u"宝贝已经发货了，物流单号在订单详情里可以看到"_s}));
}

} // namespace
