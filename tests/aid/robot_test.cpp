// The answer robot's search: the cut, the score, the order, the rows and tips, and the
// in-memory search against the plain search of the rules over the same files.
#include "aid/robot.h"
#include "aid/robot_rank.h"
#include "aid/suggestion_rows.h"
#include "aid/word_dictionary.h"
#include "print.h"
#include "robot_fixture.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSignalSpy>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

using namespace kavro;
using namespace kavro::aid;
using namespace Qt::StringLiterals;
using test::Pair;

namespace kavro::aid {
// gtest's argument-dependent lookup finds these overloads in RobotRow's and RobotCandidate's own
// namespace, so a failing comparison prints a row as question -> answer, score instead of raw
// bytes.
inline void PrintTo(const RobotRow &r, std::ostream *os)
{
    *os << '{' << r.AskMsg.toStdString() << " -> " << r.ReplyMsg.toStdString() << ", " << r.score << '}';
}
// A candidate prints as its entry number and score, the two fields the sort cases compare.
inline void PrintTo(const RobotCandidate &c, std::ostream *os)
{
    *os << '{' << c.entry << ", " << c.score << '}';
}
} // namespace kavro::aid

namespace {

// The dictionary's words for most cases. A long word comes with its parts (中华人民共 with 中华 and 人民,
// 什么时候 with 什么 and 时候), and one word starts another (优惠 and 优惠券). Others hold a quote, %, _ or a
// backslash, and c# and T恤 carry ASCII letters, so both cuts and the queries meet prefixes,
// overlaps, SQL-special characters and letter case.
const QStringList kWords = {
    u"请问"_s, u"什么时候"_s, u"发货"_s, u"什么"_s, u"时候"_s, u"快递"_s, u"包邮"_s, u"中华人民共"_s,
    u"中华"_s, u"人民"_s, u"有货"_s, u"c#"_s, u"T恤"_s, u"it's"_s, u"50%"_s, u"a_b"_s, u"路\\径"_s,
    u"优惠"_s, u"优惠券"_s,
};

// ---- the cut ----

struct CutCase {
    // Printed as the parameter's name by PrintTo below, so a failing case is named by its rule.
    const char *what;
    // The question is cut, and words is the expected cut in order, repeats included.
    QString question;
    QStringList words;
};

// Found by argument-dependent lookup because CutCase lives in this same unnamed namespace.
void PrintTo(const CutCase &c, std::ostream *os)
{
    *os << c.what;
}

class CutTest : public test::RobotFixture, public testing::WithParamInterface<CutCase> {};

// Each question is cut twice and both cuts must equal the expected list: once with the in-memory
// WordDictionary and once by literal::CutWordsByQuery over the dictionary database. This holds the
// fast cut to the query-based one.
TEST_P(CutTest, CutsLikeAskingTheTablePieceByPiece)
{
    const CutCase &c = GetParam();
    // The dictionary file must hold kWords before Load reads dictionaryPath().
    dictionary(kWords);
    const auto dict = WordDictionary::Load(dictionaryPath());
    // ASSERT rather than EXPECT: a null dictionary would be dereferenced on the next line.
    ASSERT_TRUE(dict);
    EXPECT_EQ(CutWords(*dict, c.question), c.words);
    sql::Database db;
    // Read-only over the same file, so the query cut sees exactly the words Load read.
    ASSERT_TRUE(db.Open(dictionaryPath(), sql::Database::Mode::ReadOnly));
    EXPECT_EQ(literal::CutWordsByQuery(db, c.question), c.words);
}

// Traces: in 在吗有货吗, no word starts at 在 or 吗, so each is skipped one character at a time until 有货
// matches. In 中华人民共和国, the five-character 中华人民共 is tried before 中华, and the rest, 和国, holds no
// word.
INSTANTIATE_TEST_SUITE_P(Rules, CutTest, testing::Values(
    CutCase{"question order, longest first", u"请问什么时候发货"_s, {u"请问"_s, u"什么时候"_s, u"发货"_s}},
    CutCase{"five characters before two at one position", u"中华人民共和国"_s, {u"中华人民共"_s}},
    CutCase{"a skipped character, then the next word", u"在吗有货吗"_s, {u"有货"_s}},
    CutCase{"one character: no word", u"在"_s, {}},
    CutCase{"empty", QString(), {}},
    CutCase{"blanks, tabs and line breaks go first", u"发 \t货\r\n包邮"_s, {u"发货"_s, u"包邮"_s}},
    CutCase{"repeats are kept", u"发货发货"_s, {u"发货"_s, u"发货"_s}},
    CutCase{"the dictionary compares case", u"C#和c#"_s, {u"c#"_s}},
    CutCase{"quote, %, _ and backslash are plain characters",
            u"it's50%a_b路\\径"_s, {u"it's"_s, u"50%"_s, u"a_b"_s, u"路\\径"_s}},
    CutCase{"a wildcard matches nothing by itself", u"50x a%b 路_径"_s, {}},
    CutCase{"the longest word wins over its start", u"优惠券优惠"_s, {u"优惠券"_s, u"优惠"_s}}));

// Of the four words given, the one-character and six-character words are dropped and the repeated
// 一二 is kept once, so the size is 1. Cutting 一二三四五六 therefore finds only 一二.
TEST(WordDictionary, TakesOnlyWordsOfTwoToFiveCharacters)
{
    const auto dict = WordDictionary::FromWords({u"一"_s, u"一二三四五六"_s, u"一二"_s, u"一二"_s});
    EXPECT_EQ(dict->size(), 1u);
    EXPECT_EQ(CutWords(*dict, u"一二三四五六"_s), QStringList{u"一二"_s});
}

// ---- the score and the order ----

TEST(RobotScore, SumsTheLengthsOfTheWordsTheQuestionHolds)
{
    // Against 什么时候发货呀, the question holds 什么时候 (4) and 发货 (2) but not 请问, so 4 + 2 = 6. Against
    // 请问在吗, only 请问 counts: 2.
    const QStringList words = {u"请问"_s, u"什么时候"_s, u"发货"_s};
    EXPECT_EQ(RobotScore(words, u"什么时候发货呀"_s), 6);
    EXPECT_EQ(RobotScore(words, u"请问在吗"_s), 2);
    EXPECT_EQ(RobotScore({u"发货"_s, u"发货"_s}, u"发货"_s), 4); // a repeat counts again
    EXPECT_EQ(RobotScore({u"c#"_s}, u"C#"_s), 0);                // case-sensitive
}

struct SortCase {
    const char *what;
    // Candidates drawn in each round.
    int size;
    int highestScore; // scores 0 .. highestScore: few values give many ties
};

void PrintTo(const SortCase &c, std::ostream *os)
{
    *os << c.what;
}

class QuickSortTest : public testing::TestWithParam<SortCase> {};

// The first eight places are those the full quicksort leaves, ties included.
TEST_P(QuickSortTest, FirstPlacesAsTheFullQuicksortLeavesThem)
{
    const SortCase &c = GetParam();
    // The seed comes from the case, so every case replays the same scores each run. For example,
    // "a few scores" seeds 1000 * 31 + 6 = 31006.
    std::mt19937 random(uint32_t(c.size * 31 + c.highestScore));
    // Fifty rounds of fresh scores put ties in many different arrangements.
    for (int round = 0; round < 50; ++round) {
        std::vector<RobotCandidate> ours;
        std::vector<RobotRow> plain;
        for (int e = 0; e < c.size; ++e) {
            const auto score = int32_t(std::uniform_int_distribution<int>(0, c.highestScore)(random));
            // Candidate e and row id e carry the same number, so each place is checked by identity
            // as well as by score. Equal scores in another order fail the check below.
            ours.push_back(RobotCandidate{uint32_t(e), score});
            RobotRow row;
            row.id = QString::number(e);
            row.score = score;
            plain.push_back(row);
        }
        // Ours is asked for only the first eight places; the plain list gets the full quicksort
        // over 0 .. size - 1.
        RobotQuickSortTop(ours, 8);
        // For an empty list the high bound would be -1, so the plain sort is not called.
        if (!plain.empty())
            literal::QuickSortLiterally(plain, 0, qsizetype(plain.size()) - 1);
        // Only the first eight places are compared, or fewer for a shorter list. Places past eight
        // are left unchecked.
        for (size_t k = 0; k < 8 && k < plain.size(); ++k) {
            ASSERT_EQ(QString::number(ours[k].entry), plain[k].id) << "place " << k << ", round " << round;
            ASSERT_EQ(ours[k].score, plain[k].score);
        }
    }
}

// Sizes sit around the cut at eight (0, 1, 2, 5, 9, then 40 to 1000). Score ranges go from a
// single value, where everything ties, to 501 values.
INSTANTIATE_TEST_SUITE_P(Lists, QuickSortTest, testing::Values(
    SortCase{"empty", 0, 3}, SortCase{"one", 1, 3}, SortCase{"two equal", 2, 0},
    SortCase{"fewer than eight", 5, 2}, SortCase{"nine", 9, 4}, SortCase{"all equal", 40, 0},
    SortCase{"two scores", 100, 1}, SortCase{"a few scores", 1000, 6},
    SortCase{"many scores", 1000, 500}));

// Equal scores do not keep table order: the quicksort moves them, and so must we.
TEST(QuickSort, EqualScoresEndWhereThePartitionLeavesThem)
{
    // Pivot 2: 0 and 3 change places, then 1 and 2; 0..1 and 2..3 are each swapped again.
    std::vector<RobotCandidate> list = {{0, 2}, {1, 2}, {2, 5}, {3, 2}};
    // Asking for eight of four sorts the whole list. The 5 comes first and the three 2s end as 3,
    // 0, 1, not in their table order.
    RobotQuickSortTop(list, 8);
    EXPECT_THAT(list, testing::ElementsAre(RobotCandidate{2, 5}, RobotCandidate{3, 2}, RobotCandidate{0, 2},
                                           RobotCandidate{1, 2}));
}

// ---- the search over the files ----

class RobotSearchTest : public test::RobotFixture {
protected:
    // Ours and the plain search give the same rows for the question.
    RobotResult searchBoth(Robot &robot, const QString &question)
    {
        // Ours is the in-memory robot. literalTop gives the words and rows of the plain search,
        // and each mismatch is reported with the question.
        const RobotResult ours = robot.Search(question);
        const auto [words, top] = literalTop(question);
        EXPECT_EQ(ours.words, words) << question.toStdString();
        EXPECT_EQ(ours.rows, top) << question.toStdString();
        return ours;
    }
};

// The question cuts into 请问, 什么时候 and 发货. 什么时候发货呀 holds 什么时候 and 发货 (4 + 2 = 6), and 请问在吗 holds 请问
// (2). 包邮吗 holds none of the words and is not returned, so two rows come back, highest score
// first.
TEST_F(RobotSearchTest, RanksByTheWordsTheLearnedQuestionHolds)
{
    dictionary(kWords);
    learn({Pair(u"请问在吗"_s, u"在的"_s), Pair(u"什么时候发货呀"_s, u"明天发"_s), Pair(u"包邮吗"_s, u"包邮"_s)});
    // The Robot is built after learn, so the database already holds the three pairs.
    Robot robot(paths());
    const RobotResult r = searchBoth(robot, u"请问什么时候发货"_s);
    EXPECT_EQ(r.outcome, RobotOutcome::Answers);
    EXPECT_EQ(r.words, (QStringList{u"请问"_s, u"什么时候"_s, u"发货"_s}));
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.rows[0].ReplyMsg, u"明天发"_s);
    EXPECT_EQ(r.rows[0].score, 6);
    EXPECT_EQ(r.rows[1].ReplyMsg, u"在的"_s);
    EXPECT_EQ(r.rows[1].score, 2);
}

