#include "aid/phrase_store.h"

#include "files/text_codec.h"
#include "print.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kavro::aid;
using namespace Qt::StringLiterals;

namespace {

// A phrase file with one phrase line per text.
QByteArray phraseFile(const QStringList &texts)
{
    QString out = u" \r\n<Listbox name=\"0\">\r\n"_s;
    for (const QString &t : texts)
        out += u"<Msg=\"" + kavro::files::EncodeText(t) + u"\",Tag=\"\",TagColor=\"\",>\r\n";
    out += u"</Listbox>";
    return out.toLatin1(); // values are encoded: the file is ASCII
}

class PhraseStoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(u"Msg.xml"_s);
    }

    // Writes the file and sets its modification time.
    void write(const QByteArray &bytes, const QDateTime &modified)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
        // Written out first: a flush at close would set the time to now again.
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    QString firstText() const
    {
        return store.table().size() > 1 ? store.table().at(1).text : QString();
    }

    QTemporaryDir dir;
    QString path;
    PhraseStore store;
    const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'700'000'000);
};

TEST_F(PhraseStoreTest, LoadsAndReloadsOnlyOnChange)
{
    write(phraseFile({u"今天发货"_s}), t0);
    ASSERT_TRUE(store.LoadUserMsgData(path, t0.addSecs(60)));
    EXPECT_TRUE(store.phrasesLoaded());
    EXPECT_EQ(firstText(), u"今天发货"_s);
    EXPECT_FALSE(store.RefreshIfChanged(path, t0.addSecs(61)));

    write(phraseFile({u"明天发货哦"_s}), t0.addSecs(62));
    EXPECT_TRUE(store.RefreshIfChanged(path, t0.addSecs(70)));
    EXPECT_EQ(firstText(), u"明天发货哦"_s);
    EXPECT_FALSE(store.RefreshIfChanged(path, t0.addSecs(71)));
}

TEST_F(PhraseStoreTest, ANewModificationTimeReloadsEvenTheSameContent)
{
    write(phraseFile({u"包邮"_s}), t0);
    store.LoadUserMsgData(path, t0.addSecs(60));
    write(phraseFile({u"包邮"_s}), t0.addSecs(90));
    EXPECT_TRUE(store.RefreshIfChanged(path, t0.addSecs(100)));
}

TEST_F(PhraseStoreTest, ASameSizeRewriteWithinTheTimeResolutionIsSeen)
{
    // Both writes land in the same modification-time step, and the texts have one length.
    write(phraseFile({u"今天发货"_s}), t0);
    ASSERT_TRUE(store.LoadUserMsgData(path, t0.addMSecs(300)));
    EXPECT_FALSE(store.RefreshIfChanged(path, t0.addMSecs(400))); // unchanged: nothing to do
    write(phraseFile({u"明天发货"_s}), t0);
    EXPECT_TRUE(store.RefreshIfChanged(path, t0.addMSecs(500)));
    EXPECT_EQ(firstText(), u"明天发货"_s);
    EXPECT_FALSE(store.RefreshIfChanged(path, t0.addMSecs(600)));
}

TEST_F(PhraseStoreTest, ASameSizeRewriteSeenAtTheLastRacyLook)
{
    write(phraseFile({u"今天发货"_s}), t0);
    store.LoadUserMsgData(path, t0.addMSecs(100));
    // Looks inside the resolution keep comparing the content; the last one still does.
    EXPECT_FALSE(store.RefreshIfChanged(path, t0.addMSecs(1000)));
    write(phraseFile({u"后天发货"_s}), t0);
    EXPECT_TRUE(store.RefreshIfChanged(path, t0.addMSecs(1900)));
    EXPECT_EQ(firstText(), u"后天发货"_s);
}

TEST_F(PhraseStoreTest, AMissingOrUnreadableFileKeepsTheTable)
{
    EXPECT_FALSE(store.LoadUserMsgData(path, t0));
    EXPECT_FALSE(store.phrasesLoaded());

    write(phraseFile({u"在的"_s}), t0);
    ASSERT_TRUE(store.LoadUserMsgData(path, t0.addSecs(60)));
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(store.RefreshIfChanged(path, t0.addSecs(61)));
    EXPECT_FALSE(store.LoadUserMsgData(path, t0.addSecs(62)));
    EXPECT_EQ(firstText(), u"在的"_s);

    ASSERT_TRUE(QDir(dir.path()).mkdir(u"Msg.xml"_s)); // exists, but cannot be read as a file
    EXPECT_FALSE(store.LoadUserMsgData(path, t0.addSecs(63)));
    EXPECT_FALSE(store.RefreshIfChanged(path, t0.addSecs(64)));
    EXPECT_EQ(firstText(), u"在的"_s);
}

TEST_F(PhraseStoreTest, AFileWithoutPhrasesEmptiesTheTableButKeepsMatchingOn)
{
    write(phraseFile({u"在的"_s}), t0);
    store.LoadUserMsgData(path, t0.addSecs(60));
    write(QByteArray(), t0.addSecs(70)); // an empty file reads as one blank
    EXPECT_TRUE(store.RefreshIfChanged(path, t0.addSecs(80)));
    EXPECT_EQ(store.table().size(), 0);
    EXPECT_TRUE(store.phrasesLoaded());
    EXPECT_FALSE(store.RefreshIfChanged(path, t0.addSecs(90))); // remembered: not re-read
}

TEST(PhraseStore, MsgFilePath)
{
    EXPECT_EQ(PhraseStore::MsgFilePath(u"/opt/kavro"_s, u"店主=小二"_s), u"/opt/kavro/店主=小二/Msg.xml"_s);
}

} // namespace
