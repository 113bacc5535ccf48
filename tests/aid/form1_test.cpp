// The typing-aid panel driven through the substitute IM client: its input box, its chat
// pages and its key state.
#include "aid_window_fixture.h"

#include "aid/suggestion_rows.h"
#include "controls/tooltip_multiline.h"
#include "platform/virtual_keys.h"
#include "print.h"
#include "robot_fixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace kavro;
using namespace kavro::aid;
using namespace kavro::aidtest;
using namespace Qt::StringLiterals;
using testsupport::kBuyers;
using testsupport::kLastQuestion;
using testsupport::kShopAccount;

namespace {

const QList<PhraseLine> kPhrases = {
    {u"亲，今天下午四点前付款当天发货哦"_s, QString()}, // the typed text is in the text
    {u"我们默认发韵达快递"_s, u"发货快递"_s},           // ... in the description
    {u"满99元包邮"_s, u"包邮"_s},                       // not at all
    {u"亲，周末也正常发货的"_s, u"周末发货"_s},         // ... in the description
};
// Description matches first, in file order, then the text match.
const QStringList kShippingRows = {u"我们默认发韵达快递"_s, u"亲，周末也正常发货的"_s,
                                   u"亲，今天下午四点前付款当天发货哦"_s};

class Form1Test : public AidWindowTest {
protected:
    void SetUp() override
    {
        AidWindowTest::SetUp();
        loadPhrases(kPhrases);
    }

    // Answer-robot rows as the robot leaves them, the input box empty.
    void showRobotRows()
    {
        SuggestionRows &rows = form->rows();
        rows.HideAll();
        rows.Fill(0, true, u"什么时候发货"_s, u"今天下午就发哦"_s, u"什么时候%发货"_s);
        rows.Fill(1, true, u"发什么快递"_s, u"默认韵达快递"_s, u"什么时候%发货"_s);
        rows.MsghotMax = 1;
        rows.MsghotKeyIndex = -1;
        form->ShowRows();
    }

