// The small rules behind the phrase panel and the editor: the emoticon grid, the tips,
// where a row's text starts, what a search highlights, and the name box limit.
#include "phrases/caption_limit.h"
#include "phrases/editor_tips.h"
#include "phrases/emoticon_codes.h"
#include "phrases/phrase_row_text.h"
#include "phrases/phrase_search.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace kavro::phrases;
using namespace Qt::StringLiterals;

namespace {

// One probe point on the emoticon grid and the code expected there; an empty code means the point
// lies off the grid, whose bounds the cases put at 286 by 234 pixels, eleven by nine cells of 26.
struct Cell {
    int x;
    int y;
    const char16_t *code; // empty: no code there
};

// PrintTo lets gtest name each case by its coordinates instead of dumping the struct's bytes.
void PrintTo(const Cell &c, std::ostream *os)
{
    *os << c.x << "," << c.y;
}

class EmoticonAtTest : public testing::TestWithParam<Cell> {};

TEST_P(EmoticonAtTest, PointGivesCodeOfItsCell)
{
    // fromUtf16 of an empty literal gives an empty QString, so the off-grid cases expect an empty
    // result from emoticonCodeAt.
    EXPECT_EQ(emoticonCodeAt(GetParam().x, GetParam().y), QString::fromUtf16(GetParam().code));
}

// The cell comes from integer division by 26: x = 211, y = 81 is column 8, row 3; pixel 25 still
// belongs to cell 0 while 26 starts cell 1, and 286, 234 or any negative coordinate falls outside.
INSTANTIATE_TEST_SUITE_P(Grid, EmoticonAtTest, testing::Values(
    Cell{0, 0, u"/:^_^"},
    Cell{25, 25, u"/:^_^"},          // last pixel of the first cell
    Cell{26, 0, u"/:^$^"},           // first pixel of the second
    Cell{285, 0, u"/:012"},          // end of row 1
    Cell{0, 26, u"/:806"},           // start of row 2
    Cell{8 * 26 + 3, 3 * 26 + 3, u"/:'\"\""},
    Cell{0, 5 * 26, u"/:\""},
    Cell{4 * 26, 4 * 26, u"/:018"},
    Cell{3 * 26 + 13, 7 * 26 + 13, u"/:(OK)"},
    Cell{0, 4 * 26 + 1, u"/:(Zz...)"},
    Cell{285, 233, u"/:075"},        // last cell
    Cell{286, 0, u""},               // right of the grid
    Cell{0, 234, u""},               // below it
    Cell{-1, 10, u""},
    Cell{10, -1, u""}));

TEST(EmoticonCodes, NinetyNineDistinctCodesInRowOrder)
{
    QSet<QString> seen;
    // Every index below kEmoticonCount must give a code starting with "/:"; putting them in a set
    // checks that 99 of them are distinct.
    for (int n = 0; n < kEmoticonCount; ++n) {
        const QString code = emoticonCode(n).toString();
        EXPECT_TRUE(code.startsWith(u"/:"_s)) << n;
        seen.insert(code);
    }
    EXPECT_EQ(seen.size(), 99);
    // Indices outside the grid, above or below, give an empty code rather than failing.
    EXPECT_TRUE(emoticonCode(99).isEmpty());
    EXPECT_TRUE(emoticonCode(-1).isEmpty());
    // Number = column + 11 × row.
    EXPECT_EQ(emoticonCode(2 + 11 * 6), u"/:803");
    EXPECT_EQ(emoticonCode(9 + 11 * 8), u"/:plane");
    // emoticonNumberAt maps a pixel to column + 11 × row: (52, 156) is column 2, row 6, number 68,
    // the same number that gives "/:803" above.
    EXPECT_EQ(emoticonNumberAt(2 * 26, 6 * 26), 2 + 11 * 6);
}

TEST(EditorTips, FourTicksComeBackToOneWithTheLastText)
{
    EditorTip tip = firstTip();
    EXPECT_EQ(tip.number, 1);
    EXPECT_EQ(tip.text, u"Tip：在文字中插入合适的表情，会让语句更生动。"_s);
    const QStringList expected = {
        u"Tip：给短语添加描述文字会使您管理更方便。"_s,
        u"Tip：设置好描述文字的颜色，寻找的时候一目了然。"_s,
        u"Tip：单个分类内的短语数量不宜超过百条。"_s,
        u"Tip：在文字中插入合适的表情，会让您的语句更生动。"_s,
    };
    // From tip 1, four nextTip calls walk to 2, 3, 4 and back to 1, and the text shown on
    // returning to 1 differs from firstTip's text, so firstTip's wording is shown only before the
    // first tick.
    for (int i = 0; i < 4; ++i) {
        tip = nextTip(tip.number);
        EXPECT_EQ(tip.text, expected.at(i));
        EXPECT_EQ(tip.number, i == 3 ? 1 : i + 2);
    }
    EXPECT_NE(tip.text, firstTip().text);
    // A number past the last tip also wraps to 1.
    EXPECT_EQ(nextTip(7).number, 1);
}

struct Offset {
    const char16_t *description;
    int left;
};

void PrintTo(const Offset &o, std::ostream *os)
{
    *os << QString::fromUtf16(o.description).toStdString();
}

class PhraseTextLeftTest : public testing::TestWithParam<Offset> {};

TEST_P(PhraseTextLeftTest, CountsCodePageBytesOfTheBracketedDescription)
{
    // The start is 6 pixels per code-page byte of the bracketed description plus 2: "售后A1" becomes
    // "[售后A1]", 1 + 4 + 2 + 1 = 8 bytes, so 6 × 10 = 60; with no description it is a flat 5.
    EXPECT_EQ(phraseTextLeft(QString::fromUtf16(GetParam().description)), GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(Descriptions, PhraseTextLeftTest, testing::Values(
    Offset{u"", 5},
    Offset{u"a", 6 * (3 + 2)},
    Offset{u"售后", 6 * (6 + 2)},     // two two-byte characters and the brackets
    Offset{u"售后A1", 6 * (8 + 2)},
    Offset{u"😀", 6 * (3 + 2)}));    // not in the code page: one "?"

TEST(PhraseRowText, BracketsAndSingleLine)
{
    // An empty description gives an empty string, not "[]", and singleLine drops every \r and \n
    // outright rather than turning them into spaces.
    EXPECT_EQ(bracketedDescription(u"售后"_s), u"[售后]"_s);
    EXPECT_EQ(bracketedDescription({}), QString());
    EXPECT_EQ(singleLine(u"亲\r\n在的\n哦\r"_s), u"亲在的哦"_s);
}

struct Search {
    const char16_t *text;
    const char16_t *description;
    const char16_t *search;
    bool match;
};

void PrintTo(const Search &s, std::ostream *os)
{
    *os << QString::fromUtf16(s.search).toStdString() << " in " << QString::fromUtf16(s.text).toStdString();
}

class PhraseSearchTest : public testing::TestWithParam<Search> {};

TEST_P(PhraseSearchTest, TextOrDescriptionContainsSearch)
{
    const Search &s = GetParam();
    // The colour is 0 because only text and description take part in matching.
    const Phrase phrase{QString::fromUtf16(s.text), QString::fromUtf16(s.description), 0};
    EXPECT_EQ(phraseMatches(phrase, QString::fromUtf16(s.search)), s.match);
}

// A match is a case-sensitive containment test on either the text or the description; an empty
// search matches nothing, even though every string contains it.
INSTANTIATE_TEST_SUITE_P(Cases, PhraseSearchTest, testing::Values(
    Search{u"亲，今天发货", u"发货", u"今天", true},
    Search{u"亲，今天发货", u"售后", u"售后", true},          // only in the description
    Search{u"包邮", u"", u"包邮", true},                      // equal
    Search{u"包邮", u"", u"退款", false},
    Search{u"Hello", u"", u"hello", false},                   // letter case counts
    Search{u"包邮", u"", u"", false}));

TEST(PhraseSearch, OneHighlightPerPhrase)
{
    const QList<Phrase> phrases = {{u"a包邮"_s, {}, 0}, {u"b"_s, {}, 0}, {u"c"_s, u"包邮"_s, 0}};
    // searchHighlights gives one flag per phrase in list order, by the same rule, so an empty
    // search lights no row.
    EXPECT_EQ(searchHighlights(phrases, u"包邮"), (QList<bool>{true, false, true}));
    EXPECT_EQ(searchHighlights(phrases, u""), (QList<bool>{false, false, false}));
}

struct Limit {
    const char16_t *text;
    bool selection;
    bool takes;
};

void PrintTo(const Limit &l, std::ostream *os)
{
    *os << QString::fromUtf16(l.text).toStdString() << (l.selection ? " selected" : "");
}

class CaptionLimitTest : public testing::TestWithParam<Limit> {};

TEST_P(CaptionLimitTest, StopsPastTwentyOneBytesUnlessSelected)
{
    // The count is in code-page bytes: ten two-byte characters are 20, one more letter makes 21,
    // which still accepts another character, while 22 bytes refuse one unless a selection is
    // present.
    EXPECT_EQ(captionTakesCharacter(QString::fromUtf16(GetParam().text), GetParam().selection), GetParam().takes);
}

INSTANTIATE_TEST_SUITE_P(Cases, CaptionLimitTest, testing::Values(
    Limit{u"", false, true},
    Limit{u"一二三四五六七八九十", false, true},            // 20 bytes
    Limit{u"一二三四五六七八九十a", false, true},           // 21 bytes: one more still goes in
    Limit{u"一二三四五六七八九十十", false, false},         // 22 bytes
    Limit{u"一二三四五六七八九十十", true, true},
    Limit{u"abcdefghijklmnopqrstuv", false, false}));      // 22 one-byte characters

} // namespace
