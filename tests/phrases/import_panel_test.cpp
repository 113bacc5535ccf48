// The import panel: the file box, the file dialog, the status texts and the one new
// category per import.
#include "panel_fixture.h"

#include "controls/skin_button.h"
#include "controls/tooltip_multiline.h"
#include "controls/translucent_overlay.h"
#include "phrases/import_panel.h"
#include "phrases/search_box.h"
#include "web/codepage.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace kavro::phrases;
using namespace kavro::phrases::test;
using namespace Qt::StringLiterals;
using kavro::controls::FileDialog;

namespace {

// The header the import expects. ImportRefusalTest shows that the same header with a trailing
// blank is refused.
const QString kHeader = u"快捷短语编码,快捷短语,快捷短语分组"_s;

class ImportTest : public PanelTest {
protected:
    // Starts the panel, then clicks the form's import button, which brings up the import panel.
    void openPanel()
    {
        start();
        QTest::mouseClick(form->importButton(), Qt::LeftButton);
        panel = form->importPanel();
    }
    // A CSV file in the code page, as the chat client exports it.
    QString exportFile(const QString &text, const QString &name = u"export.csv"_s) const
    {
        const QString path = QDir(dir.path()).filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(kavro::web::ToAnsi(text));
        return path;
    }
    void choose(const QString &path)
    {
        // In test mode the dialog hands back the queued name instead of showing a window. A click
        // with nothing queued acts as a cancel.
        FileDialog::setNextFileName(path);
        QTest::mouseClick(panel->fileButton(), Qt::LeftButton);
    }
    void runImport() { QTest::mouseClick(panel->importButton(), Qt::LeftButton); }
    QString status() const { return panel->statusLine()->text(); }