// Pairs with i % 3 == 0 (i = 0, 3, 6, 9) learn 快递发货 and the other eight learn 发货. The question
// cuts into 快递 and 发货, so four rows score 4 and eight score 2. Eight of the twelve come back, in
// the order the plain search gives.
TEST_F(RobotSearchTest, ShowsTheEightBestOfTwelve)
{
    dictionary(kWords);
    QList<RobotRow> rows;
    for (int i = 0; i < 12; ++i)
        rows.append(Pair(i % 3 ? u"发货"_s : u"快递发货"_s, QString::number(i)));
    learn(rows);
    Robot robot(paths());
    const RobotResult r = searchBoth(robot, u"快递发货"_s);
    EXPECT_EQ(r.rows.size(), 8);
}

// Quotes, LIKE wildcards and backslashes in a question are text: they neither break the
// query nor match more than themselves; ASCII letters match in either case, as LIKE does.
TEST_F(RobotSearchTest, SpecialCharactersAndLetterCase)
{
    dictionary(kWords);
    // Learned questions are upper case while the questions asked are lower case. Each pair pits a
    // special character against a plain character at the same place (50% against 50X, A_B against
    // AXB, 路\径 against 路径).
    learn({Pair(u"IT'S好"_s, u"1"_s), Pair(u"50%折扣"_s, u"2"_s), Pair(u"50X折扣"_s, u"3"_s),
           Pair(u"A_B型"_s, u"4"_s), Pair(u"AXB型"_s, u"5"_s), Pair(u"路\\径"_s, u"6"_s), Pair(u"路径"_s, u"7"_s),
           Pair(u"C#教程"_s, u"8"_s), Pair(u"c#教程"_s, u"9"_s), Pair(u"T恤"_s, u"10"_s), Pair(u"t恤"_s, u"11"_s)});
    Robot robot(paths());
    // The last question joins all six words, so one search carries every special character at
    // once.
    for (const QString &q : {u"it's"_s, u"50%"_s, u"a_b"_s, u"路\\径"_s, u"c#"_s, u"T恤"_s, u"it's50%a_b路\\径c#T恤"_s})
        EXPECT_EQ(searchBoth(robot, q).outcome, RobotOutcome::Answers) << q.toStdString();
    // C#教程 and c#教程 are both found, but RobotScore compares case. Only c#教程 scores the word's
    // length, 2, and comes first.
    const RobotResult r = robot.Search(u"c#"_s);
    ASSERT_EQ(r.rows.size(), 2); // both cases are candidates; only the exact one scores
    EXPECT_EQ(r.rows[0].ReplyMsg, u"9"_s);
    EXPECT_EQ(r.rows[0].score, 2);
    EXPECT_EQ(r.rows[1].score, 0);
    // 50X折扣 is not returned: the % matches only itself.
    EXPECT_EQ(robot.Search(u"50%"_s).rows.size(), 1);
}

