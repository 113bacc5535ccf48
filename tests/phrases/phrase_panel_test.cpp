// The phrase panel driven through its widgets: categories, phrases, the search box, the
// tool bars and the buttons, with the substitute client's input box.
#include "panel_fixture.h"

#include "controls/skin_button.h"
#include "controls/tooltip_multiline.h"
#include "controls/translucent_overlay.h"
#include "phrases/caption_edit.h"
#include "phrases/panel_texts.h"
#include "phrases/phrase_editor.h"
#include "phrases/row_scroll_area.h"
#include "phrases/row_window.h"
#include "phrases/search_box.h"
#include "phrases/panel_colors.h"
#include "platform/sim/sim_desktop.h"
#include "web/codepage.h"

#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

using namespace kavro::phrases;
using namespace kavro::phrases::test;
using namespace Qt::StringLiterals;
using kavro::controls::MessageBox;

namespace {

// Backgrounds the tests expect for a selected row and for a row under the pointer. A row that is
// neither shows white.
const QColor kSelected(250, 223, 144); // &H0090DFFA
const QColor kHover(255, 237, 196);    // &H00C4EDFF

// Collects each phrase's text in list order, so tests can compare texts without descriptions or
// colours.
QStringList phraseTexts(const UserControl1 &list)
{
    QStringList texts;
    for (const Phrase &p : list.phrases())
        texts.append(p.text);
    return texts;
}

// Reads captions through row(i). Later tests show row() returns null for rows out of view, so this
// helper only suits lists short enough to fit.
QStringList rowNames(const Listmark2 &list)
{
    QStringList names;
    for (int i = 0; i < list.count(); ++i)
        names.append(list.row(i)->Caption());
    return names;
}

// ---------------------------------------------------------------- loading and layout

TEST_F(PanelTest, LoadsCategoriesAndShowsThePhrasesOfTheFirst)
{
    // The example file holds two categories with ids 1001 and 2002. ClassName holds the current
    // category's id as text, and UserName holds the account folder given to Start.
    writeExample();
    start();
    EXPECT_EQ(rowNames(categories()), (QStringList{u"售后"_s, u"问候"_s}));
    EXPECT_EQ(categories().row(1)->TagCaption(), u"打招呼"_s);
    EXPECT_EQ(categories().selectedIndex(), 0);
    EXPECT_EQ(form->ClassName, u"1001"_s);
    EXPECT_EQ(form->UserName, kAccountFolder);
    EXPECT_EQ(phrases().phrases(), kAfterSalesPhrases);
    EXPECT_TRUE(categories().row(0)->Selected());
    EXPECT_EQ(categories().row(0)->backgroundColor(), kSelected);
    EXPECT_EQ(categories().row(1)->backgroundColor(), QColor(Qt::white));
}

TEST_F(PanelTest, LoadingAgainReplacesTheListsInsteadOfAdding)
{
    writeExample();
    start();
    // Row 1 is selected first so that a second Start that kept old state would show up. It must
    // rebuild to two categories, with the first selected and its three phrases.
    categories().select(1);
    form->Start(programFolder(), kAccountFolder);
    EXPECT_EQ(categories().count(), 2);
    EXPECT_EQ(categories().selectedIndex(), 0);
    EXPECT_EQ(phrases().count(), 3);
}

TEST_F(PanelTest, LayoutFollowsTheTwipSizes)
{
    writeExample();
    start();
    // 2415 and 5670 twips wide, 420 twips shorter than the panel...
    form->resize(600, 640);
    // 2415 / 15 = 161 and 5670 / 15 = 378, so 15 twips make a pixel here. The 420 twips are the
    // 28-pixel strip below the lists.
    EXPECT_EQ(categories().width(), 161);
    EXPECT_EQ(phrases().width(), 378);
    EXPECT_GT(phrases().x(), categories().geometry().right());
    // ...but in the workbench's narrower panel the phrase list ends at its right edge.
    form->resize(536, 640);
    // At width 536 the phrase list is clamped to the last pixel column, 535. The new-phrase button
    // keeps 4 pixels from that edge.
    EXPECT_EQ(phrases().geometry().right(), 535);
    EXPECT_EQ(form->newPhraseButton()->geometry().right(), 535 - 4);
    EXPECT_EQ(categories().height(), 640 - 28);
    EXPECT_EQ(phrases().height(), 640 - 28);
    EXPECT_EQ(phrases().searchBox()->height(), 26);
    // Category rows are 43 pixels high and stack with no gap. Phrase rows are 30 high, so phrase
    // row 2 starts at 2 × 30 = 60.
    EXPECT_EQ(categories().row(0)->height(), 43);
    EXPECT_EQ(categories().row(1)->y(), 43);
    EXPECT_EQ(phrases().row(0)->height(), 30);
    EXPECT_EQ(phrases().row(2)->y(), 60);
    // All four buttons share one top, 3 pixels into the strip: 612 + 3 = 615.
    for (auto *button : {form->syncButton(), form->importButton(), form->newCategoryButton(),
                         form->newPhraseButton()})
        EXPECT_EQ(button->y(), 640 - 28 + 3) << button->text().toStdString();
    EXPECT_EQ(form->syncButton()->text(), u"同步"_s);
    EXPECT_EQ(form->importButton()->text(), u"导入"_s);
    EXPECT_EQ(form->newCategoryButton()->text(), u"新建分类"_s);
    EXPECT_EQ(form->newPhraseButton()->text(), u"新建短语"_s);
}

// One case: the objectName used to find a button, and the tip text expected once the pointer
// enters it.
struct ButtonTip {
    const char *button;
    const char16_t *tip;
};

void PrintTo(const ButtonTip &b, std::ostream *os)
{
    *os << b.button;
}

class ButtonTipTest : public PanelTest, public testing::WithParamInterface<ButtonTip> {};

TEST_P(ButtonTipTest, MultiLineTipOfTheButton)
{
    writeExample();
    start();
    // findChild searches by object name, so each button must carry exactly that objectName.
    auto *button = form->findChild<QWidget *>(QLatin1StringView(GetParam().button));
    ASSERT_NE(button, nullptr);
    kavro::controls::MultiLineToolTip *tip = form->toolTipOf(button);
    ASSERT_NE(tip, nullptr);
    enter(button);
    EXPECT_EQ(tip->text(), QString::fromUtf16(GetParam().tip));
    // Every button tip shares the same settings: 300 pixels wide at most, shown after 10 ms, kept
    // for 10 s.
    EXPECT_EQ(tip->maxWidth(), 300);
    EXPECT_EQ(tip->showDelayMs(), 10);
    EXPECT_EQ(tip->keepMs(), 10000);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ButtonTipTest, testing::Values(
    ButtonTip{"newCategoryButton", u"新建\r\n描述:新建一个短语的分类"},
    ButtonTip{"importButton", u"旺旺数据导入\r\n描述:将旺旺中的短语导入到Kavro"},
    ButtonTip{"syncButton", u"云端备份\r\n描述:将分类和短语数据备份到云端/从云端下载备份数据"},
    ButtonTip{"newPhraseButton", u"新建\r\n描述:为选中分类中新建一条快捷短语"}));

TEST_F(PanelTest, NewPhraseTipAsksForACategoryWhileThereIsNone)
{
    start();
    // The tip text depends on whether any category exists, and it is decided on each entry. The
    // same tip object changes text once one category has been made.
    kavro::controls::MultiLineToolTip *tip = form->toolTipOf(form->newPhraseButton());
    enter(form->newPhraseButton());
    EXPECT_EQ(tip->text(), u"新建\r\n【请先新建一个分类】"_s);
    QTest::mouseClick(form->newCategoryButton(), Qt::LeftButton);
    enter(form->newPhraseButton());
    EXPECT_EQ(tip->text(), u"新建\r\n描述:为选中分类中新建一条快捷短语"_s);
}

// ---------------------------------------------------------------- categories

TEST_F(PanelTest, ClickingACategorySelectsItAndLoadsItsPhrases)
{
    writeExample();
    start();
    // The click lands below the name, on the description, so any part of the row selects.
    QTest::mouseClick(categories().row(1), Qt::LeftButton, {}, QPoint(60, 30)); // on the description
    EXPECT_EQ(categories().selectedIndex(), 1);
    EXPECT_EQ(form->ClassName, u"2002"_s);
    EXPECT_EQ(phrases().phrases(), kGreetingPhrases);
    EXPECT_FALSE(categories().row(0)->Selected());
    EXPECT_TRUE(categories().row(1)->Selected());

    // The selected row again: nothing reloads (a phrase highlight survives).
    QTest::mouseClick(phrases().row(0), Qt::LeftButton);
    ASSERT_TRUE(phrases().row(0)->Selected());
    // Clicking the current category again must not reload. A reload would clear the highlight on
    // phrase row 0, so that highlight staying proves nothing reloaded.
    QTest::mouseClick(categories().row(1), Qt::LeftButton);
    EXPECT_TRUE(phrases().row(0)->Selected());
}

TEST_F(PanelTest, FirstNewCategorySelectsItSecondDoesNot)
{
    start();
    ASSERT_EQ(categories().count(), 0);
    EXPECT_TRUE(form->ClassName.isEmpty());
    // On an empty panel the first new category becomes selected and current. Its phrase list is
    // empty and its name and description are prompt texts.
    QTest::mouseClick(form->newCategoryButton(), Qt::LeftButton);
    ASSERT_EQ(categories().count(), 1);
    EXPECT_EQ(categories().selectedIndex(), 0);
    EXPECT_EQ(form->ClassName, QString::number(categories().categories().at(0).MsgMd5));
    EXPECT_EQ(phrases().count(), 0);
    EXPECT_EQ(categories().row(0)->Caption(), u"双击编辑分类名称"_s);
    EXPECT_EQ(categories().row(0)->TagCaption(), u"双击编辑分类描述"_s);
    const QString first = form->ClassName;

    // The second new category is appended as row 1. Selection and ClassName stay on the first, the
    // new id differs, and the list is already written to the file.
    QTest::mouseClick(form->newCategoryButton(), Qt::LeftButton);
    ASSERT_EQ(categories().count(), 2);
    EXPECT_EQ(categories().selectedIndex(), 0);
    EXPECT_EQ(form->ClassName, first);
    EXPECT_NE(categories().categories().at(0).MsgMd5, categories().categories().at(1).MsgMd5);
    EXPECT_EQ(storedCategories(), categories().categories());
}

// Adding a category leaves the selection where it is, also when it is not on the first
// row: no row is selected anew and the phrase list is not reloaded.
TEST_F(PanelTest, NewCategoryKeepsASelectionOtherThanTheFirst)
{
    writeExample();
    start();
    QTest::mouseClick(categories().row(1), Qt::LeftButton);
    ASSERT_EQ(form->ClassName, u"2002"_s);
    QTest::mouseClick(phrases().row(0), Qt::LeftButton); // a highlight a reload would take away
    ASSERT_TRUE(phrases().row(0)->Selected());

    // The new category becomes the third row, below the selected one.
    QTest::mouseClick(form->newCategoryButton(), Qt::LeftButton);
    ASSERT_EQ(categories().count(), 3);
    EXPECT_EQ(categories().selectedIndex(), 1);
    EXPECT_EQ(form->ClassName, u"2002"_s);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(categories().row(i)->Selected(), i == 1) << i;
    EXPECT_EQ(phrases().phrases(), kGreetingPhrases);
    EXPECT_TRUE(phrases().row(0)->Selected());
    EXPECT_EQ(storedCategories(), categories().categories());
}

TEST_F(PanelTest, RenamingANewCategoryStartsEmptyAndCommitsWithEnter)
{
    start();
    QTest::mouseClick(form->newCategoryButton(), Qt::LeftButton);
    Listmark *row = categories().row(0);
    // Entering the row shows its delete button. Opening the edit box must hide it again.
    enter(row);
    ASSERT_FALSE(row->deleteButton()->isHidden());
    QTest::mouseDClick(row, Qt::LeftButton, {}, row->nameRect().center());
    ASSERT_EQ(row->openField(), Listmark::EditField::Name);
    CaptionEdit *box = row->editBox();
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->text().isEmpty()); // the prompt name is not kept for editing
    EXPECT_TRUE(row->deleteButton()->isHidden());
    // The box is laid exactly over the name.
    EXPECT_EQ(box->geometry(), row->nameRect());

