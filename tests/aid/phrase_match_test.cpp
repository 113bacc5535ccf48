/*
 * Checks how typed text is ranked against a phrase table and how the hits land in suggestion rows.
 * Parameterized cases fix RankPhrases's output on small tables and hold
 * literal::RankPhrasesLiterally, a direct reading of the same rules, to the same answers. A seeded
 * random test then compares the two on many generated tables. Fixture tests drive MatchPhrases
 * into a SuggestionRows and check the visible rows, the selection reset, the no-match tip and the
 * cleaned caption and keyword, and the last test covers row tooltips and keyword masking.
 */
#include "aid/phrase_match.h"

#include "aid/phrase_table.h"
#include "aid/suggestion_rows.h"
#include "literal_match.h"
#include "print.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

using namespace kavro::aid;
using namespace Qt::StringLiterals;
using testing::ElementsAre;

// Lets gtest print a hit in failure messages as its entry index and score.
std::ostream &operator<<(std::ostream &os, const PhraseHit &h)
{
    return os << "{entry " << h.entry << ", score " << h.score << '}';
}

namespace {

// Builds a table from (text, description) pairs in order, so a hit's entry index is the pair's
// position in the list.
PhraseTable tableOf(std::initializer_list<std::pair<const char16_t *, const char16_t *>> entries)
{
    QList<Phrase> list;
    for (const auto &[text, description] : entries)
        list.append(Phrase{QString::fromUtf16(text), QString::fromUtf16(description)});
    return PhraseTable::FromEntries(list);
}

// One ranking case: the label PrintTo shows, the table, the typed text and the hits expected in
// order.
struct RankCase {
    const char *what;
    PhraseTable table;
    QString typed;
    QList<PhraseHit> expected;
};

void PrintTo(const RankCase &c, std::ostream *os)
{
    *os << c.what;
}

class RankPhrasesTest : public testing::TestWithParam<RankCase> {};

TEST_P(RankPhrasesTest, Ranks)
{
    const RankCase &c = GetParam();
    // Hits are compared as whole ordered lists: description matches score 12000, text matches
    // 10000, and character matches follow with small scores.
    EXPECT_EQ(RankPhrases(c.table, c.typed), c.expected);
    // The plain reading of the rules agrees on every case.
    EXPECT_EQ(literal::RankPhrasesLiterally(c.table.entries(), c.typed), c.expected);
}

// Character scores, as the cases spell out: each typed character found in the text earns 1, plus 3
// when the pair it starts is also found, and a found last character earns 1 + 3. For "发货了" against
// "货了": 发 gives nothing, 货 gives 1 + 3 for 货了, 了 gives 1 + 3 as the last, so 8. Strong hits come
// only from the first eight in file order, and at most eight rows come back.
INSTANTIATE_TEST_SUITE_P(Rules, RankPhrasesTest, testing::Values(
    RankCase{"description matches rank above text matches, each in file order",
             tableOf({{u"今天发货", u""}, {u"好的", u"发货时间"}, {u"", u""}, {u"亲", u"发货地址"}}),
             u"发货"_s, {{1, 12000}, {3, 12000}, {0, 10000}}},
    RankCase{"text and description both: the description wins",
             tableOf({{u"发货", u""}, {u"发货", u"发货"}}), u"发货"_s, {{1, 12000}, {0, 10000}}},
    RankCase{"characters and pairs: 1 + 3 for 发 and 发货, 1 for 货; 发票 only 1",
             tableOf({{u"发票", u""}, {u"今天发货", u""}}), u"发货了"_s, {{1, 5}}},
    RankCase{"the last character earns 1 + 3",
             tableOf({{u"了吗", u""}}), u"发了"_s, {{0, 4}}},
    RankCase{"a score equal to the typed length is not shown",
             tableOf({{u"发", u""}, {u"货发", u""}}), u"发货"_s, {{1, 5}}},
    RankCase{"repeated characters count at each position",
             tableOf({{u"哈", u""}}), u"哈哈哈"_s, {{0, 6}}},
    RankCase{"descriptions never give character scores",
             tableOf({{u"", u"发货了吗"}}), u"发货呢"_s, {}},
    RankCase{"blanks and line breaks are ignored on both sides",
             tableOf({{u"今天 发\r\n货", u""}}), u" 发 货 "_s, {{0, 10000}}},
    RankCase{"case-sensitive",
             tableOf({{u"VIP会员", u""}, {u"vip", u""}}), u"vip"_s, {{1, 10000}}},
    RankCase{"nothing matches", tableOf({{u"包邮", u"运费"}}), u"退款"_s, {}},
    RankCase{"empty table", tableOf({}), u"好"_s, {}},
    RankCase{"blanks only: the first eight non-empty entries, descriptions first",
             tableOf({{u"a", u""}, {u"", u""}, {u"b", u"x"}, {u"c", u""}, {u"", u"y"}, {u"d", u""},
                      {u"e", u""}, {u"f", u""}, {u"g", u""}, {u"h", u"z"}}),
             u"  \t"_s, {{2, 12000}, {4, 12000}, {0, 10000}, {3, 10000}, {5, 10000}, {6, 10000},
                         {7, 10000}, {8, 10000}}},
    RankCase{"a ninth strong match is not shown even with the better score",
             tableOf({{u"好1", u""}, {u"好2", u""}, {u"好3", u""}, {u"好4", u""}, {u"好5", u""},
                      {u"好6", u""}, {u"好7", u""}, {u"好8", u""}, {u"x", u"好"}}),
             u"好"_s, {{0, 10000}, {1, 10000}, {2, 10000}, {3, 10000}, {4, 10000}, {5, 10000},
                      {6, 10000}, {7, 10000}}},
    RankCase{"the eighth strong match still gets its description score",
             tableOf({{u"好了", u""}, {u"好了", u""}, {u"好了", u""}, {u"好了", u""}, {u"好了", u""},
                      {u"好了", u""}, {u"好了", u""}, {u"好了", u"好了"}, {u"", u"好了"}}),
             u"好了"_s, {{7, 12000}, {0, 10000}, {1, 10000}, {2, 10000}, {3, 10000}, {4, 10000},
                        {5, 10000}, {6, 10000}}},
    RankCase{"strong and weak matches together",
             tableOf({{u"发货了吗", u""}, {u"发", u"发货了"}, {u"货了", u""}}),
             u"发货了"_s, {{1, 12000}, {0, 10000}, {2, 8}}},
    RankCase{"at most eight rows",
             tableOf({{u"ba1", u""}, {u"ba2", u""}, {u"ba3", u""}, {u"ba4", u""}, {u"ba5", u""},
                      {u"ba6", u""}, {u"ba7", u""}, {u"ba8", u""}, {u"ab", u""}}),
             u"ab"_s, {{8, 10000}, {0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}}}));

// The index must give what the plain reading gives on any table: random tables over a small
// alphabet make ties, repeats, strong matches and the eighth-match cut-off common.
TEST(RankPhrases, AgreesWithThePlainReadingOnRandomTables)
{
    // The blank and line breaks in the alphabet land inside texts and typed input, so ignored
    // characters get exercised too.
    const QString alphabet = u"发货了吗好的亲快递 \r\nab"_s;
    // A fixed seed makes a failing round repeatable; the assertion message names the round and the
    // typed text.
    std::mt19937 random(20240611);
    auto pick = [&](int maxLength) {
        QString s;
        // Lengths run from 0 to maxLength inclusive, so empty texts and empty typed input both
        // occur.
        const int n = int(random() % unsigned(maxLength + 1));
        for (int i = 0; i < n; ++i)
            s.append(alphabet.at(qsizetype(random() % unsigned(alphabet.size()))));
        return s;
    };
    for (int round = 0; round < 300; ++round) {
        QList<Phrase> entries;
        const int count = int(random() % 40);
        for (int i = 0; i < count; ++i)
            entries.append(Phrase{pick(8), random() % 3 == 0 ? pick(4) : QString()});
        const PhraseTable table = PhraseTable::FromEntries(entries);
        for (int t = 0; t < 10; ++t) {
            const QString typed = pick(6);
            ASSERT_EQ(RankPhrases(table, typed), literal::RankPhrasesLiterally(entries, typed))
                << "round " << round << " typed " << typed.toStdString();
        }
    }
}

class MatchPhrasesTest : public testing::Test {
protected:
    // The first entry matches "发货" in both text and description and holds a line break, the second
    // matches in text only, the third not at all.
    PhraseTable table = tableOf({{u"今天\r\n发货", u"发货"}, {u"明天发货", u""}, {u"包邮", u""}});
    SuggestionRows rows;
};

TEST_F(MatchPhrasesTest, FillsTheRowsAndClearsTheSelection)
{
    // A stale selection set beforehand, so the check below shows that a fresh match resets it to
    // -1.
    rows.MsghotKeyIndex = 2;
    MatchPhrases(rows, table, true, u"发货a,"_s);
    // MsghotMax is the index of the last filled row: two hits give 1, no hits give -1.
    EXPECT_EQ(rows.MsghotMax, 1);
    EXPECT_EQ(rows.MsghotKeyIndex, -1);
    EXPECT_FALSE(rows.tipVisible);
    EXPECT_EQ(rows.row(0).caption, u"今天发货"_s); // line breaks leave the caption
    EXPECT_EQ(rows.row(0).tagCaption, u"发货"_s);
    EXPECT_EQ(rows.row(0).keyword, u"发货"_s);   // lower-case letters and punctuation go
    EXPECT_FALSE(rows.row(0).showMode);
    EXPECT_TRUE(rows.row(0).visible);
    EXPECT_EQ(rows.row(1).caption, u"明天发货"_s);
    EXPECT_FALSE(rows.row(2).visible);
}

TEST_F(MatchPhrasesTest, ShowsTheTipWhenNothingMatches)
{
    // The first call fills rows, so the second must hide them again rather than leave them
    // showing.
    MatchPhrases(rows, table, true, u"发货"_s);
    MatchPhrases(rows, table, true, u"退款"_s);
    EXPECT_EQ(rows.MsghotMax, -1);
    for (int i = 0; i < SuggestionRows::kCount; ++i)
        EXPECT_FALSE(rows.row(i).visible) << i;
    EXPECT_TRUE(rows.tipVisible);
    EXPECT_EQ(rows.tipText, QString::fromUtf16(kNoPhraseTip));
}

TEST_F(MatchPhrasesTest, AnEmptyTextOnlyHidesTheRows)
{
    MatchPhrases(rows, table, true, u"发货"_s);
    // Unlike a real match, empty text must leave this selection untouched.
    rows.MsghotKeyIndex = 1;
    MatchPhrases(rows, table, true, QString());
    EXPECT_FALSE(rows.row(0).visible);
    EXPECT_FALSE(rows.tipVisible);
    EXPECT_EQ(rows.MsghotKeyIndex, 1);
}

TEST_F(MatchPhrasesTest, DoesNothingBeforeAnyPhraseWasLoaded)
{
    // The false flag marks that no phrase file has been loaded yet; the rows filled by the first
    // call must survive as they were.
    MatchPhrases(rows, table, true, u"发货"_s);
    MatchPhrases(rows, table, false, u"包邮"_s);
    EXPECT_EQ(rows.row(0).caption, u"今天发货"_s);
    EXPECT_TRUE(rows.row(0).visible);
}

TEST(SuggestionRows, ToolTipAndHighlightMask)
{
    SuggestionRows rows;
    rows.Fill(0, false, u"问候"_s, u"亲，在的"_s, u"在"_s);
    rows.Fill(1, true, u"什么时候发货"_s, u"今天发"_s, u"发货"_s);
    // With show mode off the tooltip is one labelled block with the fourth argument given to Fill;
    // with it on, the third and fourth arguments appear as a question and answer.
    EXPECT_EQ(RowToolTip(rows.row(0)), u"短语内容:\r\n亲，在的"_s);
    EXPECT_EQ(RowToolTip(rows.row(1)), u"【买家提问】:\r\n什么时候发货\r\n【卖家回答】:\r\n今天发"_s);
    // Only characters of two code-page bytes are masked, not letters.
    EXPECT_EQ(MaskKeyword(u"今天发货ab发，"_s, u"发ab，"_s), u"今天\u3000货ab\u3000\u3000"_s);
}

} // namespace