// Many random pairs and questions over a word list with ties everywhere.
TEST_F(RobotSearchTest, AgreesWithThePlainSearchOnRandomPairs)
{
    dictionary(kWords);
    // A fixed seed keeps the pairs and questions the same on every run.
    std::mt19937 random(7);
    // Learned questions are upper case; buyers' questions need not be.
    auto text = [&](int words, bool upper) {
        QString s;
        for (int i = 0; i < words; ++i) {
            if (random() % 3 == 0)
                s += QChar(char16_t(u'吗' + random() % 3));
            const QString &w = kWords[qsizetype(random() % uint32_t(kWords.size()))];
            s += upper ? w.toUpper() : w;
        }
        return s;
    };
    QList<RobotRow> rows;
    for (int i = 0; i < 400; ++i)
        rows.append(Pair(text(1 + int(random() % 4), true), QString::number(i)));
    learn(rows);
    Robot robot(paths());
    for (int i = 0; i < 100; ++i)
        searchBoth(robot, text(1 + int(random() % 5), false));
}

TEST_F(RobotSearchTest, OutcomesWithoutAnswers)
{
    dictionary(kWords);
    // The Robot is built before any pair is learned. The first search finds no database, and the
    // later searches see the pairs learn writes without a new Robot.
    Robot robot(paths());
    EXPECT_EQ(robot.Search(u"发货"_s).outcome, RobotOutcome::NoDatabase);
    learn({Pair(u"发货"_s, u"好"_s)});
    EXPECT_EQ(robot.Search(u"在"_s).outcome, RobotOutcome::NoMatch);     // no word
    EXPECT_EQ(robot.Search(u"包邮"_s).outcome, RobotOutcome::NoMatch);   // no learned question
    EXPECT_EQ(robot.Search(u"发货"_s).outcome, RobotOutcome::Answers);
}