    type(box, u"快递"_s);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(row->Caption(), u"快递"_s);
    // Only the name is committed. The description in the file stays the prompt text.
    EXPECT_EQ(storedCategories().at(0).name, u"快递"_s);
    EXPECT_EQ(storedCategories().at(0).description, u"双击编辑分类描述"_s);
}

TEST_F(PanelTest, EditBoxOpensWithTheTextSelectedAndCommitsOnFocusLoss)
{
    writeExample();
    start();
    Listmark *row = categories().row(1);
    // A double click on the description opens the description field, holding the current text
    // fully selected.
    QTest::mouseDClick(row, Qt::LeftButton, {}, row->descriptionRect().center());
    ASSERT_EQ(row->openField(), Listmark::EditField::Description);
    CaptionEdit *box = row->editBox();
    EXPECT_EQ(box->text(), u"打招呼"_s);
    EXPECT_EQ(box->selectedText(), u"打招呼"_s);
    type(box, u"欢迎语"_s); // replaces the selection
    // Clicking another row takes the focus away: that commits.
    QTest::mouseClick(categories().row(0), Qt::LeftButton);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(row->TagCaption(), u"欢迎语"_s);
    EXPECT_EQ(storedCategories().at(1).description, u"欢迎语"_s);
    EXPECT_EQ(storedCategories().at(1).name, u"问候"_s);
}