    std::vector<int> selectedRows() const
    {
        std::vector<int> out;
        for (int i = 0; i < SuggestionRows::kCount; ++i) {
            if (form->keyList(i)->Selected())
                out.push_back(i);
        }
        return out;
    }
};

TEST_F(Form1Test, TypingShowsTheMatchingPhrases)
{
    type(u"发货"_s);
    EXPECT_EQ(shownCaptions(), kShippingRows);
    EXPECT_EQ(form->keyList(0)->TagCaption(), u"发货快递"_s);
    EXPECT_FALSE(form->keyList(0)->ShowMode());
    EXPECT_EQ(form->keyList(0)->keyword(), u"发货"_s);
    EXPECT_EQ(form->MsghotMax(), 2);
    EXPECT_EQ(form->MsghotKeyIndex(), -1);
    EXPECT_TRUE(form->TipLab()->isHidden());
    EXPECT_EQ(form->Timer1().interval(), 100);

    // Typing on searches again.
    type(u"韵达"_s);
    EXPECT_EQ(shownCaptions(), QStringList{u"我们默认发韵达快递"_s});

    // An emptied box is watched at the slow pace; the buyer's last message is then the
    // robot's question, and its search clears the phrase rows.
    type(QString());
    EXPECT_EQ(form->Timer1().interval(), 400);
    EXPECT_EQ(form->Text4(), kLastQuestion);
    EXPECT_TRUE(shownCaptions().isEmpty());
}

TEST_F(Form1Test, NothingToSuggestShowsTheTipAcrossTheRows)
{
    form->resize(640, Form1::kHeight);
    type(u"尺码"_s);
    EXPECT_TRUE(shownCaptions().isEmpty());
    ASSERT_FALSE(form->TipLab()->isHidden());
    EXPECT_EQ(form->TipLab()->text(), u"没有搜索到和输入框匹配的短语,请通过右侧的短语界面添加"_s);
    EXPECT_EQ(form->TipLab()->geometry().right(), 639); // to the window's right edge
    form->resize(700, Form1::kHeight);
    EXPECT_EQ(form->TipLab()->geometry().right(), 699);

    type(u"包邮"_s);
    EXPECT_TRUE(form->TipLab()->isHidden());
    EXPECT_EQ(shownCaptions(), QStringList{u"满99元包邮"_s});
}

TEST_F(Form1Test, NoPhraseFileSuggestsNothing)
{
    Form1 fresh;
    fresh.Start(workbench(), u"没有短语的帐号"_s);
    fresh.Timer1().stop();
    fresh.Timer3().stop();
    client().typeText(kShopAccount, u"发货"_s);
    fresh.Timer1Tick();
    EXPECT_TRUE(fresh.keyList(0)->isHidden());
    EXPECT_TRUE(fresh.TipLab()->isHidden());
}

TEST_F(Form1Test, ClickingARowPutsItIntoTheBoxWithoutANewSearch)
{
    type(u"发货"_s);
    QTest::mouseClick(form->keyList(0), Qt::LeftButton, {}, QPoint(20, 8));
    EXPECT_EQ(box(), kShippingRows.at(0));

    // The box now echoes the row; a search for it would leave one row.
    form->Timer1Tick();
    EXPECT_EQ(form->Text1(), kShippingRows.at(0));
    EXPECT_EQ(shownCaptions(), kShippingRows);

    // A press that ends off the row is no click.
    QTest::mousePress(form->keyList(2), Qt::LeftButton, {}, QPoint(20, 8));
    QTest::mouseRelease(form->keyList(2), Qt::LeftButton, {}, QPoint(20, 40));
    EXPECT_EQ(box(), kShippingRows.at(0));
}

TEST_F(Form1Test, TabPutsTheNextRowIntoTheBoxWithoutANewSearch)
{
    type(u"发货"_s);
    hold(platform::vk::Tab);
    EXPECT_EQ(box(), kShippingRows.at(0));
    EXPECT_EQ(selectedRows(), std::vector<int>{0});

    form->Timer1Tick();
    EXPECT_EQ(shownCaptions(), kShippingRows);
    EXPECT_EQ(form->MsghotKeyIndex(), 0); // a search would have dropped the selection

    hold(platform::vk::Down);
    EXPECT_EQ(box(), kShippingRows.at(1));
    EXPECT_EQ(selectedRows(), std::vector<int>{1});
    hold(platform::vk::Up);
    EXPECT_EQ(box(), kShippingRows.at(0));
    EXPECT_EQ(selectedRows(), std::vector<int>{0});
}

TEST_F(Form1Test, AHeldKeyMovesOneRowPerRepeatPeriod)
{
    type(u"发货"_s);
    client().pressKey(platform::vk::Down);
    form->Timer3Tick();
    nowMs += 20;
    form->Timer3Tick(); // still within the repeat period
    EXPECT_EQ(form->MsghotKeyIndex(), 0);
    nowMs += 80;
    form->Timer3Tick();
    EXPECT_EQ(form->MsghotKeyIndex(), 1);
    client().releaseKey(platform::vk::Down);
}

TEST_F(Form1Test, TabOnAnEmptyBoxTakesTheFirstRobotAnswer)
{
    showRobotRows();
    ASSERT_TRUE(box().isEmpty());
    EXPECT_EQ(form->keyList(0)->TagCaption(), u"什么时候发货"_s);
    EXPECT_TRUE(form->keyList(0)->ShowMode());

    hold(platform::vk::Tab);
    EXPECT_EQ(box(), u"今天下午就发哦"_s);
    EXPECT_EQ(form->MsghotKeyIndex(), 0);
    EXPECT_EQ(selectedRows(), std::vector<int>{0});
}

TEST_F(Form1Test, DownAndUpOnAnEmptyBoxAreLeftToTheClient)
{
    showRobotRows();
    for (const int key : {platform::vk::Down, platform::vk::Up}) {
        hold(key);
        EXPECT_TRUE(box().isEmpty()) << key;
        EXPECT_EQ(form->MsghotKeyIndex(), -1) << key;
        EXPECT_TRUE(selectedRows().empty()) << key;
    }
}

TEST_F(Form1Test, NoKeyActsWhileTheChatWindowIsNotInFront)
{
    struct Case {
        const char *name;
        int key;
        bool otherWindowInFront;
        bool altHeld;
    };
    const Case cases[] = {
        {"Tab, another window in front", platform::vk::Tab, true, false},
        {"Down, another window in front", platform::vk::Down, true, false},
        {"Up, another window in front", platform::vk::Up, true, false},
        {"Tab with Alt held", platform::vk::Tab, false, true},
        {"Down with Alt held", platform::vk::Down, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        type(u"发货"_s);
        if (c.otherWindowInFront)
            client().setForeground(client().mainWindow(kShopAccount));
        if (c.altHeld)
            client().pressKey(platform::vk::Menu);
        hold(c.key);
        EXPECT_EQ(box(), u"发货"_s);
        EXPECT_EQ(form->MsghotKeyIndex(), -1);
        EXPECT_TRUE(selectedRows().empty());

        // With the chat window back in front and Alt released the same key acts.
        client().activateWorkbench(kShopAccount);
        client().releaseKey(platform::vk::Menu);
        hold(c.key);
        EXPECT_FALSE(selectedRows().empty());
        type(QString()); // the next case types afresh
    }
}

TEST_F(Form1Test, TheOpenChatsLastBuyerMessageIsTheQuestion)
{
    QSignalSpy questions(form.get(), &Form1::buyerQuestion);
    form->Timer1Tick();
    EXPECT_EQ(form->Text4(), kLastQuestion);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions.at(0).at(0).toString(), kLastQuestion);

    // The seller opens another chat: its page is read, not the one shown before.
    client().showChat(kShopAccount, kBuyers.at(0)); // the seller answered last there
    form->Timer1Tick();
    EXPECT_EQ(form->Text4(), QString());

    client().postBuyerMessage(kShopAccount, kBuyers.at(1), u"有红色的吗"_s);
    client().showChat(kShopAccount, kBuyers.at(1));
    form->Timer1Tick();
    EXPECT_EQ(form->Text4(), u"有红色的吗"_s);
    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(questions.at(1).at(0).toString(), u"有红色的吗"_s);

    // While the seller types, the transcript is not the question.
    type(u"有的"_s);
    EXPECT_EQ(form->Text4(), QString());
    EXPECT_EQ(questions.size(), 2);
}

TEST_F(Form1Test, ARewrittenPhraseFileIsSearchedAgain)
{
    type(u"包邮"_s);
    EXPECT_EQ(shownCaptions(), QStringList{u"满99元包邮"_s});

    writePhrases({{u"全场包邮哦"_s, QString()}, {u"偏远地区不包邮"_s, u"包邮说明"_s}});
    form->Timer1Tick(); // the box has not changed
    EXPECT_EQ(shownCaptions(), (QStringList{u"偏远地区不包邮"_s, u"全场包邮哦"_s}));

    // A phrase file that goes away keeps the phrases.
    ASSERT_TRUE(QFile::remove(form->phraseFilePath()));
    form->Timer1Tick();
    type(u"全场"_s);
    EXPECT_EQ(shownCaptions(), QStringList{u"全场包邮哦"_s});
}

TEST_F(Form1Test, RowsStackFromTheTopAndEndOnePixelShortOfTheRightEdge)
{
    for (const int width : {640, 900}) {
        form->resize(width, Form1::kHeight);
        for (int i = 0; i < SuggestionRows::kCount; ++i) {
            EXPECT_EQ(form->keyList(i)->geometry(),
                      QRect(Form1::kRowsLeft, Form1::kRowsTop + 19 * i, width - Form1::kRowsLeft - 1, 19))
                << "row " << i << " at width " << width;
        }
    }
    EXPECT_EQ(form->height(), 155);
    // The buyer card keeps the left part clear of the rows.
    EXPECT_LE(form->card()->geometry().right(), Form1::kRowsLeft - 1);
    EXPECT_EQ(form->learnButton()->toolTip(), u"自动学习客服聊天"_s);
}

TEST_F(Form1Test, RowToolTipsFollowTheRowsShown)
{
    type(u"发货"_s);
    EXPECT_EQ(form->keyList(0)->toolTipControl()->text(), u"短语内容:\r\n我们默认发韵达快递"_s);
    showRobotRows();
    EXPECT_EQ(form->keyList(1)->toolTipControl()->text(),
              u"【买家提问】:\r\n发什么快递\r\n【卖家回答】:\r\n默认韵达快递"_s);
}

// The panel as the seller sees it, phrase rows and robot rows; written as PNG files to
// the folder KAVRO_SCREENSHOT_DIR names, when it names one.
TEST_F(Form1Test, SelectedAndRestingRowsOnScreen)
{
    form->setFont(QFont(u"WenQuanYi Micro Hei"_s));
    form->resize(720, Form1::kHeight);
    const QString folder = qEnvironmentVariable("KAVRO_SCREENSHOT_DIR");

    type(u"发货"_s);
    hold(platform::vk::Tab);
    hold(platform::vk::Down);
    QImage shot = form->grab().toImage();
    const QPoint row0 = form->keyList(0)->geometry().topLeft() + QPoint(1, 1);
    const QPoint row1 = form->keyList(1)->geometry().topLeft() + QPoint(1, 1);
    EXPECT_EQ(QColor(shot.pixel(row0)), QColor(Qt::white));
    EXPECT_EQ(QColor(shot.pixel(row1)), QColor(0xFA, 0xDF, 0x90));
    if (!folder.isEmpty())
        shot.save(folder + u"/aid_phrase_rows.png"_s);

    type(QString());
    showRobotRows();
    hold(platform::vk::Tab);
    shot = form->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(row0)), QColor(0xFA, 0xDF, 0x90));
    EXPECT_EQ(QColor(shot.pixel(row1)), QColor(Qt::white));
    if (!folder.isEmpty())
        shot.save(folder + u"/aid_robot_rows.png"_s);

    type(u"尺码"_s);
    if (!folder.isEmpty())
        form->grab().save(folder + u"/aid_no_phrase_tip.png"_s);
}

} // namespace

