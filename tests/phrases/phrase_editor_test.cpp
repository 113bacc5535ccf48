// The phrase editor inside the panel: prompts and focus, OK and Cancel in both modes,
// the emoticon grid, the palette and the tips.
#include "panel_fixture.h"

#include "controls/skin_button.h"
#include "controls/translucent_overlay.h"
#include "phrases/emoticon_popup.h"
#include "phrases/palette_popup.h"
#include "phrases/phrase_editor.h"
#include "phrases/search_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QToolButton>

using namespace kavro::phrases;
using namespace kavro::phrases::test;
using namespace Qt::StringLiterals;
using kavro::controls::MessageBox;

namespace {

// The grey both boxes use while they show their prompt text.
const QColor kGrey(128, 128, 128);

// Fixture that writes the example phrase file, starts the panel and keeps its editor; one editor
// instance serves every opening within a test, so its state carries from one opening to the next.
class EditorTest : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        // The example file must be written before start so the panel reads it; the checks later
        // compare category 1001 with kAfterSalesPhrases and expect three rows.
        writeExample();
        start();
        editor = form->editor();
    }

    // Opens the editor in add mode through the panel's new-phrase button.
    void openAdd() { QTest::mouseClick(form->newPhraseButton(), Qt::LeftButton); }
    void openEdit(int index)
    {
        win8button *row = phrases().row(index);
        // The row receives enter before its edit button is clicked.
        enter(row);
        QTest::mouseClick(row->editButton(), Qt::LeftButton);
    }
    // The prompt grey and a chosen colour are both checked through the palette's Text role.
    QColor textColour(QWidget *box) const { return box->palette().color(QPalette::Text); }
    QLineEdit *description() const { return editor->descriptionBox(); }
    QPlainTextEdit *content() const { return editor->contentBox(); }
    // Somewhere else to put the focus.
    void focusElsewhere() const { phrases().searchBox()->setFocus(); }

    PhraseEditor *editor = nullptr;
};