    ImportPanel *panel = nullptr;
};

TEST_F(ImportTest, OpensOverTheOverlayAtItsPlaceAndCloses)
{
    openPanel();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(form->overlay()->isVisible());
    EXPECT_EQ(panel->pos(), QPoint(22, 28)); // 330 and 420 twips
    EXPECT_EQ(panel->fileBox()->text(), u"选择导入文件"_s);
    // The prompt text is greyed out with 128, 128, 128 until a file is chosen, then it turns
    // black.
    EXPECT_EQ(panel->fileBox()->palette().color(QPalette::Text), QColor(128, 128, 128));
    EXPECT_EQ(panel->fileButtonTip()->text(), u"选择导入的文件\r\n描述:选择旺旺导出的CSV文件"_s);
    QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(form->overlay()->isVisible());
}

TEST_F(ImportTest, DialogAsksForTheClientsExportInTheProgramFolder)
{
    openPanel();
    const QString path = exportFile(kHeader + u"\r\n"_s);
    choose(path);
    // Each opening of the dialog is recorded with its title, folder and filter.
    ASSERT_EQ(FileDialog::calls().size(), 1);
    const auto call = FileDialog::calls().at(0);
    EXPECT_EQ(call.title, u"选择导出文件"_s);
    EXPECT_EQ(call.folder, programFolder());
    EXPECT_EQ(call.filterName, u"阿里旺旺短语导出文件(*.csv)"_s);
    EXPECT_EQ(call.pattern, u"*.csv"_s);
    EXPECT_EQ(panel->fileBox()->text(), path);
    EXPECT_EQ(panel->fileBox()->palette().color(QPalette::Text), QColor(Qt::black));

    // A cancelled dialog changes nothing.
    QTest::mouseClick(panel->fileButton(), Qt::LeftButton);
    // The cancelled opening is recorded too, even though it returned no name.
    EXPECT_EQ(FileDialog::calls().size(), 2);
    EXPECT_EQ(panel->fileBox()->text(), path);
}

TEST_F(ImportTest, ImportsAllPhrasesIntoOneNewCategory)
{
    writeExample();
    openPanel();
    // Rows from different groups all go into one category. Quoting keeps a comma inside a field,
    // so "Hello, welcome!" stays one phrase.
    choose(exportFile(kHeader + u"\r\n"_s + u"A1,\"Hello, welcome!\",Greetings\r\n"_s + u"A2,Thanks,Greetings\r\n"_s
                      + u"q1,\"亲,在的\",另一组\r\n"_s));
    runImport();
    EXPECT_EQ(status(), u"客观,小女子已经成功导入3条快捷短语。"_s);
    // The example's two categories plus the imported one, appended at index 2.
    ASSERT_EQ(categories().count(), 3);
    const Category added = categories().categories().at(2);
    EXPECT_EQ(added.name, u"旺旺短语导入"_s);
    // The description is the fixed test clock's date-time text.
    EXPECT_EQ(added.description, kavro::web::Clock::dateTimeText());
    EXPECT_EQ(storedCategories(), categories().categories());
    EXPECT_EQ(storedPhrases(added.MsgMd5),
              (QList<Phrase>{{u"Hello, welcome!"_s, u"A1"_s, 0}, {u"Thanks"_s, u"A2"_s, 0}, {u"亲,在的"_s, u"q1"_s, 0}}));
    // Not the only category: the current one stays.
    EXPECT_EQ(form->ClassName, u"1001"_s);
    // The list still shows the 售后 phrases, so the first category is still current.
    EXPECT_EQ(phrases().phrases(), kAfterSalesPhrases);
    // After a successful import the box goes back to the grey prompt and the panel stays open for
    // another import.
    EXPECT_EQ(panel->fileBox()->text(), u"选择导入文件"_s);
    EXPECT_EQ(panel->fileBox()->palette().color(QPalette::Text), QColor(128, 128, 128));
    EXPECT_TRUE(panel->isVisible());
}

// The status line shows that the header passed while the import runs on inside the
// button press: what the line paints, in order.
TEST_F(ImportTest, StatusLineShowsTheHeaderPassedBeforeTheCount)
{
    openPanel();
    choose(exportFile(kHeader + u"\r\nA1,你好,G\r\n"_s));
    // Records the status line's text at each paint, skipping repeats. This shows what was actually
    // painted during the click, not only the final text.
    struct PaintLog : QObject {
        QLabel *line = nullptr;
        QStringList painted;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (watched == line && event->type() == QEvent::Paint
                && (painted.isEmpty() || painted.last() != line->text()))
                painted.append(line->text());
            // Returning false lets every paint reach the label.
            return false;
        }
    } log;
    log.line = panel->statusLine();
    log.line->installEventFilter(&log);
    runImport();
    log.line->removeEventFilter(&log);
    ASSERT_FALSE(log.painted.isEmpty());
    // Paints before the header message are dropped. From that message on, exactly these two texts
    // must be painted, in this order.
    const QStringList shown = log.painted.mid(log.painted.indexOf(u"文件头通过,导入中。"_s));
    EXPECT_EQ(shown, (QStringList{u"文件头通过,导入中。"_s, u"客观,小女子已经成功导入1条快捷短语。"_s}))
        << log.painted.join(u" | ").toStdString();
}

// An import adds a category like any other: a selection other than the first stays.
TEST_F(ImportTest, KeepsASelectionOtherThanTheFirst)
{
    writeExample();
    openPanel();
    // Row 1 is 问候, id 2002, which becomes the current category.
    categories().select(1);
    ASSERT_EQ(form->ClassName, u"2002"_s);
    choose(exportFile(kHeader + u"\r\nA1,你好,G\r\n"_s));
    runImport();
    ASSERT_EQ(categories().count(), 3);
    EXPECT_EQ(categories().selectedIndex(), 1);
    EXPECT_EQ(form->ClassName, u"2002"_s);
    EXPECT_EQ(phrases().phrases(), kGreetingPhrases);
    // Only row 1 may show as selected, not the newly added row.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(categories().row(i)->Selected(), i == 1) << i;
}

TEST_F(ImportTest, IntoAnEmptyLibraryTheImportBecomesCurrent)
{
    openPanel();
    choose(exportFile(kHeader + u"\r\nA1,你好,G\r\n"_s));
    runImport();
    ASSERT_EQ(categories().count(), 1);
    EXPECT_EQ(categories().selectedIndex(), 0);
    // ClassName holds the current category's id as decimal text.
    EXPECT_EQ(form->ClassName, QString::number(categories().categories().at(0).MsgMd5));
    ASSERT_EQ(phrases().count(), 1);
    EXPECT_EQ(phrases().phrases().at(0).text, u"你好"_s);
}