// The buyer's last question answered from the account's learned pairs, picked with Tab.
class Form1RobotTest : public AidWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(program.path()).mkpath(u"Library"_s));
        ASSERT_TRUE(test::WriteDictionary(program.path() + u"/Library/Word.db"_s, {u"发货"_s, u"什么时候"_s}));
        AidWindowTest::SetUp();
        loadPhrases(kPhrases);
    }
    void learn(const QList<RobotRow> &rows)
    {
        RobotStore store;
        ASSERT_TRUE(store.Open(RobotStore::FilePath(program.path(), form->UserName),
                               web::setting(web::keys::RobotDataPassword), true));
        ASSERT_TRUE(store.Append(rows));
    }
    // One watch tick, then the robot's answer.
    bool tickAndWait()
    {
        QSignalSpy answered(form->robot(), &RobotRunner::answered);
        form->Timer1Tick();
        return answered.wait(5000);
    }
};

TEST_F(Form1RobotTest, ShowsLearnedAnswersAndTabTakesTheFirst)
{
    learn({test::Pair(u"在吗"_s, u"在的"_s), test::Pair(u"今天发货吗"_s, u"今天发"_s)});
    client().postBuyerMessage(kShopAccount, kBuyers.at(1), u"什么时候发货"_s);
    client().showChat(kShopAccount, kBuyers.at(1));
    ASSERT_TRUE(tickAndWait());
    EXPECT_EQ(shownCaptions(), QStringList{u"今天发"_s});
    EXPECT_TRUE(form->keyList(0)->ShowMode());
    EXPECT_EQ(form->keyList(0)->TagCaption(), u"今天发货吗"_s);
    EXPECT_TRUE(form->TipLab()->isHidden());

    client().activateWorkbench(kShopAccount);
    nowMs += 1000;
    client().pressKey(platform::vk::Tab);
    form->Timer3Tick();
    client().releaseKey(platform::vk::Tab);
    EXPECT_EQ(box(), u"今天发"_s);
}