// A question without a word never opens the database: a damaged one does not matter then.
TEST_F(RobotSearchTest, NoWordOpensNoDatabase)
{
    dictionary(kWords);
    // 4096 bytes of 'x' stand where the database file goes, so any search that opens it fails.
    QFile f(databasePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    Robot robot(paths());
    EXPECT_EQ(robot.Search(u"在"_s).outcome, RobotOutcome::NoMatch);
    // 发货 is a word, so this search does open the file and reports DatabaseError.
    EXPECT_EQ(robot.Search(u"发货"_s).outcome, RobotOutcome::DatabaseError);
}

struct BrokenCase {
    const char *what;
    QByteArray dictionaryBytes; // empty: no file
    // When true, the robot is given a password other than the fixture's.
    bool wrongPassword;
    QByteArray databaseBytes; // empty: a good database
    RobotOutcome outcome;
};

void PrintTo(const BrokenCase &c, std::ostream *os)
{
    *os << c.what;
}

class BrokenFilesTest : public test::RobotFixture, public testing::WithParamInterface<BrokenCase> {};

// A missing or damaged file gives no rows and a tip, never a crash or half the rows.
TEST_P(BrokenFilesTest, GivesNoRowsAndATip)
{
    const BrokenCase &c = GetParam();
    // The marker "good" writes the fixture's real dictionary. Other non-empty bytes are written
    // raw, and empty leaves no dictionary file at all.
    if (c.dictionaryBytes == "good") {
        dictionary(kWords);
    } else if (!c.dictionaryBytes.isEmpty()) {
        QFile f(dictionaryPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.dictionaryBytes);
    }
    if (c.databaseBytes.isEmpty()) {
        // A good database holds one pair, so only the dictionary or the password is at fault in
        // those cases.
        learn({Pair(u"发货"_s, u"好"_s)});
    } else {
        QFile f(databasePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.databaseBytes);
    }
    RobotPaths p = paths();
    // Any password other than the one paths() gives.
    if (c.wrongPassword)
        p.password = u"qomrj"_s;
    Robot robot(p);
    // The question holds 什么时候 and 发货, so with a good dictionary the search reaches the database.
    const RobotResult r = robot.Search(u"什么时候发货"_s);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_TRUE(r.rows.isEmpty());

    SuggestionRows rows;
    // Row 0 first shows an earlier caption, so the checks show ShowRobotResult hides it rather
    // than leaving it on screen.
    rows.Fill(0, false, QString(), u"旧的"_s, QString());
    ShowRobotResult(rows, r);
    EXPECT_FALSE(rows.row(0).visible);
    EXPECT_TRUE(rows.tipVisible);
    // No row is marked as chosen.
    EXPECT_EQ(rows.MsghotKeyIndex, -1);
}

// The three dictionary faults give NoDictionary. With a good dictionary, a wrong password, junk
// bytes or a short file in place of the database give DatabaseError. The third dictionary case
// carries the 16-byte SQLite header string followed by zeros, so it opens as a database without
// the word table.
INSTANTIATE_TEST_SUITE_P(Files, BrokenFilesTest, testing::Values(
    BrokenCase{"no dictionary", {}, false, {}, RobotOutcome::NoDictionary},
    BrokenCase{"dictionary not a database", QByteArray(3000, 'w'), false, {}, RobotOutcome::NoDictionary},
    BrokenCase{"dictionary without its table", QByteArray("SQLite format 3", 16) + QByteArray(2000, '\0'), false,
               {}, RobotOutcome::NoDictionary},
    BrokenCase{"wrong password", "good", true, {}, RobotOutcome::DatabaseError},
    BrokenCase{"database not a database", "good", false, QByteArray(5000, 'd'), RobotOutcome::DatabaseError},
    BrokenCase{"database cut short", "good", false, QByteArray(100, '\x01'), RobotOutcome::DatabaseError}));

// Pairs appended through the robot, or through another connection, are found next time.
TEST_F(RobotSearchTest, TheIndexFollowsAppendedPairs)
{
    dictionary(kWords);
    // No database exists yet; the first Learn creates it.
    Robot robot(paths());
    QString error;
    ASSERT_TRUE(robot.Learn({Pair(u"什么时候发货"_s, u"明天"_s)}, &error)) << error.toStdString();
    EXPECT_EQ(searchBoth(robot, u"发货"_s).rows.size(), 1);
    // Written through the fixture's own connection, not the robot's, yet the next search must
    // include it.
    learn({Pair(u"发货快吗"_s, u"很快"_s)});
    EXPECT_EQ(searchBoth(robot, u"发货"_s).rows.size(), 2);
    ASSERT_TRUE(robot.Learn({Pair(u"快递发货"_s, u"中通"_s), Pair(u"包邮"_s, u"包"_s)}, &error));
    // The pair learned with 快递发货 holds both words and scores 4, above the 发货 pairs at 2, so 中通
    // comes first.
    EXPECT_EQ(searchBoth(robot, u"快递发货"_s).rows.first().ReplyMsg, u"中通"_s);
}

TEST_F(RobotSearchTest, LearningCreatesTheEncryptedDatabase)
{
    dictionary(kWords);
    Robot robot(paths());
    ASSERT_TRUE(robot.Learn({Pair(u"发货"_s, u"好"_s)}));
    QFile f(databasePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file's first 16 bytes are not the plain SQLite header.
    EXPECT_FALSE(f.read(16).startsWith("SQLite format 3"));
    RobotStore other;
    // A separate store fails with a wrong password and opens with the fixture's. It then reads row
    // 1, the one pair learned.
    EXPECT_FALSE(other.Open(databasePath(), u"wrong"_s, false));
    EXPECT_TRUE(other.Open(databasePath(), QString::fromUtf16(test::kPassword), false));
    RobotRow row;
    ASSERT_TRUE(other.Fetch(1, row));
    EXPECT_EQ(row.ReplyMsg, u"好"_s);
}

// ---- the rows ----

TEST(ShowRobotResult, FillsRobotRowsWithQuestionAnswerAndWords)
{
    RobotResult r;
    r.outcome = RobotOutcome::Answers;
    r.words = {u"什么时候"_s, u"发货"_s};
    // The answer holds a line break, which the caption must drop.
    r.rows = {Pair(u"什么时候发货"_s, u"明天\r\n发"_s), Pair(u"发货"_s, u"好"_s)};
    SuggestionRows rows;
    // Row 5 and a tip are shown first, so the checks prove both are cleared.
    rows.Fill(5, false, QString(), u"旧的"_s, QString());
    rows.ShowTip(u"tip"_s);
    ShowRobotResult(rows, r);
    EXPECT_EQ(rows.MsghotMax, 1);
    EXPECT_EQ(rows.MsghotKeyIndex, -1);
    EXPECT_FALSE(rows.tipVisible);
    EXPECT_FALSE(rows.row(5).visible);
    EXPECT_TRUE(rows.row(0).visible);
    EXPECT_TRUE(rows.row(0).showMode);
    EXPECT_EQ(rows.row(0).tagCaption, u"什么时候发货"_s);
    // 明天\r\n发 loses its line break and shows as 明天发.
    EXPECT_EQ(rows.row(0).caption, u"明天发"_s);
    // The cut words are joined with %: 什么时候 and 发货 give 什么时候%发货.
    EXPECT_EQ(rows.row(0).keyword, u"什么时候%发货"_s);
}

TEST(ShowRobotResult, TipsForNothingLearnedAndNothingFound)
{
    SuggestionRows rows;
    // Only the outcome is set; each outcome picks its own tip text.
    ShowRobotResult(rows, RobotResult{RobotOutcome::NoDatabase, {}, {}, 0, {}});
    EXPECT_EQ(rows.tipText, QString::fromUtf16(kNoRobotDataTip));
    ShowRobotResult(rows, RobotResult{RobotOutcome::NoMatch, {}, {}, 0, {}});
    EXPECT_EQ(rows.tipText, QString::fromUtf16(kNoRobotMatchTip));
    EXPECT_TRUE(rows.tipVisible);
}

// ---- the runner ----

class RobotRunnerTest : public test::RobotFixture {};

TEST_F(RobotRunnerTest, OnlyTheNewestQuestionIsAnswered)
{
    dictionary(kWords);
    learn({Pair(u"发货"_s, u"明天"_s), Pair(u"包邮"_s, u"包"_s)});
    RobotRunner runner(paths());
    QList<RobotResult> answers;
    QObject::connect(&runner, &RobotRunner::answered, [&](const RobotResult &r) { answers.append(r); });
    // The second Ask arrives before the first is answered, and only the newest question gets an
    // answer.
    runner.Ask(u"发货"_s);
    runner.Ask(u"包邮"_s);
    // The spy's wait below then runs the event loop, so the queued signal reaches the lambda
    // before the count is checked.
    runner.WaitForDone();
    QSignalSpy spy(&runner, &RobotRunner::answered);
    spy.wait(200); // the result is posted back to this thread
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers[0].words, QStringList{u"包邮"_s});
}

TEST_F(RobotRunnerTest, CancelDropsTheAnswer)
{
    dictionary(kWords);
    learn({Pair(u"发货"_s, u"明天"_s)});
    RobotRunner runner(paths());
    QSignalSpy spy(&runner, &RobotRunner::answered);
    runner.Ask(u"发货"_s);
    // Cancel right after Ask drops that answer. The later Ask is still answered, so Cancel does
    // not stop the runner for good.
    runner.Cancel();
    runner.WaitForDone();
    EXPECT_FALSE(spy.wait(100));
    runner.Ask(u"发货"_s);
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(spy.last().at(0).value<RobotResult>().rows.size(), 1);
}

TEST_F(RobotRunnerTest, LearnedPairsAnswerTheNextQuestion)
{
    dictionary(kWords);
    RobotRunner runner(paths());
    QSignalSpy spy(&runner, &RobotRunner::answered);
    bool learned = false;
    // Learn and Ask are queued back to back. The answer holding the learned pair shows the
    // learning was done before the question was searched, and the callback reports success.
    runner.Learn({Pair(u"什么时候发货"_s, u"明天"_s)}, [&](bool ok, const QString &) { learned = ok; });
    runner.Ask(u"发货"_s);
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_TRUE(learned);
    EXPECT_EQ(spy.last().at(0).value<RobotResult>().rows.value(0).ReplyMsg, u"明天"_s);
}

} // namespace

