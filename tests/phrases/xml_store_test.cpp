/*
 * Checks the file that stores categories and phrase lists, byte for byte. The file holds a Class
 * section of category lines and one Listbox section per category id, and every value is written in
 * the hex-digit form shown in the comment below. The fixture's put writes raw bytes to msgFile(),
 * bytes() reads them back and exists() reports whether the file is there. SaveList,
 * LoadUserMsgList and loadPhraseList are checked against exact layouts. Xml::ReadItem, WriteItem
 * and DeleteItem are checked case by case, including damaged files whose sections lack a closing
 * tag.
 */
#include "phrase_file_fixture.h"

#include "phrases/phrase_library.h"
#include "phrases/xml_store.h"

#include <QRegularExpression>

using namespace kavro::phrases;
using namespace Qt::StringLiterals;

namespace {

// Hand-encoded values: "ab" 58395B39, "cd" 5A395D39, id 12 08390B39, id 1 0839,
// id 7 0E39, colour 0 0939, colour 255 0B390C390C39.
const QByteArray kClassTwo =
    " \r\n<Class>\r\n"
    "<Name=\"58395B39\",Tag=\"\",MsgMd5=\"08390B39\",>\r\n"
    "<Name=\"5A395D39\",Tag=\"58395B39\",MsgMd5=\"0E39\",>\r\n"
    "</Class>";
// Each section constant starts with its own line break and ends at its closing tag, so joining
// them end to end gives a whole file.
const QByteArray kList12One =
    "\r\n<Listbox name=\"08390B39\">\r\n"
    "<Msg=\"58395B39\",Tag=\"\",TagColor=\"0939\",>\r\n"
    "</Listbox>";
const QByteArray kList12Two =
    "\r\n<Listbox name=\"08390B39\">\r\n"
    "<Msg=\"58395B39\",Tag=\"\",TagColor=\"0939\",>\r\n"
    "<Msg=\"5A39\",Tag=\"58395B39\",TagColor=\"0B390C390C39\",>\r\n"
    "</Listbox>";
const QByteArray kList7 =
    "\r\n<Listbox name=\"0E39\">\r\n"
    "<Msg=\"5D39\",Tag=\"\",TagColor=\"0939\",>\r\n"
    "</Listbox>";

// These are the decoded values of the constants above: category ab with id 12, category cd with
// tag ab and id 7, and phrases with colours 0 and 255.
const QList<Category> kTwoCategories = {{u"ab"_s, {}, 12}, {u"cd"_s, u"ab"_s, 7}};
const QList<Phrase> kOnePhrase = {{u"ab"_s, {}, 0}};
const QList<Phrase> kTwoPhrases = {{u"ab"_s, {}, 0}, {u"c"_s, u"ab"_s, 255}};

using StoreTest = PhraseFileTest;

// Saving to a file that does not exist creates it, starting with the space line, and reading it
// back gives equal values.
TEST_F(StoreTest, TwoCategoriesIntoNewFile)
{
    ASSERT_FALSE(exists());
    ASSERT_TRUE(SaveList(msgFile(), kTwoCategories));
    EXPECT_EQ(bytes(), kClassTwo);
    EXPECT_EQ(LoadUserMsgList(msgFile()), kTwoCategories);
}

// Id 12 has no section yet, so its list is appended at the end. Id 7 is then appended after it.
// The second save of 12 rewrites 12's section where it stands, ahead of 7's section.
TEST_F(StoreTest, SectionAppendedThenReplacedInPlace)
{
    put(kClassTwo);
    ASSERT_TRUE(SaveList(msgFile(), u"12"_s, kOnePhrase));
    EXPECT_EQ(bytes(), kClassTwo + kList12One);

    ASSERT_TRUE(SaveList(msgFile(), u"7"_s, {{u"d"_s, {}, 0}}));
    ASSERT_TRUE(SaveList(msgFile(), u"12"_s, kTwoPhrases));
    EXPECT_EQ(bytes(), kClassTwo + kList12Two + kList7);

    // Saving the same rows again changes nothing: no blank line creeps in.
    ASSERT_TRUE(SaveList(msgFile(), u"12"_s, kTwoPhrases));
    ASSERT_TRUE(SaveList(msgFile(), kTwoCategories));
    EXPECT_EQ(bytes(), kClassTwo + kList12Two + kList7);
    EXPECT_EQ(loadPhraseList(msgFile(), u"12"_s), kTwoPhrases);
}

// An empty list keeps the section as an opening tag and a closing tag on consecutive lines,
// instead of deleting it.
TEST_F(StoreTest, LastPhraseRemovedLeavesEmptySection)
{
    put(kClassTwo + kList12One + kList7);
    ASSERT_TRUE(SaveList(msgFile(), u"12"_s, {}));
    EXPECT_EQ(bytes(), kClassTwo + "\r\n<Listbox name=\"08390B39\">\r\n</Listbox>" + kList7);
    EXPECT_TRUE(loadPhraseList(msgFile(), u"12"_s).isEmpty());
}

// The emptied Class section keeps its place, and the section after it keeps its bytes.
TEST_F(StoreTest, EmptyCategoryListWritesEmptySection)
{
    put(kClassTwo + kList7);
    ASSERT_TRUE(SaveList(msgFile(), QList<Category>{}));
    EXPECT_EQ(bytes(), " \r\n<Class>\r\n</Class>" + kList7);
}

struct Deletion {
    const char *name;
    QByteArray before;
    QString id;
    QByteArray after;
};

void PrintTo(const Deletion &p, std::ostream *os)
{
    *os << p.name;
}

class DeleteItemTest : public PhraseFileTest, public testing::WithParamInterface<Deletion> {};

// Only the resulting bytes are compared here, so the cases that find nothing to delete must leave
// the file as it was.
TEST_P(DeleteItemTest, RemovesSectionAndJoinsNeighbours)
{
    put(GetParam().before);
    Xml::DeleteItem(msgFile(), u"Listbox"_s, GetParam().id);
    EXPECT_EQ(bytes(), GetParam().after);
}

// The removed span runs from the opening tag through the closing tag and the line break after it.
// For the last section there is no such break, so the one before it stays: deleting 7 leaves
// kList12One followed by a CRLF. A section with no closing tag goes up to the next tag or to the
// end of the file.
INSTANTIATE_TEST_SUITE_P(Cases, DeleteItemTest, testing::Values(
    Deletion{"middle", kClassTwo + kList12One + kList7, u"12"_s, kClassTwo + kList7},
    Deletion{"last", kClassTwo + kList12One + kList7, u"7"_s, kClassTwo + kList12One + "\r\n"},
    Deletion{"first_after_lead_in", " " + kList12One + kList7, u"12"_s, " " + kList7},
    Deletion{"missing_section", kClassTwo + kList7, u"12"_s, kClassTwo + kList7},
    Deletion{"no_name", kClassTwo + kList7, QString(), kClassTwo + kList7},
    // A cut-off section's lines are the removed category's: they go, up to the next tag.
    Deletion{"section_without_closing_tag", kClassTwo + "\r\n<Listbox name=\"0E39\">\r\n<Msg=",
             u"7"_s, kClassTwo + "\r\n"},
    Deletion{"section_without_closing_tag_before_another",
             kClassTwo + "\r\n<Listbox name=\"0E39\">\r\n<Msg=\"5D39\",Tag=\"\",TagColor=\"0939\",>\r\n" + kList12One,
             u"7"_s, kClassTwo + kList12One}),
    [](const auto &info) { return std::string(info.param.name); });

// Deleting the last section leaves a trailing CRLF. The append must reuse it rather than add its
// own, so the file ends up equal to the one before the delete.
TEST_F(StoreTest, SectionAppendedAfterDeletingLastOneHasNoBlankLine)
{
    put(kClassTwo + kList12One + kList7);
    ASSERT_TRUE(Xml::DeleteItem(msgFile(), u"Listbox"_s, u"7"_s));
    ASSERT_TRUE(SaveList(msgFile(), u"7"_s, {{u"d"_s, {}, 0}}));
    EXPECT_EQ(bytes(), kClassTwo + kList12One + kList7);
}

TEST_F(StoreTest, RoundTripOfAwkwardText)
{
    const QList<Phrase> phrases = {
        {u"第一行\r\n第二行 \"引号\", <尖括号> & 逗号,"_s, u"说明,\"x\""_s, 0x00FF8000},
        {u"</Listbox>\r\n<Listbox name=\"1\">"_s, u"\r\n"_s, -1},
        {u"\u00A0\u20AC\U0001F600 ok"_s, {}, 0},
    };
    const QList<Category> categories = {{u"分类 \"<Class>\"\r\n"_s, u"描述,>"_s, 99999999}};
    ASSERT_TRUE(SaveList(msgFile(), categories));
    ASSERT_TRUE(SaveList(msgFile(), u"99999999"_s, phrases));
    EXPECT_EQ(LoadUserMsgList(msgFile()), categories);
    EXPECT_EQ(loadPhraseList(msgFile(), u"99999999"_s), phrases);

    // The values brought nothing but hex digits into the file.
    const QStringList lines = QString::fromLatin1(bytes()).split(u"\r\n"_s);
    // Quoted ids and colours need at least one hex digit, while names and tags may be empty. The
    // file's bytes are read as Latin-1, one character per byte, so any other byte fails the match.
    const QRegularExpression line(
        uR"re(^(?:<Class>|</Class>|<Listbox name="[0-9A-F]+">|</Listbox>| )re"
        uR"re(|<Name="[0-9A-F]*",Tag="[0-9A-F]*",MsgMd5="[0-9A-F]+",>)re"
        uR"re(|<Msg="[0-9A-F]*",Tag="[0-9A-F]*",TagColor="[0-9A-F]+",>)$)re"_s);
    for (const QString &l : lines)
        EXPECT_TRUE(line.match(l).hasMatch()) << l.toStdString();
    // Nine lines: the space line, <Class>, one category line, </Class>, the Listbox opening tag,
    // three phrase lines and </Listbox>. A line break leaking out of a value would raise this
    // count.
    EXPECT_EQ(lines.size(), 9);
}

// With an empty category id, loading gives nothing and saving returns false. A missing file is not
// created, and an existing one keeps its bytes.
TEST_F(StoreTest, NoCurrentCategoryTouchesNothing)
{
    EXPECT_TRUE(loadPhraseList(msgFile(), {}).isEmpty());
    EXPECT_FALSE(SaveList(msgFile(), QString(), kOnePhrase));
    EXPECT_FALSE(exists());

    put(kClassTwo + kList12One);
    EXPECT_TRUE(loadPhraseList(msgFile(), {}).isEmpty());
    EXPECT_FALSE(SaveList(msgFile(), QString(), kTwoPhrases));
    EXPECT_EQ(bytes(), kClassTwo + kList12One);
}

// Id 1 encodes as 0839, a prefix of id 12's 08390B39: each must find its own section
// whichever comes first.
TEST_F(StoreTest, IdWhoseEncodingIsPrefixOfAnotherFindsItsOwnSection)
{
    const QByteArray list1 = "\r\n<Listbox name=\"0839\">\r\n<Msg=\"5D39\",Tag=\"\",TagColor=\"0939\",>\r\n</Listbox>";
    // Section 1 is placed after section 12, so a search for 1's encoded name as a bare prefix
    // would reach 12 first. Saving id 1 must then replace 1's section and leave 12's untouched.
    put(kClassTwo + kList12Two + list1);
    EXPECT_EQ(loadPhraseList(msgFile(), u"1"_s), (QList<Phrase>{{u"d"_s, {}, 0}}));
    EXPECT_EQ(loadPhraseList(msgFile(), u"12"_s), kTwoPhrases);

    ASSERT_TRUE(SaveList(msgFile(), u"1"_s, kOnePhrase));
    EXPECT_EQ(bytes(), kClassTwo + kList12Two
                           + "\r\n<Listbox name=\"0839\">\r\n<Msg=\"58395B39\",Tag=\"\",TagColor=\"0939\",>\r\n</Listbox>");
}

struct Read {
    const char *name;
    QString tag, attribute, value;
    QString expected;
};

void PrintTo(const Read &p, std::ostream *os)
{
    *os << p.name;
}

class ReadItemTest : public PhraseFileTest, public testing::WithParamInterface<Read> {};

// The lines need not be valid entries, since ReadItem's results below are compared as raw text.
const QByteArray kReadFile =
    " \r\n<Class>\r\nL1\r\nL2\r\n</Class>"
    "\r\n<Listbox name=\"0839\">\r\n</Listbox>"
    "\r\n<Listbox name=\"0E39\">\r\nP\r\n</Listbox>";

// The bytes are compared after each read, so a read must leave the file as it was.
TEST_P(ReadItemTest, ReadsSectionLines)
{
    put(kReadFile);
    const Read &r = GetParam();
    EXPECT_EQ(Xml::ReadItem(msgFile(), r.tag, r.attribute, r.value), r.expected);
    EXPECT_EQ(bytes(), kReadFile);
}

// A section's text comes back without the line breaks next to its tags, with its lines joined by
// CRLF. An empty tag returns the whole file unless an attribute is given, and then it returns
// nothing. A Listbox with no attribute matches none of the named sections.
INSTANTIATE_TEST_SUITE_P(Cases, ReadItemTest, testing::Values(
    Read{"unnamed", u"Class"_s, {}, {}, u"L1\r\nL2"_s},
    Read{"one_line", u"Listbox"_s, u"name"_s, u"7"_s, u"P"_s},
    Read{"empty_section", u"Listbox"_s, u"name"_s, u"1"_s, {}},
    Read{"missing_section", u"Listbox"_s, u"name"_s, u"9"_s, {}},
    Read{"missing_unnamed", u"Listbox"_s, {}, {}, {}},
    Read{"whole_file", {}, {}, {}, QString::fromLatin1(kReadFile)},
    Read{"no_tag", {}, u"name"_s, u"7"_s, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// Two cut-off copies of one section, the second at the end of the file: readers take the
// first. A section appended after them must leave the second cut off, or it would become
// the first whole copy and the category would show its lines instead.
TEST_F(StoreTest, AppendingKeepsTheCopyReadersTakeOfACutOffSection)
{
    // The first copy of 7 runs up to the second copy's opening tag and reads as first. Section 12
    // is appended directly after the final x, and no closing tag is put in front of it.
    const QByteArray file = kClassTwo + "\r\n<Listbox name=\"0E39\">\r\nfirst" + "\r\n<Listbox name=\"0E39\">\r\nsecond\r\nx";
    put(file);
    ASSERT_EQ(Xml::ReadItem(msgFile(), u"Listbox"_s, u"name"_s, u"7"_s), u"first"_s);
    ASSERT_TRUE(Xml::WriteItem(msgFile(), u"Listbox"_s, u"12"_s, u"L\r\n"_s));
    EXPECT_EQ(Xml::ReadItem(msgFile(), u"Listbox"_s, u"name"_s, u"7"_s), u"first"_s);
    EXPECT_EQ(bytes(), file + "\r\n<Listbox name=\"08390B39\">\r\nL\r\n</Listbox>");
}

struct Write {
    const char *name;
    QByteArray before;
    QString tag, itemName, value;
    bool written;
    QByteArray after;
};

void PrintTo(const Write &p, std::ostream *os)
{
    *os << p.name;
}

class WriteItemTest : public PhraseFileTest, public testing::WithParamInterface<Write> {};

TEST_P(WriteItemTest, WritesSection)
{
    // A null before, unlike an empty one, means no file is written at all, which is what separates
    // new_file from empty_file.
    if (!GetParam().before.isNull())
        put(GetParam().before);
    const Write &w = GetParam();
    EXPECT_EQ(Xml::WriteItem(msgFile(), w.tag, w.itemName, w.value), w.written);
    EXPECT_EQ(bytes(), w.after);
}

// The value goes between the opening tag's line break and the closing tag, so an empty value puts
// the two tags on consecutive lines. A new or empty file gets the space line first. An empty tag
// writes nothing and returns false. Bytes outside ASCII around a replaced section are kept
// exactly.
INSTANTIATE_TEST_SUITE_P(Cases, WriteItemTest, testing::Values(
    Write{"new_file", QByteArray(), u"Class"_s, {}, u"x\r\n"_s, true, " \r\n<Class>\r\nx\r\n</Class>"},
    Write{"empty_file", "", u"Listbox"_s, u"7"_s, {}, true, " \r\n<Listbox name=\"0E39\">\r\n</Listbox>"},
    Write{"empty_tag", "keep", {}, u"7"_s, u"x\r\n"_s, false, "keep"},
    // Blank lines in the written section are collapsed in one left-to-right pass, so three
    // become two; the rest of the file keeps its bytes, and the joint adds no blank line.
    Write{"collapse_one_pass", " ", u"Class"_s, {}, u"\r\nx\r\n\r\n\r\ny\r\n"_s, true,
          " \r\n<Class>\r\nx\r\n\r\ny\r\n</Class>"},
    Write{"blank_lines_outside_are_kept", "a\r\n\r\nb\r\n\r\n\r\nc\r\n\r\n", u"Class"_s, {}, u"x\r\n\r\ny\r\n"_s,
          true, "a\r\n\r\nb\r\n\r\n\r\nc\r\n\r\n<Class>\r\nx\r\ny\r\n</Class>"},
    Write{"blank_line_in_another_section_is_kept", " \r\n<Class>\r\nL1\r\n\r\nL2\r\n</Class>" + kList7,
          u"Listbox"_s, u"7"_s, u"L\r\n"_s, true,
          " \r\n<Class>\r\nL1\r\n\r\nL2\r\n</Class>\r\n<Listbox name=\"0E39\">\r\nL\r\n</Listbox>"},
    Write{"replace_keeps_bytes_around", "\xD6\xD0\xFF\r\n<Class>\r\nold\r\n</Class>\r\n\xB0\xA1",
          u"Class"_s, {}, u"new\r\n"_s, true, "\xD6\xD0\xFF\r\n<Class>\r\nnew\r\n</Class>\r\n\xB0\xA1"},
    // A section cut off by a damaged file is replaced up to the end of the file.
    Write{"cut_off_section", kClassTwo + "\r\n<Listbox name=\"0E39\">\r\n<Msg=\"5D39\",Ta",
          u"Listbox"_s, u"7"_s, u"L\r\n"_s, true, kClassTwo + "\r\n<Listbox name=\"0E39\">\r\nL\r\n</Listbox>"},
    // ...but one that another section follows ends where that one begins.
    Write{"cut_off_section_before_another",
          kClassTwo + "\r\n<Listbox name=\"0E39\">\r\n<Msg=\"5D39\",Tag=\"\",TagColor=\"0939\",>\r\n" + kList12One,
          u"Listbox"_s, u"7"_s, u"L\r\n"_s, true, kClassTwo + "\r\n<Listbox name=\"0E39\">\r\nL\r\n</Listbox>" + kList12One},
    Write{"cut_off_category_section_before_phrase_sections", " \r\n<Class>\r\nold\r\n" + kList7 + kList12One,
          u"Class"_s, {}, u"new\r\n"_s, true, " \r\n<Class>\r\nnew\r\n</Class>" + kList7 + kList12One},
    Write{"closing_tag_before_opening_tag", " \r\n</Class>\r\n<Class>\r\nold\r\n" + kList7, u"Class"_s, {},
          u"new\r\n"_s, true, " \r\n</Class>\r\n<Class>\r\nnew\r\n</Class>" + kList7},
    Write{"next_tag_without_line_break", " \r\n<Class>\r\nold<Listbox name=\"0E39\">\r\n</Listbox>", u"Class"_s,
          {}, u"new\r\n"_s, true, " \r\n<Class>\r\nnew\r\n</Class>\r\n<Listbox name=\"0E39\">\r\n</Listbox>"},
    Write{"stray_closing_tag_of_another_section", " \r\n<Class>\r\nold\r\n</Listbox>" + kList7, u"Class"_s, {},
          u"new\r\n"_s, true, " \r\n<Class>\r\nnew\r\n</Class>\r\n</Listbox>" + kList7},
    // A section appended after one the file ends in without its closing tag closes that
    // one first, so that the cut-off one's next save cannot take it in.
    Write{"appended_after_cut_off_section", kClassTwo + "\r\n<Listbox name=\"0E39\">\r\n<Msg=\"5D39\",Ta",
          u"Listbox"_s, u"12"_s, u"L\r\n"_s, true,
          kClassTwo + "\r\n<Listbox name=\"0E39\">\r\n<Msg=\"5D39\",Ta</Listbox>\r\n<Listbox name=\"08390B39\">\r\nL\r\n</Listbox>"},
    Write{"appended_after_cut_off_section_ending_in_a_line_break", " \r\n<Class>\r\nold\r\n", u"Listbox"_s, u"7"_s,
          u"L\r\n"_s, true, " \r\n<Class>\r\nold\r\n</Class>\r\n<Listbox name=\"0E39\">\r\nL\r\n</Listbox>"},
    // A cut-off section and, later, the whole one a save appended: both agree on the whole one.
    Write{"whole_occurrence_after_cut_off_one", " \r\n<Class>\r\nold\r\n" + kList7 + "\r\n<Class>\r\nnewer\r\n</Class>",
          u"Class"_s, {}, u"x\r\n"_s, true, " \r\n<Class>\r\nold\r\n" + kList7 + "\r\n<Class>\r\nx\r\n</Class>"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
