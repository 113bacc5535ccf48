/*
 * Checks KeyNavigator's handling of Tab, Down and Up over a SuggestionRows set that the fixture
 * fills the way a phrase match or robot search leaves it: rows 0 to count-1 shown, MsghotMax on
 * the last row and no keyboard index. Each press moves a fake clock on by a full second, so the
 * repeat wait never interferes; the two timing cases pass their own times to pin down the 80 ms
 * step. The idle suite lists the key and box states in which nothing may move or be selected.
 */
#include "aid/key_navigate.h"

#include "aid/suggestion_rows.h"
#include "print.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kavro::aid;
using namespace Qt::StringLiterals;

namespace {

// Each of these reports the chat window in front; the idle cases leave that flag out to show that
// keys are ignored otherwise.
constexpr KeyState kTab{.tab = true, .chatForeground = true};
constexpr KeyState kDown{.down = true, .chatForeground = true};
constexpr KeyState kUp{.up = true, .chatForeground = true};
constexpr KeyState kNone{.chatForeground = true};

QString caption(int i)
{
    return u"回复"_s + QString::number(i);
}

class KeyNavigateTest : public testing::Test {
protected:
    // Rows as a phrase match or a robot search leaves them.
    void show(int count, bool robot)
    {
        rows.HideAll();
        for (int i = 0; i < count; ++i)
            rows.Fill(i, robot, u"问"_s, caption(i), QString());
        // MsghotMax is the last usable index, so count 3 gives 2; -1 means no keyboard selection.
        rows.MsghotMax = count - 1;
        rows.MsghotKeyIndex = -1;
    }

    // One keyboard tick, well after the previous one.
    KeyMove press(const KeyState &keys, const QString &text1 = u"发货"_s)
    {
        // 1000 ms is far past the 80 ms wait after a move, so each press is judged on its own.
        now += 1000;
        return nav.KeyNavigate(rows, text1, keys, now);
    }

    std::vector<int> selected() const
    {
        std::vector<int> out;
        for (int i = 0; i < SuggestionRows::kCount; ++i) {
            if (rows.row(i).selected)
                out.push_back(i);
        }
        return out;
    }