namespace {

// The dictionary the build makes from jieba's word list, as the program folder holds it.
TEST(BuiltDictionary, HoldsJiebasWordsOfTwoToFiveCharacters)
{
    // Path of the built dictionary, given by the build as a macro.
    const QString path = QStringLiteral(KAVRO_WORD_DB);
    // Its modification time must be unchanged after loading.
    const QDateTime before = QFileInfo(path).lastModified();
    QString error;
    const auto dict = WordDictionary::Load(path, &error);
    ASSERT_TRUE(dict) << error.toStdString();
    // More than 300000 words of two to five characters.
    EXPECT_GT(dict->size(), 300000u);
    // With the full list, 请问什么时候发货 cuts into 什么 and 时候 rather than 什么时候.
    EXPECT_EQ(CutWords(*dict, u"请问什么时候发货"_s), (QStringList{u"请问"_s, u"什么"_s, u"时候"_s, u"发货"_s}));
    EXPECT_EQ(CutWords(*dict, u"亲这款手机壳有现货吗今天能发顺丰快递吗"_s),
              (QStringList{u"这款"_s, u"手机"_s, u"现货"_s, u"今天"_s, u"快递"_s}));
    EXPECT_EQ(QFileInfo(path).lastModified(), before); // opened read-only
    EXPECT_TRUE(QFileInfo::exists(path + u".copyright"_s));

    // Text made of pieces of its words, cut both ways.
    sql::Database db;
    ASSERT_TRUE(db.Open(path, sql::Database::Mode::ReadOnly));
    // Picks about one word in 97 from the table.
    sql::Statement some = db.Prepare("SELECT Word FROM ChineseWord WHERE rowid % 97 = 0");
    QStringList words;
    while (some.Step())
        words.append(some.Text(0));
    ASSERT_GT(words.size(), 1000);
    std::mt19937 random(11);
    QString text;
    while (text.size() < 3000) {
        const QString &w = words[qsizetype(random() % uint32_t(words.size()))];
        // Three pieces in four are whole words; the fourth drops its first character, so pieces
        // often begin mid-word.
        text += random() % 4 ? w : w.mid(1);
    }
    // About 3000 characters, cut by the in-memory dictionary and by queries, must give the same
    // list.
    EXPECT_EQ(CutWords(*dict, text), literal::CutWordsByQuery(db, text));
}

} // namespace
