/*
 * Tests the phrase library at the level of the file and of plain values: removing categories
 * together with their phrase sections, reading imported colour text, turning number text into
 * integers, and drawing new category ids. Before each test, LibraryTest writes a category list and
 * then one phrase section per category, keyed by the category's id in decimal. Each test then
 * changes msgFile() through the library calls and checks the in-memory list, the sections and the
 * raw bytes. The id tests seed QRandomGenerator so they know in advance which ids will be drawn.
 */
#include "phrase_file_fixture.h"
#include "support/print/shown.h"

#include "phrases/category_id.h"
#include "phrases/phrase_library.h"
#include "phrases/phrase_records.h"
#include "phrases/xml_store.h"

#include <QRandomGenerator>

using namespace kavro::phrases;
using namespace Qt::StringLiterals;

namespace {

using kavro::testsupport::shown;

class LibraryTest : public PhraseFileTest {
protected:
    // Three categories, each with a phrase section of one phrase named after it.
    void SetUp() override
    {
        // The category list is written before any section, so each later SaveList call adds a
        // section to a file that already holds the list.
        ASSERT_TRUE(SaveList(msgFile(), categories));
        for (const Category &c : categories)
            ASSERT_TRUE(SaveList(msgFile(), QString::number(c.MsgMd5), {{c.name, {}, 0}}));
    }