TEST_F(PanelTest, EmptyEditBoxCommitsNothing)
{
    start();
    QTest::mouseClick(form->newCategoryButton(), Qt::LeftButton);
    // The file right after the new category is written. An empty commit must leave these bytes and
    // the prompt caption unchanged.
    const QByteArray before = [&] {
        QFile f(msgFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    Listmark *row = categories().row(0);
    QTest::mouseDClick(row, Qt::LeftButton, {}, row->nameRect().center());
    QTest::keyClick(row->editBox(), Qt::Key_Return);
    EXPECT_FALSE(row->editBox()->isVisible());
    EXPECT_EQ(row->Caption(), u"双击编辑分类名称"_s);
    QFile f(msgFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(PanelTest, NameBoxRefusesCharactersPastTwentyOneBytes)
{
    start();
    QTest::mouseClick(form->newCategoryButton(), Qt::LeftButton);
    Listmark *row = categories().row(0);
    QTest::mouseDClick(row, Qt::LeftButton, {}, row->nameRect().center());
    CaptionEdit *box = row->editBox();
    // A CJK character counts two code-page bytes here. A key is refused only when the text is
    // already past 21 bytes before it is typed.
    type(box, u"一二三四五六七八九十"_s); // 20 bytes
    type(box, u"十"_s);                    // 22 bytes: still taken (20 is not past 21)
    type(box, u"多"_s);                    // refused
    type(box, u"x"_s);                     // refused
    EXPECT_EQ(box->text(), u"一二三四五六七八九十十"_s);
    QTest::keyClick(box, Qt::Key_Backspace); // always accepted
    EXPECT_EQ(box->text(), u"一二三四五六七八九十"_s);
    type(box, u"百"_s);
    EXPECT_EQ(box->text(), u"一二三四五六七八九十百"_s);
    // With text selected a key goes in (and replaces it).
    box->setSelection(0, 2);
    type(box, u"A"_s);
    EXPECT_EQ(box->text(), u"A三四五六七八九十百"_s);
    // Enter commits even with the box full.
    QTest::keyClick(box, Qt::Key_End);
    // "A" plus nine characters is 19 bytes, so 千 goes in at 19 and 万 at 21, since 21 is not past
    // 21. That ends at 23 bytes.
    type(box, u"千万"_s);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(storedCategories().at(0).name, row->Caption());
    EXPECT_EQ(row->Caption(), u"A三四五六七八九十百千万"_s); // 23 bytes
}

TEST_F(PanelTest, DeleteButtonAsksForConfirmationAndGoesBackWhenThePointerLeaves)
{
    writeExample();
    start();
    Listmark *row = categories().row(1);
    enter(row);
    EXPECT_TRUE(row->isHovered());
    EXPECT_EQ(row->backgroundColor(), kHover);
    // Category rows check the pointer every 80 ms. Tests call hoverTick by hand instead of waiting
    // for the timer.
    EXPECT_EQ(row->hoverTimer().interval(), 80);
    EXPECT_TRUE(row->hoverTimer().isActive());
    EXPECT_EQ(row->deleteTip()->text(), u"删除分类"_s);
    EXPECT_EQ(row->confirmTip()->text(), u"确定删除"_s);
    // The first click only swaps delete for confirm. Nothing is removed yet.
    QTest::mouseClick(row->deleteButton(), Qt::LeftButton);
    EXPECT_TRUE(row->deleteButton()->isHidden());
    EXPECT_FALSE(row->confirmButton()->isHidden());

    row->hoverTick(); // the pointer is still on the row
    EXPECT_FALSE(row->confirmButton()->isHidden());
    // With the pointer gone, the next tick ends the hover, stops the timer, restores white and
    // drops the pending delete.
    pointerAway();
    row->hoverTick();
    EXPECT_FALSE(row->isHovered());
    EXPECT_FALSE(row->hoverTimer().isActive());
    EXPECT_EQ(row->backgroundColor(), QColor(Qt::white));
    EXPECT_TRUE(row->confirmButton()->isHidden());
    // Next time the delete button is back, and nothing was removed.
    enter(row);
    EXPECT_FALSE(row->deleteButton()->isHidden());
    EXPECT_EQ(categories().count(), 2);
}

TEST_F(PanelTest, RemovingTheOnlyCategoryLeavesNoCurrentCategory)
{
    start();
    QTest::mouseClick(form->newCategoryButton(), Qt::LeftButton);
    const qint32 id = categories().categories().at(0).MsgMd5;
    // A phrase section is written for the new category so the test can check that removal deletes
    // the section from the file as well.
    ASSERT_TRUE(SaveList(msgFile(), QString::number(id), {{u"x"_s, {}, 0}}));
    Listmark *row = categories().row(0);
    enter(row);
    QTest::mouseClick(row->deleteButton(), Qt::LeftButton);
    QTest::mouseClick(row->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(categories().count(), 0);
    EXPECT_EQ(categories().selectedIndex(), -1);
    EXPECT_TRUE(form->ClassName.isEmpty());
    EXPECT_EQ(phrases().count(), 0);
    EXPECT_TRUE(storedCategories().isEmpty());
    EXPECT_TRUE(storedPhrases(id).isEmpty());

    // With no category left, the new-phrase button only shows one critical message box, recorded
    // by MessageBox::calls, and opens neither the editor nor the overlay.
    QTest::mouseClick(form->newPhraseButton(), Qt::LeftButton);
    ASSERT_EQ(MessageBox::calls().size(), 1);
    EXPECT_EQ(MessageBox::calls().at(0).title, u"您还没有创建任何短语分类"_s);
    EXPECT_EQ(MessageBox::calls().at(0).text, u"请先创建分类,然后新建分类中的短语！"_s);
    EXPECT_EQ(MessageBox::calls().at(0).icon, QMessageBox::Critical);
    EXPECT_FALSE(form->editor()->isVisible());
    EXPECT_FALSE(form->overlay()->isVisible());
}

TEST_F(PanelTest, RemovingTheCurrentCategoryClearsThePhrasesUntilAnotherIsClicked)
{
    writeExample();
    start();
    // Row 0 is the current category, 1001. Removing it does not move the selection to the
    // remaining row.
    Listmark *row = categories().row(0);
    enter(row);
    QTest::mouseClick(row->deleteButton(), Qt::LeftButton);
    QTest::mouseClick(row->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(rowNames(categories()), QStringList{u"问候"_s});
    EXPECT_EQ(categories().selectedIndex(), -1);
    EXPECT_FALSE(categories().row(0)->Selected());
    EXPECT_TRUE(form->ClassName.isEmpty());
    EXPECT_EQ(phrases().count(), 0);
    EXPECT_TRUE(storedPhrases(1001).isEmpty());
    EXPECT_EQ(storedPhrases(2002), kGreetingPhrases);
    // The row now shows another category: it stands ready to delete no more.
    EXPECT_TRUE(row->confirmButton()->isHidden());

    // There is still no current category, so the same message box is recorded and no editor opens.
    QTest::mouseClick(form->newPhraseButton(), Qt::LeftButton);
    EXPECT_EQ(MessageBox::calls().size(), 1);

    QTest::mouseClick(categories().row(0), Qt::LeftButton);
    EXPECT_EQ(form->ClassName, u"2002"_s);
    EXPECT_EQ(phrases().phrases(), kGreetingPhrases);
}

TEST_F(PanelTest, RemovingAnotherCategoryKeepsTheCurrentPhraseList)
{
    writeExample();
    start();
    // Removing a category that is not current leaves the current list and the other section as
    // they were.
    Listmark *row = categories().row(1);
    enter(row);
    QTest::mouseClick(row->deleteButton(), Qt::LeftButton);
    QTest::mouseClick(row->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(rowNames(categories()), QStringList{u"售后"_s});
    EXPECT_EQ(form->ClassName, u"1001"_s);
    EXPECT_EQ(phrases().phrases(), kAfterSalesPhrases);
    EXPECT_TRUE(storedPhrases(2002).isEmpty());
    EXPECT_EQ(storedCategories(), (QList<Category>{kTwoCategories.at(0)}));
}

TEST_F(PanelTest, HighlightFollowsTheSelectedCategoryWhenOneAboveIsRemoved)
{
    writeExample();
    start();
    // A third category is added, then 2002 at row 1 becomes current before row 0 is removed.
    QTest::mouseClick(form->newCategoryButton(), Qt::LeftButton);
    QTest::mouseClick(categories().row(1), Qt::LeftButton);
    ASSERT_EQ(form->ClassName, u"2002"_s);

    Listmark *first = categories().row(0);
    enter(first);
    QTest::mouseClick(first->deleteButton(), Qt::LeftButton);
    QTest::mouseClick(first->confirmButton(), Qt::LeftButton);

    // The rows shift up and the selection index follows its category, from 1 to 0.
    EXPECT_EQ(categories().selectedIndex(), 0);
    EXPECT_TRUE(categories().row(0)->Selected());
    EXPECT_EQ(categories().row(0)->Caption(), u"问候"_s);
    EXPECT_FALSE(categories().row(1)->Selected());
    EXPECT_EQ(form->ClassName, u"2002"_s);
    EXPECT_EQ(phrases().phrases(), kGreetingPhrases);
    // Clicking the highlighted row is clicking the current category: nothing changes.
    QTest::mouseClick(categories().row(0), Qt::LeftButton);
    EXPECT_EQ(form->ClassName, u"2002"_s);
    // Clicking the row below selects the category shown there.
    QTest::mouseClick(categories().row(1), Qt::LeftButton);
    EXPECT_EQ(form->ClassName, QString::number(categories().categories().at(1).MsgMd5));
}

TEST_F(PanelTest, OpenNameBoxCommitsToItsOwnCategoryWhenARowAboveGoes)
{
    writeExample();
    start();
    // A new third category makes room for the shift. The name box is opened on 问候 at row 1.
    QTest::mouseClick(form->newCategoryButton(), Qt::LeftButton);
    Listmark *row = categories().row(1);
    QTest::mouseDClick(row, Qt::LeftButton, {}, row->nameRect().center());
    type(row->editBox(), u"问候语"_s);
    // Pressing on another row (its delete button included) takes the focus from the box,
    // so the box commits to its own category before the rows move up.
    Listmark *first = categories().row(0);
    enter(first);
    QTest::mouseClick(first->deleteButton(), Qt::LeftButton);
    QTest::mouseClick(first->confirmButton(), Qt::LeftButton);
    // After the shift, index 1 holds the new category. The names show that the rename landed on 问候
    // and nowhere else.
    EXPECT_EQ(rowNames(categories()), (QStringList{u"问候语"_s, u"双击编辑分类名称"_s}));
    EXPECT_EQ(storedCategories(), categories().categories());
    EXPECT_FALSE(row->editBox()->isVisible());
}

// ---------------------------------------------------------------- phrases

TEST_F(PanelTest, ClickingPhrasesMovesTheHighlight)
{
    writeExample();
    start();
    // The first click of all, on row 0, highlights it too.
    QTest::mouseClick(phrases().row(0), Qt::LeftButton);
    EXPECT_TRUE(phrases().row(0)->Selected());
    EXPECT_EQ(phrases().row(0)->backgroundColor(), kSelected);
    QTest::mouseClick(phrases().row(2), Qt::LeftButton);
    EXPECT_FALSE(phrases().row(0)->Selected());
    EXPECT_TRUE(phrases().row(2)->Selected());
    EXPECT_EQ(phrases().lastClicked(), 2);
    // Clicking the highlighted row again keeps it highlighted. Clicks do not toggle.
    QTest::mouseClick(phrases().row(2), Qt::LeftButton);
    EXPECT_TRUE(phrases().row(2)->Selected());
    EXPECT_EQ(phrases().row(1)->backgroundColor(), QColor(Qt::white));
}

TEST_F(PanelTest, DoubleClickPutsThePhraseIntoTheInputBoxReplacingWhatWasTyped)
{
    writeExample();
    start();
    // Half-typed text in the substitute client's input box. The double click must replace all of
    // it.
    world->client.typeText(kavro::testsupport::kShopAccount, u"我打了一半"_s);
    QTest::mouseDClick(phrases().row(0), Qt::LeftButton);
    EXPECT_EQ(inputText(), u"亲，七天无理由退换哦"_s);
    // The caret stands after the phrase: positions count code-page bytes.
    const auto *box = world->desktop.window(world->client.inputBox(kavro::testsupport::kShopAccount));
    ASSERT_NE(box, nullptr);
    // AnsiLength counts code-page bytes. An empty selection at that count puts the caret right
    // after the phrase.
    const long bytes = static_cast<long>(kavro::web::AnsiLength(u"亲，七天无理由退换哦"_s));
    EXPECT_EQ(box->selectionStart, bytes);
    EXPECT_EQ(box->selectionEnd, bytes);
    // Nothing is sent: the chat has no new message.
    EXPECT_EQ(world->client.messages(kavro::testsupport::kShopAccount, kavro::testsupport::kVisibleBuyer).size(), 3);
}

TEST_F(PanelTest, SendButtonPutsThePhraseWithItsLineBreakAndCodePage)
{
    ASSERT_TRUE(SaveList(msgFile(), kTwoCategories));
    // Row 0 holds a phrase with a character outside the code page. Row 1 holds an after-sales
    // phrase whose text contains a CRLF line break.
    ASSERT_TRUE(SaveList(msgFile(), u"1001"_s, {{u"笑脸😀不在码表里"_s, {}, 0}, kAfterSalesPhrases.at(2)}));
    start();
    win8button *row = phrases().row(1);
    enter(row);
    ASSERT_FALSE(row->sendButton()->isHidden());
    // The send tip prefixes "短语内容:" and a line break to the full phrase text.
    EXPECT_EQ(row->sendTip()->text(), u"短语内容:\r\n亲，包邮的哦\r\n顺丰发货"_s);
    QTest::mouseClick(row->sendButton(), Qt::LeftButton);
    EXPECT_EQ(inputText(), u"亲，包邮的哦\r\n顺丰发货"_s);

    QTest::mouseDClick(phrases().row(0), Qt::LeftButton);
    const QString put = inputText();
    EXPECT_TRUE(put.startsWith(u"笑脸"_s));
    EXPECT_TRUE(put.endsWith(u"不在码表里"_s));
    EXPECT_FALSE(put.contains(u"😀"_s)); // outside the code page it does not survive
}

TEST_F(PanelTest, NoInputBoxMeansNothingHappens)
{
    writeExample();
    start();
    // With input box 0 there is no target, so the typed text must stay untouched.
    form->setInputBox(0);
    world->client.typeText(kavro::testsupport::kShopAccount, u"原样"_s);
    QTest::mouseDClick(phrases().row(0), Qt::LeftButton);
    EXPECT_EQ(inputText(), u"原样"_s);
}

TEST_F(PanelTest, PhraseToolBarShowsOnHoverAndRests)
{
    writeExample();
    start();
    win8button *row = phrases().row(0);
    enter(row);
    EXPECT_EQ(row->backgroundColor(), kHover);
    // Phrase rows check the pointer every 60 ms, against 80 ms for category rows.
    EXPECT_EQ(row->hoverTimer().interval(), 60);
    EXPECT_FALSE(row->deleteButton()->isHidden());
    EXPECT_FALSE(row->editButton()->isHidden());
    EXPECT_FALSE(row->sendButton()->isHidden());
    EXPECT_EQ(row->deleteTip()->text(), u"删除短语"_s);
    EXPECT_EQ(row->editTip()->text(), u"编辑短语"_s);
    EXPECT_EQ(row->confirmTip()->text(), u"确定删除"_s);
    // The tool bar sits at the row's right end.
    EXPECT_EQ(row->sendButton()->geometry().right() + 4 + 1, row->width());
    QTest::mouseClick(row->deleteButton(), Qt::LeftButton);
    EXPECT_FALSE(row->confirmButton()->isHidden());
    // Leaving hides all four tool buttons and drops the pending delete. All three phrases remain.
    pointerAway();
    row->hoverTick();
    EXPECT_FALSE(row->isHovered());
    EXPECT_TRUE(row->deleteButton()->isHidden());
    EXPECT_TRUE(row->confirmButton()->isHidden());
    EXPECT_TRUE(row->editButton()->isHidden());
    EXPECT_TRUE(row->sendButton()->isHidden());
    EXPECT_EQ(phrases().count(), 3);
}

TEST_F(PanelTest, ConfirmedDeleteRemovesThePhraseAndWritesTheList)
{
    writeExample();
    start();
    // Phrase 2 is clicked first, so the highlight sits on a phrase other than the one deleted.
    QTest::mouseClick(phrases().row(2), Qt::LeftButton);
    win8button *row = phrases().row(0);
    enter(row);
    QTest::mouseClick(row->deleteButton(), Qt::LeftButton);
    QTest::mouseClick(row->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(phraseTexts(phrases()), (QStringList{kAfterSalesPhrases.at(1).text, kAfterSalesPhrases.at(2).text}));
    EXPECT_EQ(storedPhrases(1001), (QList<Phrase>{kAfterSalesPhrases.at(1), kAfterSalesPhrases.at(2)}));
    // Only two phrases remain, so no row 2 exists.
    EXPECT_FALSE(phrases().row(2));
    // The highlight stays with the clicked phrase; the row under the pointer now shows
    // another phrase and is no longer ready to delete.
    EXPECT_TRUE(phrases().row(1)->Selected());
    EXPECT_FALSE(phrases().row(0)->Selected());
    EXPECT_TRUE(row->confirmButton()->isHidden());
}

TEST_F(PanelTest, RemovingTheLastPhraseLeavesAnEmptySection)
{
    writeExample();
    start();
    QTest::mouseClick(categories().row(1), Qt::LeftButton);
    win8button *row = phrases().row(0);
    enter(row);
    QTest::mouseClick(row->deleteButton(), Qt::LeftButton);
    QTest::mouseClick(row->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(phrases().count(), 0);
    QFile f(msgFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray file = f.readAll();
    // A section emptied of phrases stays in the file as an open and a close tag with only CRLF
    // between them.
    EXPECT_TRUE(file.contains("\">\r\n</Listbox>"));
    EXPECT_TRUE(storedPhrases(2002).isEmpty());
}

TEST_F(PanelTest, PhraseRowDrawsTheDescriptionInItsColourThenTheText)
{
    ASSERT_TRUE(SaveList(msgFile(), kTwoCategories));
    // Both phrases have the same text. Only the first has a description, 售后, and the colour value
    // 0x0000FF, which the test expects to be drawn red.
    ASSERT_TRUE(SaveList(msgFile(), u"1001"_s, {{u"你好你好"_s, u"售后"_s, 0x0000FF}, {u"你好你好"_s, {}, 0}}));
    start();
    // Scans column by column and returns the leftmost x holding a matching pixel, or -1 if there
    // is none.
    auto firstColumn = [](const QImage &image, auto wanted) {
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (wanted(image.pixelColor(x, y)))
                    return x;
        return -1;
    };
    const auto red = [](const QColor &c) { return c.red() > 150 && c.green() < 100 && c.blue() < 100; };
    const auto dark = [](const QColor &c) { return c.red() < 90 && c.green() < 90 && c.blue() < 90; };

    const QImage described = phrases().row(0)->grab().toImage();
    const int redStart = firstColumn(described, red);
    // The coloured description starts within the row's 5 to 9 pixel margin.
    EXPECT_GE(redStart, 5);
    EXPECT_LT(redStart, 10);
    // Text after 6 × (bytes of "[售后]" + 2) pixels, and nothing dark before it.
    EXPECT_GE(firstColumn(described, dark), 6 * (6 + 2));
    EXPECT_LT(firstColumn(described, dark), 6 * (6 + 2) + 4);

    // With no description there is no red, and the text itself starts in that same margin.
    const QImage plain = phrases().row(1)->grab().toImage();
    EXPECT_EQ(firstColumn(plain, red), -1);
    EXPECT_GE(firstColumn(plain, dark), 5);
    EXPECT_LT(firstColumn(plain, dark), 10);
}

// ---------------------------------------------------------------- search

TEST_F(PanelTest, SearchHighlightsMatchesWithoutFiltering)
{
    writeExample();
    start();
    SearchBox *box = phrases().searchBox();
    // Unfocused and empty, the box shows a grey prompt. Focusing clears the prompt and turns the
    // text black.
    EXPECT_EQ(box->text(), u"输入关键词搜索分类短语"_s);
    EXPECT_EQ(box->palette().color(QPalette::Text), QColor(128, 128, 128));
    EXPECT_TRUE(box->clearButton()->isHidden());

    box->setFocus();
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_EQ(box->palette().color(QPalette::Text), QColor(Qt::black));
    type(box, u"包邮"_s); // only in row 2 (in its text and its description)
    EXPECT_FALSE(box->clearButton()->isHidden());
    // Searching never filters. All three rows stay, and a row is marked Selected when its text or
    // description matches.
    EXPECT_EQ(phrases().count(), 3);
    EXPECT_FALSE(phrases().row(0)->Selected());
    EXPECT_FALSE(phrases().row(1)->Selected());
    EXPECT_TRUE(phrases().row(2)->Selected());

    box->clear();
    type(box, u"退换"_s); // row 0: in its text and its description
    EXPECT_TRUE(phrases().row(0)->Selected());
    EXPECT_FALSE(phrases().row(2)->Selected());

    box->clear();
    // "亲" matches rows 0 and 2, so more than one row can be highlighted at once.
    type(box, u"亲"_s);
    EXPECT_TRUE(phrases().row(0)->Selected());
    EXPECT_FALSE(phrases().row(1)->Selected());
    EXPECT_TRUE(phrases().row(2)->Selected());

    // The clear button empties the box, keeps the focus, hides itself and removes every search
    // highlight.
    QTest::mouseClick(box->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_TRUE(box->hasFocus());
    EXPECT_TRUE(box->clearButton()->isHidden());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(phrases().row(i)->Selected()) << i;
}

TEST_F(PanelTest, SearchFindsAWordOnlyInADescription)
{
    ASSERT_TRUE(SaveList(msgFile(), kTwoCategories));
    // "发票" appears only in row 0's description.
    ASSERT_TRUE(SaveList(msgFile(), u"1001"_s, {{u"亲"_s, u"发票"_s, 0}, {u"好的"_s, {}, 0}}));
    start();
    phrases().searchBox()->setFocus();
    type(phrases().searchBox(), u"发票"_s);
    EXPECT_TRUE(phrases().row(0)->Selected());
    EXPECT_FALSE(phrases().row(1)->Selected());
}

TEST_F(PanelTest, SearchBoxKeys)
{
    writeExample();
    start();
    SearchBox *box = phrases().searchBox();
    box->setFocus();
    type(box, u"包邮"_s);
    // Return and Enter change neither the text nor the highlight.
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(box, Qt::Key_Enter);
    EXPECT_EQ(box->text(), u"包邮"_s);
    EXPECT_TRUE(phrases().row(2)->Selected());
    box->deselect();
    // Ctrl+A and a double click in the box both select the whole search text.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(box->selectedText(), u"包邮"_s);
    box->deselect();
    QTest::mouseDClick(box, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(box->selectedText(), u"包邮"_s);
}

TEST_F(PanelTest, LeavingTheSearchBoxEmptyBringsThePromptAndTheClickedRowBack)
{
    writeExample();
    start();
    QTest::mouseClick(phrases().row(1), Qt::LeftButton);
    SearchBox *box = phrases().searchBox();
    box->setFocus();
    type(box, u"亲"_s);
    // While search text is present, the clicked row's highlight gives way to the matches.
    EXPECT_FALSE(phrases().row(1)->Selected());
    box->clear();
    QTest::mouseClick(phrases().row(0), Qt::LeftButton); // takes the focus from the box
    EXPECT_FALSE(box->hasFocus());
    EXPECT_EQ(box->text(), u"输入关键词搜索分类短语"_s);
    EXPECT_EQ(box->palette().color(QPalette::Text), QColor(128, 128, 128));
    EXPECT_TRUE(box->clearButton()->isHidden());
    // The click highlighted row 0 after the box had given back the highlight of row 1...
    EXPECT_TRUE(phrases().row(0)->Selected());
    EXPECT_FALSE(phrases().row(1)->Selected());
    EXPECT_EQ(phrases().lastClicked(), 0);

    // ...and leaving it with a search text keeps the search highlights.
    box->setFocus();
    // "运费" matches row 1 alone. Moving the focus to row 2 without a click keeps the text and that
    // highlight.
    type(box, u"运费"_s);
    phrases().row(2)->setFocus();
    EXPECT_EQ(box->text(), u"运费"_s);
    EXPECT_TRUE(phrases().row(1)->Selected());
    EXPECT_FALSE(phrases().row(0)->Selected());
}

TEST_F(PanelTest, LeavingTheSearchBoxEmptyHighlightsTheRowClickedLast)
{
    writeExample();
    start();
    QTest::mouseClick(phrases().row(2), Qt::LeftButton);
    SearchBox *box = phrases().searchBox();
    box->setFocus();
    type(box, u"运费"_s);
    EXPECT_FALSE(phrases().row(2)->Selected());
    box->clear();
    // The button gets StrongFocus so the focus can leave the box without clicking any row. The
    // highlight then returns to row 2, clicked before the search.
    form->newPhraseButton()->setFocusPolicy(Qt::StrongFocus);
    form->newPhraseButton()->setFocus();
    EXPECT_TRUE(phrases().row(2)->Selected());
    EXPECT_FALSE(phrases().row(1)->Selected());
}

// ---------------------------------------------------------------- scrolling

TEST_F(PanelTest, WheelNotchScrollsFiveHundredTwips)
{
    ASSERT_TRUE(SaveList(msgFile(), kTwoCategories));
    QList<Phrase> many;
    // 60 rows of 30 pixels far exceed the 612-pixel list, so the scroll bar appears.
    for (int i = 0; i < 60; ++i)
        many.append({u"短语 "_s + QString::number(i), {}, 0});
    ASSERT_TRUE(SaveList(msgFile(), u"1001"_s, many));
    start();
    QScrollBar *bar = phrases().scrollArea()->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    ASSERT_GT(bar->maximum(), 200);
    EXPECT_LT(phrases().row(0)->width(), phrases().scrollArea()->width()); // the bar takes its room

    // A wheel over a row reaches the list's viewport (an event sent by hand would not
    // travel up from the row itself).
    auto wheel = [&](int delta) {
        QWidget *target = phrases().scrollArea()->viewport();
        const QPointF at(10, 10);
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    };
    // At 15 twips a pixel, 500 twips is 33.3 pixels. The values fit rounding from the bar's
    // current position each time: 0 + 33.3 → 33, 33 + 66.7 → 100, 100 − 33.3 → 67, 67 − 33.3 → 34.
    wheel(-120);
    EXPECT_EQ(bar->value(), 33);
    wheel(-240);
    EXPECT_EQ(bar->value(), 100);
    wheel(120); // upward for a positive delta
    EXPECT_EQ(bar->value(), 67);
    wheel(60);  // half a notch waits for the other half
    EXPECT_EQ(bar->value(), 67);
    wheel(60);
    EXPECT_EQ(bar->value(), 34);

    // A category change scrolls back to the top.
    QTest::mouseClick(categories().row(1), Qt::LeftButton);
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(PanelTest, CategoryListScrollsWithTheWheelToo)
{
    QList<Category> many;
    // 30 rows of 43 pixels overflow the list. One notch moves it the same 33 pixels as the phrase
    // list.
    for (int i = 0; i < 30; ++i)
        many.append({u"分类"_s + QString::number(i), {}, 5000 + i});
    ASSERT_TRUE(SaveList(msgFile(), many));
    start();
    QScrollBar *bar = categories().scrollArea()->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    QWidget *target = categories().scrollArea()->viewport();
    const QPointF at(10, 10);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
    EXPECT_EQ(bar->value(), 33);
}

// ---------------------------------------------------------------- long lists

QList<Phrase> numberedPhrases(int count)
{
    QList<Phrase> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list.append({u"短语 "_s + QString::number(i), i % 3 ? QString() : u"标签"_s, 0});
    return list;
}

QList<Category> numberedCategories(int count)
{
    QList<Category> list;
    list.reserve(count);
    // Category i gets id 100000 + i, so its section key is that number in decimal, such as 100050
    // for i = 50.
    for (int i = 0; i < count; ++i)
        list.append({u"分类 "_s + QString::number(i), u"说明"_s, 100'000 + i});
    return list;
}

// Widgets exist for the rows in view only, so there are as many for ten thousand
// phrases as for a hundred, wherever the list is scrolled.
TEST_F(PanelTest, PhraseRowWidgetsDoNotGrowWithThePhrases)
{
    ASSERT_TRUE(SaveList(msgFile(), numberedCategories(2)));
    ASSERT_TRUE(SaveList(msgFile(), u"100000"_s, numberedPhrases(100)));
    ASSERT_TRUE(SaveList(msgFile(), u"100001"_s, numberedPhrases(10'000)));
    start();
    // Counts the row widgets that actually exist under the phrase list.
    const auto widgets = [this] { return phrases().findChildren<win8button *>().size(); };
    ASSERT_EQ(phrases().count(), 100);
    const qsizetype forHundred = widgets();
    EXPECT_EQ(phrases().rowWidgetCount(), forHundred);
    // A view's worth: the rows it holds whole and one cut across its edge.
    EXPECT_LE(forHundred, phrases().scrollArea()->viewHeight() / win8button::kHeight + 2);

    QTest::mouseClick(categories().row(1), Qt::LeftButton);
    ASSERT_EQ(phrases().count(), 10'000);
    EXPECT_EQ(widgets(), forHundred);
    QScrollBar *bar = phrases().scrollArea()->verticalScrollBar();
    // The scroll range is the full content height minus the view, so at the maximum the last row
    // ends at the view's bottom.
    EXPECT_EQ(bar->maximum(), 10'000 * win8button::kHeight - phrases().scrollArea()->viewHeight());
    bar->setValue(bar->maximum());
    EXPECT_EQ(widgets(), forHundred);
    // The last row's bottom at the view's bottom.
    win8button *last = phrases().row(9'999);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->Caption(), u"短语 9999"_s);
    // geometry().bottom() is inclusive, so a row ending at the view's edge has bottom viewHeight −
    // 1.
    EXPECT_EQ(last->geometry().bottom(), phrases().scrollArea()->viewHeight() - 1);
    // Row 0 is far above the view, so no widget shows it.
    EXPECT_FALSE(phrases().row(0));
}

TEST_F(PanelTest, CategoryRowWidgetsDoNotGrowWithTheCategories)
{
    const auto widgets = [this] { return categories().findChildren<Listmark *>().size(); };
    ASSERT_TRUE(SaveList(msgFile(), numberedCategories(100)));
    start();
    ASSERT_EQ(categories().count(), 100);
    const qsizetype forHundred = widgets();
    EXPECT_LE(forHundred, categories().scrollArea()->viewHeight() / Listmark::kHeight + 2);

    ASSERT_TRUE(SaveList(msgFile(), numberedCategories(10'000)));
    // LoadUserMsgList reloads the categories without a new Start. The widget count must not grow
    // with them.
    form->LoadUserMsgList();
    ASSERT_EQ(categories().count(), 10'000);
    EXPECT_EQ(widgets(), forHundred);
    QScrollBar *bar = categories().scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    EXPECT_EQ(widgets(), forHundred);
    ASSERT_TRUE(categories().row(9'999));
    EXPECT_EQ(categories().row(9'999)->Caption(), u"分类 9999"_s);
}

// Scrolled far down, every widget shows the row at its place: its phrase, its index for
// clicks and tool buttons, and the highlight of that phrase.
TEST_F(PanelTest, ScrolledPhraseRowsShowAndActOnTheirOwnPhrases)
{
    const QList<Phrase> many = numberedPhrases(200);
    ASSERT_TRUE(SaveList(msgFile(), numberedCategories(1)));
    ASSERT_TRUE(SaveList(msgFile(), u"100000"_s, many));
    start();
    // Phrase 1 is highlighted, and its row is armed to delete, before the list scrolls away.
    QTest::mouseClick(phrases().row(1), Qt::LeftButton);
    win8button *first = phrases().row(1);
    enter(first);
    QTest::mouseClick(first->deleteButton(), Qt::LeftButton);
    ASSERT_FALSE(first->confirmButton()->isHidden());

    // Half a row past a row's top: every widget is in use.
    RowScrollArea *area = phrases().scrollArea();
    area->verticalScrollBar()->setValue(100 * win8button::kHeight + 15);
    const RowSpan span = rowsInView(200, win8button::kHeight, area->scrollTop(), area->viewHeight());
    ASSERT_EQ(span.count, phrases().rowWidgetCount());
    for (int i = span.first; i < span.first + span.count; ++i) {
        win8button *row = phrases().row(i);
        ASSERT_TRUE(row) << i;
        EXPECT_EQ(row->ListIndex, i);
        EXPECT_EQ(row->Caption(), many.at(i).text);
        EXPECT_EQ(row->TagCaption(), many.at(i).description);
        // Each row sits at its content offset minus the scroll. With the scroll half a row past
        // row 100, that row is cut at the top.
        EXPECT_EQ(row->y(), i * win8button::kHeight - area->scrollTop());
        EXPECT_TRUE(row->isVisible());
        // Phrase 1, the highlighted one, is out of view, so no visible row is selected.
        EXPECT_FALSE(row->Selected()) << i;
    }
    // The widget that stood ready to delete phrase 1 now shows another phrase.
    EXPECT_NE(first->ListIndex, 1);
    EXPECT_TRUE(first->confirmButton()->isHidden());

    const int target = span.first + 3;
    // The double click and the delete act on phrase target itself. Afterwards the widget at that
    // index shows the next phrase.
    QTest::mouseDClick(phrases().row(target), Qt::LeftButton);
    EXPECT_EQ(inputText(), many.at(target).text);
    win8button *row = phrases().row(target);
    enter(row);
    QTest::mouseClick(row->deleteButton(), Qt::LeftButton);
    QTest::mouseClick(row->confirmButton(), Qt::LeftButton);
    QList<Phrase> left = many;
    left.removeAt(target);
    EXPECT_EQ(storedPhrases(100'000), left);
    EXPECT_EQ(phrases().row(target)->Caption(), many.at(target + 1).text);

    // Back at the top the clicked phrase shows its highlight again.
    area->verticalScrollBar()->setValue(0);
    ASSERT_TRUE(phrases().row(1));
    EXPECT_TRUE(phrases().row(1)->Selected());
    EXPECT_FALSE(phrases().row(0)->Selected());
}

TEST_F(PanelTest, ScrolledCategoryRowsSelectTheirOwnCategory)
{
    QList<Category> many = numberedCategories(60);
    ASSERT_TRUE(SaveList(msgFile(), many));
    ASSERT_TRUE(SaveList(msgFile(), u"100050"_s, numberedPhrases(4)));
    start();
    // A name box left open while its row scrolls out of view commits to its own category.
    Listmark *top = categories().row(0);
    QTest::mouseDClick(top, Qt::LeftButton, {}, top->nameRect().center());
    type(top->editBox(), u"新名"_s);
    RowScrollArea *area = categories().scrollArea();
    // Scrolled 45 rows and 10 pixels down, row 0 leaves the view. Its open box commits the new
    // name, both in memory and in the file.
    area->verticalScrollBar()->setValue(45 * Listmark::kHeight + 10);
    EXPECT_FALSE(categories().row(0));
    many[0].name = u"新名"_s;
    EXPECT_EQ(categories().categories(), many);
    EXPECT_EQ(storedCategories(), many);

    const RowSpan span = rowsInView(60, Listmark::kHeight, area->scrollTop(), area->viewHeight());
    for (int i = span.first; i < span.first + span.count; ++i) {
        ASSERT_TRUE(categories().row(i)) << i;
        EXPECT_EQ(categories().row(i)->Caption(), many.at(i).name);
        EXPECT_EQ(categories().row(i)->MsgMd5, many.at(i).MsgMd5);
        EXPECT_FALSE(categories().row(i)->Selected()) << i;
    }
    // Category 50 has id 100050, whose section holds four phrases.
    QTest::mouseClick(categories().row(50), Qt::LeftButton);
    EXPECT_EQ(categories().selectedIndex(), 50);
    EXPECT_EQ(form->ClassName, u"100050"_s);
    EXPECT_EQ(phrases().count(), 4);
    EXPECT_TRUE(categories().row(50)->Selected());
    area->verticalScrollBar()->setValue(0);
    // Back at the top, row 0 is not selected, because the selection is now 50. It shows the
    // committed name.
    EXPECT_FALSE(categories().row(0)->Selected());
    EXPECT_EQ(categories().row(0)->Caption(), u"新名"_s);
}

// ---------------------------------------------------------------- new phrase

TEST_F(PanelTest, NewPhraseOpensTheEditorOverTheOverlay)
{
    writeExample();
    start();
    // With a category current, the new-phrase button opens the editor in new mode, with
    // ChangeValue false and no message box. The overlay covers the whole panel.
    QTest::mouseClick(form->newPhraseButton(), Qt::LeftButton);
    EXPECT_TRUE(MessageBox::calls().isEmpty());
    EXPECT_TRUE(form->overlay()->isVisible());
    EXPECT_EQ(form->overlay()->geometry(), form->rect());
    EXPECT_EQ(form->overlay()->layerColor(), QColor(0, 0, 0, 64)); // black, 75 per cent translucent
    EXPECT_TRUE(form->editor()->isVisible());
    EXPECT_FALSE(form->editor()->ChangeValue);
    // The overlay keeps clicks from the lists below it.
    QTest::mouseClick(form->overlay(), Qt::LeftButton, {}, categories().row(1)->mapTo(form, QPoint(20, 20)));
    EXPECT_EQ(form->ClassName, u"1001"_s);
}

TEST_F(PanelTest, EditButtonOpensTheEditorOnTheRow)
{
    writeExample();
    start();
    win8button *row = phrases().row(2);
    enter(row);
    // The edit button opens the editor in change mode, with Changeindex set to the row's index, 2.
    QTest::mouseClick(row->editButton(), Qt::LeftButton);
    PhraseEditor *editor = form->editor();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(form->overlay()->isVisible());
    EXPECT_TRUE(editor->ChangeValue);
    EXPECT_EQ(editor->Changeindex, 2);
}

} // namespace