TEST_F(EditorTest, OpensBelowTheListsAcrossThePanelWithBothPrompts)
{
    openAdd();
    ASSERT_TRUE(editor->isVisible());
    // The editor spans 537 pixels from x 0 and runs from y 348 to the panel's bottom; after the
    // resize to 700 its height becomes 352, and the content box takes more than 252 of them.
    EXPECT_EQ(editor->geometry(), QRect(0, 348, 537, 640 - 348));
    EXPECT_EQ(content()->toPlainText(), u"输入短语内容"_s);
    EXPECT_EQ(textColour(content()), kGrey);
    EXPECT_EQ(description()->text(), u"快捷描述"_s);
    EXPECT_EQ(textColour(description()), kGrey);
    EXPECT_EQ(content()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Top bar over the content box over the bottom bar.
    EXPECT_LT(description()->geometry().bottom(), content()->y());
    EXPECT_LT(content()->geometry().bottom(), editor->okButton()->y());
    EXPECT_LE(editor->okButton()->geometry().bottom(), editor->height());
    EXPECT_EQ(editor->okButton()->text(), u"确定"_s);
    EXPECT_EQ(editor->cancelButton()->text(), u"取消"_s);

    // A taller panel: the editor still reaches its bottom.
    form->resize(536, 700);
    EXPECT_EQ(editor->geometry(), QRect(0, 348, 537, 700 - 348));
    EXPECT_LT(content()->geometry().bottom(), editor->okButton()->y());
    EXPECT_GT(content()->height(), 700 - 348 - 100);
}

TEST_F(EditorTest, ContentPromptGoesOnFocusAndComesBackWhenLeftEmpty)
{
    openAdd();
    // Focus clears the prompt and turns the text black; leaving the box empty brings the grey
    // prompt back, while typed text stays black.
    content()->setFocus();
    EXPECT_TRUE(content()->toPlainText().isEmpty());
    EXPECT_EQ(textColour(content()), QColor(Qt::black));
    focusElsewhere();
    EXPECT_EQ(content()->toPlainText(), u"输入短语内容"_s);
    EXPECT_EQ(textColour(content()), kGrey);

    content()->setFocus();
    type(content(), u"亲"_s);
    focusElsewhere();
    EXPECT_EQ(content()->toPlainText(), u"亲"_s);
    EXPECT_EQ(textColour(content()), QColor(Qt::black));
}

TEST_F(EditorTest, DescriptionTakesTheChosenColourOnFocus)
{
    openAdd();
    editor->MsgtagColor = 0x0000FF; // red
    description()->setFocus();
    EXPECT_TRUE(description()->text().isEmpty());
    EXPECT_EQ(textColour(description()), QColor(255, 0, 0));
    focusElsewhere();
    EXPECT_EQ(description()->text(), u"快捷描述"_s);
    EXPECT_EQ(textColour(description()), kGrey);
}

TEST_F(EditorTest, CtrlASelectsTheWholeText)
{
    openAdd();
    content()->setFocus();
    type(content(), u"abc"_s);
    QTest::keyClick(content(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(content()->textCursor().selectedText(), u"abc"_s);
    description()->setFocus();
    type(description(), u"xyz"_s);
    QTest::keyClick(description(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(description()->selectedText(), u"xyz"_s);
}

TEST_F(EditorTest, OkWithoutContentShowsTheMessageAndStoresNothing)
{
    openAdd();
    // The first click submits with the prompt still in the box and the second with an empty box;
    // both count as no content, giving two critical message boxes.
    QTest::mouseClick(editor->okButton(), Qt::LeftButton); // the prompt
    content()->setFocus();                                   // empty
    QTest::mouseClick(editor->okButton(), Qt::LeftButton);
    ASSERT_EQ(MessageBox::calls().size(), 2);
    for (const auto &call : MessageBox::calls()) {
        EXPECT_EQ(call.text, u"短语中没有任何内容"_s);
        EXPECT_EQ(call.title, u"请输入短语内容"_s);
        EXPECT_EQ(call.icon, QMessageBox::Critical);
    }
    // After a refused OK the editor stays open and neither the list nor the file changes.
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(phrases().count(), 3);
    EXPECT_EQ(storedPhrases(1001), kAfterSalesPhrases);
}

TEST_F(EditorTest, OkAddsThePhraseWritesItAndResets)
{
    openAdd();
    content()->setFocus();
    type(content(), u"第一行"_s);
    // Return in the content box gives a line break that the phrase keeps as \r\n, as the expected
    // phrase below shows.
    QTest::keyClick(content(), Qt::Key_Return);
    type(content(), u"第二行"_s);
    description()->setFocus();
    type(description(), u"两行"_s);
    editor->MsgtagColor = 0x008000;
    QTest::mouseClick(editor->okButton(), Qt::LeftButton);

    const Phrase added{u"第一行\r\n第二行"_s, u"两行"_s, 0x008000};
    ASSERT_EQ(phrases().count(), 4);
    EXPECT_EQ(phrases().phrases().at(3), added);
    EXPECT_EQ(storedPhrases(1001).value(3), added);
    // A successful add closes editor and overlay and resets both prompts, the colour to 0 and
    // ChangeValue, so the next opening starts afresh.
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(form->overlay()->isVisible());
    EXPECT_EQ(content()->toPlainText(), u"输入短语内容"_s);
    EXPECT_EQ(textColour(content()), kGrey);
    EXPECT_EQ(description()->text(), u"快捷描述"_s);
    EXPECT_EQ(editor->MsgtagColor, 0);
    EXPECT_FALSE(editor->ChangeValue);
}

TEST_F(EditorTest, AddingWithTheDescriptionPromptStoresNoDescription)
{
    openAdd();
    content()->setFocus();
    type(content(), u"好的"_s);
    QTest::mouseClick(editor->okButton(), Qt::LeftButton);
    // The description prompt the user never touched is stored as an empty description, not as the
    // prompt text.
    EXPECT_EQ(storedPhrases(1001).value(3), (Phrase{u"好的"_s, {}, 0}));
}

TEST_F(EditorTest, EditModeShowsTheRowAndOkChangesIt)
{
    // Opening a row sets ChangeValue and Changeindex and loads the row's colour, description and
    // text; the description is drawn in that colour and the content in black.
    openEdit(0);
    EXPECT_TRUE(editor->ChangeValue);
    EXPECT_EQ(editor->Changeindex, 0);
    EXPECT_EQ(editor->MsgtagColor, 0x0000FF);
    EXPECT_EQ(description()->text(), u"退换"_s);
    EXPECT_EQ(textColour(description()), QColor(255, 0, 0));
    EXPECT_EQ(content()->toPlainText(), u"亲，七天无理由退换哦"_s);
    EXPECT_EQ(textColour(content()), QColor(Qt::black));

    content()->setFocus();
    content()->moveCursor(QTextCursor::End);
    type(content(), u"！"_s);
    // OK replaces the row at Changeindex in both the list and the file, so the count stays 3.
    QTest::mouseClick(editor->okButton(), Qt::LeftButton);
    const Phrase changed{u"亲，七天无理由退换哦！"_s, u"退换"_s, 0x0000FF};
    EXPECT_EQ(phrases().phrases().at(0), changed);
    EXPECT_EQ(storedPhrases(1001).value(0), changed);
    EXPECT_EQ(phrases().count(), 3);
    EXPECT_FALSE(editor->ChangeValue);
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(EditorTest, EditKeepsLineBreaksAsTheFileHasThem)
{
    openEdit(2);
    // A phrase whose text holds a bare \n shows it unchanged, and an OK with no edit writes back
    // exactly the phrase the example file held.
    EXPECT_EQ(content()->toPlainText(), u"亲，包邮的哦\n顺丰发货"_s);
    QTest::mouseClick(editor->okButton(), Qt::LeftButton);
    EXPECT_EQ(storedPhrases(1001).value(2), kAfterSalesPhrases.at(2));
}

TEST_F(EditorTest, SavingAnEditWithTheDescriptionPromptStoresAnEmptyDescription)
{
    openEdit(0);
    description()->setFocus();
    description()->clear();
    // Clearing the description and leaving the box brings the prompt back; saving then stores an
    // empty description but keeps the colour 0x0000FF.
    focusElsewhere(); // the prompt comes back
    ASSERT_EQ(description()->text(), u"快捷描述"_s);
    QTest::mouseClick(editor->okButton(), Qt::LeftButton);
    EXPECT_EQ(storedPhrases(1001).value(0), (Phrase{u"亲，七天无理由退换哦"_s, {}, 0x0000FF}));
}

TEST_F(EditorTest, SavingAnEditWithAnEmptiedContentStoresNothing)
{
    openEdit(1);
    content()->setFocus();
    content()->clear();
    // An emptied content gives the same single message box, and edit mode stays active with
    // ChangeValue still set.
    QTest::mouseClick(editor->okButton(), Qt::LeftButton);
    EXPECT_EQ(MessageBox::calls().size(), 1);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->ChangeValue);
    EXPECT_EQ(storedPhrases(1001), kAfterSalesPhrases);
}

TEST_F(EditorTest, EditWithoutDescriptionShowsThePrompt)
{
    openEdit(1);
    EXPECT_EQ(description()->text(), u"快捷描述"_s);
    EXPECT_EQ(textColour(description()), kGrey);
}

TEST_F(EditorTest, CancellingANewPhraseKeepsTheDraft)
{
    openAdd();
    content()->setFocus();
    type(content(), u"草稿"_s);
    // Cancel in add mode hides editor and overlay but keeps the typed text, so the draft is back
    // on the next add; the close button acts the same way.
    QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(form->overlay()->isVisible());
    EXPECT_EQ(phrases().count(), 3);

    openAdd();
    EXPECT_EQ(content()->toPlainText(), u"草稿"_s);
    EXPECT_FALSE(editor->ChangeValue);
    // The close button is a cancel as well.
    QTest::mouseClick(editor->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(form->overlay()->isVisible());
    openAdd();
    EXPECT_EQ(content()->toPlainText(), u"草稿"_s);
}

TEST_F(EditorTest, CancellingAnEditDiscardsIt)
{
    openEdit(0);
    editor->MsgtagColor = 0x123456;
    // Cancel in edit mode clears ChangeValue, the colour and both boxes, so an add that follows a
    // closed edit shows the prompt, not the row's text.
    QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(editor->ChangeValue);
    EXPECT_EQ(editor->MsgtagColor, 0);
    EXPECT_EQ(content()->toPlainText(), u"输入短语内容"_s);
    EXPECT_EQ(description()->text(), u"快捷描述"_s);
    EXPECT_EQ(storedPhrases(1001), kAfterSalesPhrases);

    openEdit(2);
    QTest::mouseClick(editor->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(editor->ChangeValue);
    openAdd();
    EXPECT_EQ(content()->toPlainText(), u"输入短语内容"_s);
}

// ---------------------------------------------------------------- emoticons

struct GridCell {
    int column;
    int row;
    const char16_t *code;
};

void PrintTo(const GridCell &c, std::ostream *os)
{
    *os << "column " << c.column << " row " << c.row;
}

// Mixes the editor fixture with a parameter, so each cell is tried on a newly started panel.
class EmoticonCellTest : public EditorTest, public testing::WithParamInterface<GridCell> {};

TEST_P(EmoticonCellTest, ClickInsertsTheCodeOfTheCell)
{
    openAdd();
    QTest::mouseClick(editor->emoticonButton(), Qt::LeftButton);
    EmoticonPopup *grid = editor->emoticonPopup();
    ASSERT_TRUE(grid->isVisible());
    // A point 20 pixels into a 26-pixel cell stays inside that cell.
    const QPoint at(GetParam().column * 26 + 20, GetParam().row * 26 + 20);
    QTest::mouseClick(grid, Qt::LeftButton, {}, at);
    // The button click clears the content prompt, so after the pick the box holds only the code;
    // the grid closes and focus returns to the content box.
    EXPECT_EQ(content()->toPlainText(), QString::fromUtf16(GetParam().code));
    EXPECT_FALSE(grid->isVisible());
    EXPECT_TRUE(content()->hasFocus());
}

INSTANTIATE_TEST_SUITE_P(Cells, EmoticonCellTest, testing::Values(
    GridCell{0, 0, u"/:^_^"},
    GridCell{10, 0, u"/:012"},
    GridCell{8, 3, u"/:'\"\""},
    GridCell{0, 4, u"/:(Zz...)"},
    GridCell{0, 5, u"/:\""},
    GridCell{4, 6, u"/:O=O"},
    GridCell{10, 8, u"/:075"}));

TEST_F(EditorTest, EmoticonGridIsElevenByNineCellsOfTwentySixPixels)
{
    openAdd();
    QTest::mouseClick(editor->emoticonButton(), Qt::LeftButton);
    EmoticonPopup *grid = editor->emoticonPopup();
    // 286 × 234 is eleven columns and nine rows of 26 pixels.
    EXPECT_EQ(grid->size(), QSize(286, 234));
    // It opens above the editor, inside the panel.
    EXPECT_EQ(grid->parentWidget(), form);
    EXPECT_LE(grid->geometry().bottom(), editor->y());
    EXPECT_GE(grid->y(), 0);
}

TEST_F(EditorTest, EmoticonButtonEmptiesThePromptAndClosesThePalette)
{
    openAdd();
    QTest::mouseClick(editor->colourButton(), Qt::LeftButton);
    ASSERT_TRUE(editor->palettePopup()->isVisible());
    // The two popups exclude each other; opening the grid also clears the content prompt and turns
    // the text black, ready for a code.
    QTest::mouseClick(editor->emoticonButton(), Qt::LeftButton);
    EXPECT_FALSE(editor->palettePopup()->isVisible());
    EXPECT_TRUE(editor->emoticonPopup()->isVisible());
    EXPECT_TRUE(content()->toPlainText().isEmpty());
    EXPECT_EQ(textColour(content()), QColor(Qt::black));
    // And the other way round.
    QTest::mouseClick(editor->colourButton(), Qt::LeftButton);
    EXPECT_FALSE(editor->emoticonPopup()->isVisible());
    EXPECT_TRUE(editor->palettePopup()->isVisible());
}

TEST_F(EditorTest, EmoticonReplacesTheSelection)
{
    openAdd();
    content()->setFocus();
    type(content(), u"你好呀朋友"_s);
    QTextCursor cursor = content()->textCursor();
    cursor.setPosition(2);
    // Positions 2 to 3 select the third character, which the picked code replaces.
    cursor.setPosition(3, QTextCursor::KeepAnchor); // "呀"
    content()->setTextCursor(cursor);
    QTest::mouseClick(editor->emoticonButton(), Qt::LeftButton);
    QTest::mouseClick(editor->emoticonPopup(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(content()->toPlainText(), u"你好/:^_^朋友"_s);
    // Inserted at the caret when nothing is selected.
    QTest::mouseClick(editor->emoticonButton(), Qt::LeftButton);
    // With no selection left, the next code goes in at the caret, just after the one inserted
    // before; x = 57 is column 2 of row 0.
    QTest::mouseClick(editor->emoticonPopup(), Qt::LeftButton, {}, QPoint(26 * 2 + 5, 5));
    EXPECT_EQ(content()->toPlainText(), u"你好/:^_^/:Q朋友"_s);
}

TEST_F(EditorTest, EmoticonHoverBoxFollowsThePointer)
{
    openAdd();
    QTest::mouseClick(editor->emoticonButton(), Qt::LeftButton);
    EmoticonPopup *grid = editor->emoticonPopup();
    // The point (82, 56) lies in column 3, row 2, which makes hover cell 3 + 11 × 2 = 25.
    QTest::mouseMove(grid, QPoint(26 * 3 + 4, 26 * 2 + 4));
    EXPECT_EQ(grid->hoverCell(), 3 + 11 * 2);
    const QImage shown = grid->grab().toImage();
    // While hovered, the cell has this colour at its left edge; after a Leave event the hover cell
    // is -1 and that pixel no longer has it.
    EXPECT_EQ(shown.pixelColor(26 * 3, 26 * 2 + 10), QColor(64, 64, 64)); // &H00404040
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(grid, &leave);
    EXPECT_EQ(grid->hoverCell(), -1);
    EXPECT_NE(grid->grab().toImage().pixelColor(26 * 3, 26 * 2 + 10), QColor(64, 64, 64));
}

TEST_F(EditorTest, ClickOnTheEditorBackgroundClosesTheEmoticons)
{
    openAdd();
    QTest::mouseClick(editor->emoticonButton(), Qt::LeftButton);
    // A click on the editor's own background near its bottom closes the grid.
    QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(editor->width() / 2, editor->height() - 5));
    EXPECT_FALSE(editor->emoticonPopup()->isVisible());
}

TEST_F(EditorTest, FocusOnEitherBoxClosesThePopups)
{
    openAdd();
    QTest::mouseClick(editor->emoticonButton(), Qt::LeftButton);
    // Focus entering either box closes whichever popup is open.
    description()->setFocus();
    EXPECT_FALSE(editor->emoticonPopup()->isVisible());
    QTest::mouseClick(editor->colourButton(), Qt::LeftButton);
    content()->setFocus();
    EXPECT_FALSE(editor->palettePopup()->isVisible());
}

TEST_F(EditorTest, ContentLeftEmptyWhileTheEmoticonsAreOpenKeepsNoPrompt)
{
    openAdd();
    content()->setFocus();
    QTest::mouseClick(editor->emoticonButton(), Qt::LeftButton);
    // Content left empty while the grid is open gets no prompt back, so a later pick can land in
    // an empty box.
    focusElsewhere();
    EXPECT_TRUE(content()->toPlainText().isEmpty());
}

// ---------------------------------------------------------------- palette

TEST_F(EditorTest, PaletteClickChoosesTheColourOfThePoint)
{
    openAdd();
    description()->setFocus();
    type(description(), u"售后"_s);
    QTest::mouseClick(editor->colourButton(), Qt::LeftButton);
    PalettePopup *palette = editor->palettePopup();
    ASSERT_TRUE(palette->isVisible());
    const QPoint at(20, 18);
    // The expected colour is read from the palette picture at the clicked point; the click closes
    // the palette and packs that colour with red in the low byte, green next, blue third.
    const QColor wanted = palette->picture().pixelColor(at);
    ASSERT_NE(wanted, QColor(Qt::white));
    QTest::mouseClick(palette, Qt::LeftButton, {}, at);
    EXPECT_FALSE(palette->isVisible());
    EXPECT_EQ(editor->MsgtagColor, wanted.red() | wanted.green() << 8 | wanted.blue() << 16);
    EXPECT_EQ(textColour(description()), wanted);

    // OK then writes the same packed value as the stored phrase's TagColor.
    content()->setFocus();
    type(content(), u"亲"_s);
    QTest::mouseClick(editor->okButton(), Qt::LeftButton);
    EXPECT_EQ(storedPhrases(1001).value(3).TagColor, wanted.red() | wanted.green() << 8 | wanted.blue() << 16);
}

struct PalettePoint {
    int x;
    int y;
    const char *what;
};

void PrintTo(const PalettePoint &p, std::ostream *os)
{
    *os << p.what;
}

class PaletteMissTest : public EditorTest, public testing::WithParamInterface<PalettePoint> {};

// A point off every swatch leaves the palette open and the colour at 0.
TEST_P(PaletteMissTest, ChangesNothingAndStaysOpen)
{
    openAdd();
    QTest::mouseClick(editor->colourButton(), Qt::LeftButton);
    PalettePopup *palette = editor->palettePopup();
    QTest::mouseClick(palette, Qt::LeftButton, {}, QPoint(GetParam().x, GetParam().y));
    EXPECT_TRUE(palette->isVisible()) << GetParam().what;
    EXPECT_EQ(editor->MsgtagColor, 0) << GetParam().what;
}

// Swatches start at 13 in both directions, so 12 misses, and stop before x 283 and y 53; white
// between two swatches, as at x 30, misses as well.
INSTANTIATE_TEST_SUITE_P(Points, PaletteMissTest, testing::Values(
    PalettePoint{5, 5, "white margin"},
    PalettePoint{12, 20, "left of the swatch area (x = 12)"},
    PalettePoint{20, 12, "above it (y = 12)"},
    PalettePoint{283, 20, "right of it"},
    PalettePoint{20, 53, "below it"},
    PalettePoint{13 + 17, 20, "white gap between two swatches"}));

TEST_F(EditorTest, PaletteEdgesStillCount)
{
    openAdd();
    QTest::mouseClick(editor->colourButton(), Qt::LeftButton);
    PalettePopup *palette = editor->palettePopup();
    // The outermost swatch pixels at (13, 13) and (281, 51) are coloured, and a click on the first
    // of them picks a colour.
    EXPECT_NE(palette->picture().pixelColor(13, 13), QColor(Qt::white));
    EXPECT_NE(palette->picture().pixelColor(281, 51), QColor(Qt::white));
    QTest::mouseClick(palette, Qt::LeftButton, {}, QPoint(13, 13));
    EXPECT_FALSE(palette->isVisible());
    EXPECT_NE(editor->MsgtagColor, 0);
}

TEST_F(EditorTest, ColourChosenOverThePromptKeepsItGreyUntilTheFocusComes)
{
    openAdd();
    QTest::mouseClick(editor->colourButton(), Qt::LeftButton);
    const QPoint at(100, 30);
    const QColor wanted = editor->palettePopup()->picture().pixelColor(at);
    QTest::mouseClick(editor->palettePopup(), Qt::LeftButton, {}, at);
    // A colour picked while the description shows its prompt keeps the prompt grey; the colour
    // appears only once the box takes focus.
    EXPECT_EQ(description()->text(), u"快捷描述"_s);
    EXPECT_EQ(textColour(description()), kGrey);
    description()->setFocus();
    EXPECT_EQ(textColour(description()), wanted);
}

// ---------------------------------------------------------------- tips

TEST_F(EditorTest, TipsRotateEveryFiveSecondsWhileOpen)
{
    // Before any opening the line shows tip 1 and the timer is idle; opening starts it with a 5000
    // ms interval.
    EXPECT_EQ(editor->tipLine()->text(), u"Tip：在文字中插入合适的表情，会让语句更生动。"_s);
    EXPECT_EQ(editor->tipNumber(), 1);
    EXPECT_FALSE(editor->tipTimer().isActive());
    openAdd();
    EXPECT_TRUE(editor->tipTimer().isActive());
    EXPECT_EQ(editor->tipTimer().interval(), 5000);
    const QStringList texts = {
        u"Tip：给短语添加描述文字会使您管理更方便。"_s,
        u"Tip：设置好描述文字的颜色，寻找的时候一目了然。"_s,
        u"Tip：单个分类内的短语数量不宜超过百条。"_s,
        u"Tip：在文字中插入合适的表情，会让您的语句更生动。"_s,
    };
    for (const QString &text : texts) {
        // tipTick is called directly instead of waiting; each call advances one tip, four wrap
        // back to 1, and the timer keeps running while the editor is open.
        editor->tipTick();
        EXPECT_EQ(editor->tipLine()->text(), text);
    }
    EXPECT_EQ(editor->tipNumber(), 1);
    EXPECT_TRUE(editor->tipTimer().isActive());
}

TEST_F(EditorTest, TipTimerStopsAtItsFirstTickAfterClosing)
{
    openAdd();
    // Cancel does not stop the timer; its next tick still advances to tip 2 and only then stops
    // it, and reopening restarts it without resetting the tip number.
    QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(editor->tipTimer().isActive());
    editor->tipTick(); // still rotates
    EXPECT_EQ(editor->tipNumber(), 2);
    EXPECT_FALSE(editor->tipTimer().isActive());
    openAdd();
    EXPECT_TRUE(editor->tipTimer().isActive());
    EXPECT_EQ(editor->tipNumber(), 2);
}

} // namespace