TEST_F(Form1RobotTest, TipsWithoutLearnedPairsOrWithoutAMatch)
{
    client().postBuyerMessage(kShopAccount, kBuyers.at(1), u"什么时候发货"_s);
    client().showChat(kShopAccount, kBuyers.at(1));
    ASSERT_TRUE(tickAndWait());
    EXPECT_TRUE(shownCaptions().isEmpty());
    EXPECT_EQ(form->TipLab()->text(), QString::fromUtf16(kNoRobotDataTip));

    learn({test::Pair(u"在吗"_s, u"在的"_s)});
    client().postBuyerMessage(kShopAccount, kBuyers.at(1), u"发货了吗"_s);
    ASSERT_TRUE(tickAndWait());
    EXPECT_TRUE(shownCaptions().isEmpty());
    EXPECT_EQ(form->TipLab()->text(), QString::fromUtf16(kNoRobotMatchTip));
    EXPECT_FALSE(form->TipLab()->isHidden());
}

// The seller starts typing before the answer comes: the phrase rows stay.
TEST_F(Form1RobotTest, TypingBeforeTheAnswerDropsIt)
{
    learn({test::Pair(u"今天发货吗"_s, u"今天发"_s)});
    client().postBuyerMessage(kShopAccount, kBuyers.at(1), u"什么时候发货"_s);
    client().showChat(kShopAccount, kBuyers.at(1));
    QSignalSpy answered(form->robot(), &RobotRunner::answered);
    form->Timer1Tick();
    type(u"包邮"_s);
    form->robot()->WaitForDone();
    EXPECT_FALSE(answered.wait(200));
    EXPECT_EQ(shownCaptions(), QStringList{u"满99元包邮"_s});
}