    // The ids 11, 22 and 33 become the section keys "11", "22" and "33". The tests refer to
    // categories by these keys.
    QList<Category> categories = {{u"甲"_s, u"一"_s, 11}, {u"乙"_s, u"二"_s, 22}, {u"丙"_s, u"三"_s, 33}};
};

TEST_F(LibraryTest, RemovingCategoryDropsItsSectionOnly)
{
    // Index 1 is 乙 with id 22. The call must remove it from the caller's list as well as from the
    // file.
    ASSERT_TRUE(removeCategory(msgFile(), categories, 1));
    EXPECT_EQ(categories, (QList<Category>{{u"甲"_s, u"一"_s, 11}, {u"丙"_s, u"三"_s, 33}}));
    EXPECT_EQ(LoadUserMsgList(msgFile()), categories);
    EXPECT_TRUE(loadPhraseList(msgFile(), u"22"_s).isEmpty());
    // bytes() is the whole file. The check confirms that the section for 22 is gone from the raw
    // text, not merely that it no longer loads.
    EXPECT_FALSE(bytes().contains(QByteArray("<Listbox name=\"" + E("22") + "\">")));
    EXPECT_EQ(loadPhraseList(msgFile(), u"11"_s), (QList<Phrase>{{u"甲"_s, {}, 0}}));
    EXPECT_EQ(loadPhraseList(msgFile(), u"33"_s), (QList<Phrase>{{u"丙"_s, {}, 0}}));
    // The file is byte for byte what it would be had the category never existed.
    const QString fresh = path(u"Fresh.xml"_s);
    // A second file is built from the shortened list in the same order as SetUp. Equal bytes show
    // that removal leaves no gap or trace behind.
    ASSERT_TRUE(SaveList(fresh, categories));
    for (const Category &c : categories)
        ASSERT_TRUE(SaveList(fresh, QString::number(c.MsgMd5), {{c.name, {}, 0}}));
    EXPECT_EQ(bytes(), bytes(fresh));
}

TEST_F(LibraryTest, RemovingOnlyCategoryLeavesEmptyLibrary)
{
    ASSERT_TRUE(removeCategory(msgFile(), categories, 0));
    ASSERT_TRUE(removeCategory(msgFile(), categories, 0));
    ASSERT_TRUE(removeCategory(msgFile(), categories, 0));
    EXPECT_TRUE(categories.isEmpty());
    // After three removals at index 0 the library is empty. The file still keeps its root element,
    // with these exact CRLF line ends.
    EXPECT_EQ(bytes(), " \r\n<Class>\r\n</Class>\r\n");
}

TEST_F(LibraryTest, RemovingOutOfRangeChangesNothing)
{
    const QByteArray before = bytes();
    // Index 3 is one past the last of three, and -1 is below the first. Both return false and
    // leave the list and the file unchanged.
    EXPECT_FALSE(removeCategory(msgFile(), categories, 3));
    EXPECT_FALSE(removeCategory(msgFile(), categories, -1));
    EXPECT_EQ(categories.size(), 3);
    EXPECT_EQ(bytes(), before);
}

// Older files may hold two categories with one id; removing one must not take the
// other's phrases with it.
TEST_F(LibraryTest, SharedSectionSurvivesRemovalOfOneOwner)
{
    // 丁 reuses id 22 at index 3. Rewriting the list puts it in the file next to 乙.
    categories.append({u"丁"_s, {}, 22});
    ASSERT_TRUE(SaveList(msgFile(), categories));
    // Removing 乙 keeps section 22, because 丁 still refers to it.
    ASSERT_TRUE(removeCategory(msgFile(), categories, 1));
    EXPECT_EQ(loadPhraseList(msgFile(), u"22"_s), (QList<Phrase>{{u"乙"_s, {}, 0}}));
    // The list is now 甲, 丙, 丁, so index 2 is 丁, the last category using 22. Its removal takes the
    // section too.
    ASSERT_TRUE(removeCategory(msgFile(), categories, 2));
    EXPECT_TRUE(loadPhraseList(msgFile(), u"22"_s).isEmpty());
}

TEST_F(LibraryTest, ImportedColourTextLoadsAndIsSavedAsDecimal)
{
    // An imported phrase carries the colour text "&H0".
    ASSERT_TRUE(kavro::phrases::Xml::WriteItem(msgFile(), u"Listbox"_s, u"11"_s,
                                               phraseLine(u"x"_s, u"A1"_s, u"&H0"_s)));
    // The colour text "&H0" is read as the number 0.
    const QList<Phrase> phrases = loadPhraseList(msgFile(), u"11"_s);
    ASSERT_EQ(phrases, (QList<Phrase>{{u"x"_s, u"A1"_s, 0}}));
    ASSERT_TRUE(SaveList(msgFile(), u"11"_s, phrases));
    // Saving writes the colour back as decimal text, so the hex form no longer appears anywhere in
    // the file.
    EXPECT_TRUE(bytes().contains(QByteArray("TagColor=\"" + E("0") + "\"")));
    EXPECT_FALSE(bytes().contains(E("&H0")));
}

// One conversion case: the input text and the expected value. std::nullopt means the text must be
// rejected.
struct Number {
    const char16_t *text;
    std::optional<qint32> value;
};

// gtest calls PrintTo to name a parameter in test names and failure output, so each case shows its
// text in quotes.
void PrintTo(const Number &n, std::ostream *os)
{
    *os << '"' << shown(n.text) << '"';
}

class NumberFromTextTest : public testing::TestWithParam<Number> {};

TEST_P(NumberFromTextTest, Converts)
{
    EXPECT_EQ(numberFromText(QString::fromUtf16(GetParam().text)), GetParam().value);
}

// The cases cover decimal text, trimmed spaces, and "&H"/"&h" hex that wraps to 32 bits:
// "&HFFFFFFFF" becomes -1. Text is rejected when it is empty, has trailing junk, is outside qint32
// (2147483648), is a bare or signed hex prefix, has more than 32 bits of hex, or is not a digit.
INSTANTIATE_TEST_SUITE_P(Texts, NumberFromTextTest, testing::Values(
    Number{u"0", 0},
    Number{u"99999999", 99999999},
    Number{u"16744448", 0xFF8000},
    Number{u"-1", -1},
    Number{u" 42 ", 42},
    Number{u"2147483647", 2147483647},
    Number{u"&H0", 0},
    Number{u"&hff", 255},
    Number{u"&HFFFFFFFF", -1},
    Number{u"", std::nullopt},
    Number{u"12abc", std::nullopt},
    Number{u"2147483648", std::nullopt},
    Number{u"&H", std::nullopt},
    Number{u"&H-1", std::nullopt},
    Number{u"&H1FFFFFFFF", std::nullopt},
    Number{u"一", std::nullopt}));

// With no categories and no file, each of 1000 draws must fall in [0, 100000000).
TEST(NewCategoryId, DrawsFromRange)
{
    for (int i = 0; i < 1000; ++i) {
        const qint32 id = newCategoryId({});
        ASSERT_GE(id, 0);
        ASSERT_LT(id, 100'000'000);
    }
}

TEST(NewCategoryId, DrawsAgainWhileIdIsInUse)
{
    // A generator with the same seed gives the same sequence. These two draws are what
    // newCategoryId's own generator will produce when seeded alike, as long as it draws with
    // bounded(100'000'000).
    QRandomGenerator draws(2024);
    const qint32 first = static_cast<qint32>(draws.bounded(100'000'000));
    const qint32 second = static_cast<qint32>(draws.bounded(100'000'000));
    ASSERT_NE(first, second);

    QRandomGenerator free(2024);
    // Only id 5 is taken, so the first draw is used as it is.
    EXPECT_EQ(newCategoryId({{u"x"_s, {}, 5}}, {}, &free), first);

    QRandomGenerator taken(2024);
    // The first draw is already used by category y, so the function must draw again and return the
    // second.
    EXPECT_EQ(newCategoryId({{u"x"_s, {}, 5}, {u"y"_s, {}, first}}, {}, &taken), second);
}

TEST_F(LibraryTest, NewIdAvoidsSectionLeftInFile)
{
    QRandomGenerator draws(7);
    const qint32 first = static_cast<qint32>(draws.bounded(100'000'000));
    const qint32 second = static_cast<qint32>(draws.bounded(100'000'000));
    // A section keyed by the first draw is left in the file with no category that owns it.
    ASSERT_TRUE(SaveList(msgFile(), QString::number(first), {{u"orphan"_s, {}, 0}}));

    const QByteArray before = bytes();
    QRandomGenerator generator(7);
    // The id must still avoid that leftover section, so the second draw is expected. The unchanged
    // bytes show the file was only read.
    EXPECT_EQ(newCategoryId(categories, msgFile(), &generator), second);
    EXPECT_EQ(bytes(), before);
}

TEST(NewCategoryId, MissingFileIsNotCreated)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"Msg.xml"_s);
    // The file does not exist. Looking for sections must not create it.
    newCategoryId({}, file);
    EXPECT_FALSE(QFileInfo::exists(file));
}

} // namespace