TEST_F(ImportTest, TwoImportsMakeTwoCategories)
{
    openPanel();
    const QString path = exportFile(kHeader + u"\r\nA1,一,G\r\n"_s);
    choose(path);
    runImport();
    choose(path);
    runImport();
    ASSERT_EQ(categories().count(), 2);
    EXPECT_EQ(categories().row(1)->Caption(), u"旺旺短语导入"_s);
    // Each import draws a fresh id, even from the same file.
    EXPECT_NE(categories().categories().at(0).MsgMd5, categories().categories().at(1).MsgMd5);
    EXPECT_EQ(storedPhrases(categories().categories().at(1).MsgMd5).size(), 1);
}

TEST_F(ImportTest, HeaderOnlyGivesAnEmptyCategory)
{
    openPanel();
    // The header alone with no line break still imports, giving a category with zero phrases.
    choose(exportFile(kHeader));
    runImport();
    EXPECT_EQ(status(), u"客观,小女子已经成功导入0条快捷短语。"_s);
    ASSERT_EQ(categories().count(), 1);
    EXPECT_EQ(phrases().count(), 0);
}

struct Refusal {
    const char *what;
    int file; // 0: none chosen, 1: missing, 2: bad header, 3: box emptied by the focus
    const char16_t *status;
};

void PrintTo(const Refusal &r, std::ostream *os)
{
    *os << r.what;
}

class ImportRefusalTest : public ImportTest, public testing::WithParamInterface<Refusal> {};

TEST_P(ImportRefusalTest, ShowsTheStatusAndWritesNothing)
{
    // The phrase file's bytes are read before the import, so the test can show that a refused
    // import leaves them unchanged.
    writeExample();
    openPanel();
    QFile before(msgFile());
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();
    switch (GetParam().file) {
    case 1:
        choose(QDir(dir.path()).filePath(u"gone.csv"_s));
        break;
    case 2:
        choose(exportFile(kHeader + u" \r\nA1,x,G\r\n"_s));
        break;
    case 3:
        // Focusing the box clears the prompt text, so case 3 imports with an empty box.
        panel->fileBox()->setFocus();
        ASSERT_TRUE(panel->fileBox()->text().isEmpty());
        break;
    default:
        break;
    }
    runImport();
    EXPECT_EQ(status(), QString::fromUtf16(GetParam().status)) << GetParam().what;
    // No category is added on refusal.
    EXPECT_EQ(categories().count(), 2);
    QFile after(msgFile());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImportRefusalTest, testing::Values(
    Refusal{"no file chosen", 0, u"请先选择导入的文件"},
    Refusal{"missing file", 1, u"文件不存在,重新选择。"},
    Refusal{"header with a trailing blank", 2, u"文件头不符合,请重新选择文件。"},
    // Only the prompt itself means no file was chosen: an emptied box names no file.
    Refusal{"box emptied by the focus", 3, u"文件不存在,重新选择。"}));

TEST_F(ImportTest, TypedPathIsImportedAndTheBoxKeepsAFailedPath)
{
    openPanel();
    const QString path = exportFile(kHeader + u"\r\nA1,一,G\r\n"_s);
    QLineEdit *box = panel->fileBox();
    box->setFocus();
    // Focus clears the prompt, so typing starts from an empty box.
    EXPECT_TRUE(box->text().isEmpty());
    type(box, path + u"x"_s);
    runImport();
    EXPECT_EQ(status(), u"文件不存在,重新选择。"_s);
    EXPECT_EQ(box->text(), path + u"x"_s);
    // Backspace removes the trailing x, leaving the real path that the failed import kept in the
    // box.
    QTest::keyClick(box, Qt::Key_Backspace);
    runImport();
    EXPECT_EQ(status(), u"客观,小女子已经成功导入1条快捷短语。"_s);
    // Closing keeps the box as it is; leaving it empty brings the prompt.
    box->setFocus();
    box->clear();
    // Moving focus to the search box while the box is empty brings the prompt back.
    phrases().searchBox()->setFocus();
    EXPECT_EQ(box->text(), u"选择导入文件"_s);
}

} // namespace