    SuggestionRows rows;
    KeyNavigator nav;
    qint64 now = 0;
};

TEST_F(KeyNavigateTest, DownWalksTheRowsAndWrapsAround)
{
    show(3, false);
    // With three rows Down goes 0, 1, 2 and wraps from MsghotMax back to 0; only the current row
    // stays selected, and its caption is what would go into the box.
    for (int expected : {0, 1, 2, 0, 1}) {
        const KeyMove move = press(kDown);
        EXPECT_TRUE(move.moved);
        EXPECT_EQ(rows.MsghotKeyIndex, expected);
        EXPECT_EQ(selected(), std::vector<int>{expected});
        EXPECT_EQ(move.put, caption(expected));
    }
}

TEST_F(KeyNavigateTest, TabWalksLikeDownOverAllEightRows)
{
    show(8, false);
    for (int i = 0; i < 8; ++i)
        press(kTab);
    EXPECT_EQ(rows.MsghotKeyIndex, 7);
    // Up from 7 lands on 6; the next two Tabs go 6 to 7, then wrap to 0.
    EXPECT_EQ(press(kUp).put, caption(6));
    EXPECT_EQ(selected(), std::vector<int>{6});
    press(kTab);
    EXPECT_EQ(press(kTab).put, caption(0)); // wrapped from row 7
    EXPECT_EQ(selected(), std::vector<int>{0});
}

TEST_F(KeyNavigateTest, UpWalksBackAndStopsAtTheFirstRow)
{
    show(4, false);
    press(kDown);
    press(kDown);
    press(kDown);
    EXPECT_EQ(press(kUp).put, caption(1));
    EXPECT_EQ(press(kUp).put, caption(0));
    // Up on row 0 reports no move and leaves both the index and the selection where they were.
    EXPECT_FALSE(press(kUp).moved);
    EXPECT_EQ(rows.MsghotKeyIndex, 0);
    EXPECT_EQ(selected(), std::vector<int>{0});
}

TEST_F(KeyNavigateTest, UpWithoutSelectionMarksTheFirstRowAndKeepsTheIndex)
{
    show(3, false);
    // Up with index -1 highlights row 0 but does not set the index, so the next Down still steps
    // from -1 to 0.
    const KeyMove move = press(kUp);
    EXPECT_TRUE(move.moved);
    EXPECT_EQ(move.put, caption(0));
    EXPECT_EQ(rows.MsghotKeyIndex, -1);
    EXPECT_EQ(selected(), std::vector<int>{0});
    EXPECT_EQ(press(kDown).put, caption(0));
    EXPECT_EQ(rows.MsghotKeyIndex, 0);
}

TEST_F(KeyNavigateTest, TabOnAnEmptyBoxTakesTheFirstRobotAnswer)
{
    show(3, true);
    // Robot rows with an empty box: Tab alone takes row 0, while the idle cases show that Down, Up
    // or Tab together with Down do not.
    const KeyMove move = press(kTab, QString());
    EXPECT_TRUE(move.moved);
    EXPECT_EQ(move.put, caption(0));
    EXPECT_EQ(rows.MsghotKeyIndex, 0);
}

struct Idle {
    const char *what;
    bool robot;
    bool rowsShown;
    QString text1;
    KeyState keys;
};

void PrintTo(const Idle &c, std::ostream *os)
{
    *os << c.what;
}

// Reuses the fixture's show and press, with one Idle case per run.
class KeyNavigateIdleTest : public KeyNavigateTest, public testing::WithParamInterface<Idle> {};

TEST_P(KeyNavigateIdleTest, NoKeyActs)
{
    const Idle &c = GetParam();
    show(3, c.robot);
    if (!c.rowsShown)
        rows.HideAll();
    const KeyMove move = press(c.keys, c.text1);
    EXPECT_FALSE(move.moved);
    EXPECT_TRUE(move.put.isEmpty());
    EXPECT_EQ(rows.MsghotKeyIndex, -1);
    EXPECT_TRUE(selected().empty());
}

// Each case must leave no move, nothing to put, index -1 and no selected row: keys while the chat
// window is not in front, Alt held, a box ending in the emoticon slash, hidden rows, phrase rows
// with an empty or blank box, and arrow keys on robot rows with an empty box.
INSTANTIATE_TEST_SUITE_P(Conditions, KeyNavigateIdleTest, testing::Values(
    Idle{"Tab, chat window not in front", false, true, u"发货"_s, KeyState{.tab = true}},
    Idle{"Down, chat window not in front", false, true, u"发货"_s, KeyState{.down = true}},
    Idle{"Up, chat window not in front", false, true, u"发货"_s, KeyState{.up = true}},
    Idle{"Tab on robot rows, chat window not in front", true, true, QString(), KeyState{.tab = true}},
    Idle{"Alt held", false, true, u"发货"_s, KeyState{.tab = true, .alt = true, .chatForeground = true}},
    Idle{"the client's emoticon entry", false, true, u"发货/"_s, kDown},
    Idle{"rows hidden", false, false, u"发货"_s, kTab},
    Idle{"phrase rows and a box of blanks", false, true, u"  \r\n"_s, kTab},
    Idle{"phrase rows and an empty box", false, true, QString(), kTab},
    Idle{"Down on an empty box", true, true, QString(), kDown},
    Idle{"Tab and Down on an empty box", true, true, QString(), KeyState{.tab = true, .down = true, .chatForeground = true}},
    Idle{"Up on an empty box", true, true, QString(), kUp},
    Idle{"no key", false, true, u"发货"_s, kNone}));

TEST_F(KeyNavigateTest, AHeldKeyMovesOneRowPer80Ms)
{
    show(8, false);
    std::vector<qint64> movedAt;
    // Ticks every 20 ms; the ones inside the wait after a move do nothing.
    for (qint64 t = 0; t <= 200; t += 20) {
        if (nav.KeyNavigate(rows, u"发货"_s, kDown, t).moved)
            movedAt.push_back(t);
    }
    EXPECT_EQ(movedAt, (std::vector<qint64>{0, 80, 160}));
    EXPECT_EQ(rows.MsghotKeyIndex, 2);
}

TEST_F(KeyNavigateTest, TicksWithoutAMoveStartNoWait)
{
    show(3, false);
    // The idle tick at 0 starts no wait, so Down at 20 moves; Up at 40 is only 20 ms later and is
    // dropped; Down at 100 is 80 ms after the move and reaches index 1.
    EXPECT_FALSE(nav.KeyNavigate(rows, u"发货"_s, kNone, 0).moved);
    EXPECT_TRUE(nav.KeyNavigate(rows, u"发货"_s, kDown, 20).moved);
    EXPECT_FALSE(nav.KeyNavigate(rows, u"发货"_s, kUp, 40).moved); // inside the wait
    EXPECT_TRUE(nav.KeyNavigate(rows, u"发货"_s, kDown, 100).moved);
    EXPECT_EQ(rows.MsghotKeyIndex, 1);
}

} // namespace
