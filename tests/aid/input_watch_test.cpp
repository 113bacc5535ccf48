/*
 * Drives InputWatch through a fixture whose tick helper passes the input-box text and a page
 * reader that counts its calls, so each case can check when the chat transcript is really read.
 * The cases cover the search flag on typed text, the 100 ms and 400 ms intervals, text put into
 * the box through Inserted, the robot step chosen from the transcript's last message, and reruns
 * after a reload.
 */
#include "aid/input_watch.h"

#include "print.h"

#include <gtest/gtest.h>

using namespace kavro::aid;
using namespace Qt::StringLiterals;

namespace {

// The last message here sits under a MsgHead block, the buyer side; kSelfPage ends under
// MsgHeadSelf, the seller's own message.
const QString kBuyerPage =
    u"<DIV class=MsgHead><SPAN>买家</SPAN></DIV><DIV sendId=b class=x>什么时候发货</DIV>"_s;
const QString kSelfPage =
    u"<DIV class=MsgHeadSelf><SPAN>店主</SPAN></DIV><DIV sendId=s class=x>今天发</DIV>"_s;

class InputWatchTest : public testing::Test {
protected:
    // The lambda holds page by reference; Watch calls it only when it wants the transcript, and
    // each call bumps pageReads.
    InputWatch::Tick tick(const QString &box, const QString &page = QString())
    {
        return watch.Watch(box, [&] {
            ++pageReads;
            return page;
        });
    }

    InputWatch watch;
    int pageReads = 0;
};

TEST_F(InputWatchTest, TypingSearchesAndKeepsTheFastInterval)
{
    const InputWatch::Tick t = tick(u"发货"_s);
    EXPECT_TRUE(t.text1.changed);
    EXPECT_TRUE(t.text1.search);
    EXPECT_EQ(t.intervalMs, 100);
    EXPECT_EQ(pageReads, 0); // the transcript is read only while the box is empty
    EXPECT_FALSE(tick(u"发货"_s).text1.changed);
}

TEST_F(InputWatchTest, PuttingARowIntoTheBoxStartsNoSearch)
{
    tick(u"发"_s);
    // The row's caption may come back with its emoticons, blanks and punctuation altered.
    watch.Inserted(u"亲，今天/:^_^发货！"_s);
    // Both the caption as inserted and a form with blanks in place of punctuation and no emoticon
    // still count as the inserted row, so neither starts a search; appending characters turns it
    // back into the seller's own typing.
    for (const QString &box : {u"亲，今天/:^_^发货！"_s, u"亲 今天发货"_s}) {
        const Text1Change change = watch.SetText1(box);
        EXPECT_TRUE(change.changed);
        EXPECT_FALSE(change.search) << box.toStdString();
    }
    EXPECT_TRUE(watch.SetText1(u"亲今天发货吗"_s).search); // the seller types on
}

TEST_F(InputWatchTest, AnEmptyBoxReadsTheBuyersLastMessage)
{
    tick(u"发"_s);
    // Emptying the box slows the interval from 100 to 400 ms and reads the transcript exactly
    // once.
    InputWatch::Tick t = tick(QString(), kBuyerPage);
    EXPECT_EQ(t.intervalMs, 400);
    EXPECT_EQ(pageReads, 1);
    EXPECT_FALSE(t.text1.search); // nothing was put into the box: no empty search
    EXPECT_EQ(t.robot, RobotStep::Search);
    EXPECT_EQ(watch.Text4(), u"什么时候发货"_s);
    // The same message again starts nothing.
    EXPECT_EQ(tick(QString(), kBuyerPage).robot, RobotStep::None);
    // Typing clears the message without asking the robot.
    t = tick(u"好"_s, kBuyerPage);
    EXPECT_TRUE(watch.Text4().isEmpty());
    EXPECT_EQ(t.robot, RobotStep::None);
    // Typing cleared Text4, so the same buyer message counts as new again once the box is empty.
    EXPECT_EQ(tick(QString(), kBuyerPage).robot, RobotStep::Search);
}

TEST_F(InputWatchTest, SellersOwnLastMessageAsksNothing)
{
    tick(QString(), kBuyerPage);
    EXPECT_EQ(tick(QString(), kSelfPage).robot, RobotStep::None);
    EXPECT_TRUE(watch.Text4().isEmpty());
}

TEST_F(InputWatchTest, EmptyingTheBoxAfterPuttingHidesTheRows)
{
    watch.Inserted(u"今天发"_s);
    tick(u"今天发"_s);
    const InputWatch::Tick t = tick(QString(), kBuyerPage);
    EXPECT_TRUE(t.text1.search); // MatchPhrases on the empty text hides the rows
    EXPECT_EQ(t.robot, RobotStep::Search);
    // After the seller's own message the step is HideRows, not None, because the rows are still
    // shown from the buyer's message.
    EXPECT_EQ(tick(QString(), kSelfPage).robot, RobotStep::HideRows);
}

TEST_F(InputWatchTest, AReloadRerunsTheChangeHandling)
{
    tick(u"发货"_s);
    // RerunText1 reports a change even though the text equals the last tick's, and a later
    // Inserted still stops the search.
    Text1Change change = watch.RerunText1(u"发货"_s);
    EXPECT_TRUE(change.changed);
    EXPECT_TRUE(change.search);
    watch.Inserted(u"发货"_s);
    change = watch.RerunText1(u"发货"_s);
    EXPECT_TRUE(change.changed);
    EXPECT_FALSE(change.search);
}

TEST_F(InputWatchTest, AMissingPageGivesNoMessage)
{
    // A null page reader is accepted and gives no message.
    const InputWatch::Tick t = watch.Watch(QString(), nullptr);
    EXPECT_EQ(t.robot, RobotStep::None);
    EXPECT_TRUE(watch.Text4().isEmpty());
}

} // namespace
