/*
 * Builds the phrase panel and wires its parts together. Choosing a category in Listmark2 reloads
 * the phrase list from the phrase file. Phrase rows put text into the chat input box or open the
 * editor. The four buttons open the backup, import or editor panels, or add a category. Panels
 * appear over a translucent overlay that each panel's closed signal hides. Start sets the phrase
 * file path that the lists and panels share, dismisses open panels and reloads the categories. The
 * layout is recomputed from the panel size on each resize.
 */
#include "phrases/form1.h"

#include "bridge/input_box.h"
#include "controls/message_box.h"
#include "controls/skin_button.h"
#include "controls/tooltip_multiline.h"
#include "controls/translucent_overlay.h"
#include "phrases/backup_panel.h"
#include "phrases/category_id.h"
#include "phrases/import_panel.h"
#include "phrases/listmark2.h"
#include "phrases/panel_texts.h"
#include "phrases/phrase_editor.h"
#include "phrases/phrase_library.h"
#include "phrases/user_control1.h"

#include <QDir>
#include <QEvent>
#include <QPainter>

namespace kavro::phrases {

namespace {

// The button takes no focus, so clicking it leaves the keyboard focus where it was.
controls::SkinButton *panelButton(QWidget *parent, const QString &caption, const char *name)
{
    auto *button = new controls::SkinButton(caption, parent);
    button->setObjectName(QLatin1StringView(name));
    button->setFaceColor(QColor(238, 242, 245), QColor(255, 237, 196));
    button->setCaptionColor(QColor(36, 86, 114));
    button->setHoverColor(QColor(255, 128, 0));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// All tips share one width, show delay and keeping time.
controls::MultiLineToolTip *tip(QWidget *target, const QString &text)
{
    auto *t = new controls::MultiLineToolTip(target, kToolTipWidth, kToolTipDelayMs, kToolTipKeepMs);
    t->setText(text);
    return t;
}

} // namespace

// The initialisers use earlier members: each tip uses its button, the editor uses the phrase list
// and the import panel uses the category list. This relies on the header declaring those members
// first, because members are built in declaration order.
Form1::Form1(QWidget *parent)
    : QWidget(parent),
      m_categories(new Listmark2(this)),
      m_phrases(new UserControl1(this)),
      m_syncButton(panelButton(this, kSyncCaption, "syncButton")),
      m_importButton(panelButton(this, kImportCaption, "importButton")),
      m_newCategoryButton(panelButton(this, kNewCategoryCaption, "newCategoryButton")),
      m_newPhraseButton(panelButton(this, kNewPhraseCaption, "newPhraseButton")),
      m_syncTip(tip(m_syncButton, kSyncTip)),
      m_importTip(tip(m_importButton, kImportTip)),
      m_newCategoryTip(tip(m_newCategoryButton, kNewCategoryTip)),
      m_newPhraseTip(tip(m_newPhraseButton, kNewPhraseTip)),
      m_overlay(new controls::TranslucentOverlay(this, Qt::black, 75)),
      m_editor(new PhraseEditor(this, m_phrases)),
      m_import(new ImportPanel(this, m_categories)),
      m_backup(new BackupPanel(this))
{
    setObjectName(QStringLiteral("Form1"));
    connect(m_categories, &Listmark2::currentChanged, this, &Form1::setCurrentCategory);
    connect(m_phrases, &UserControl1::sendRequested, this, &Form1::putPhrase);
    connect(m_phrases, &UserControl1::editRequested, this, &Form1::editPhrase);
    connect(m_syncButton, &controls::SkinButton::clicked, this, &Form1::openBackupPanel);
    connect(m_importButton, &controls::SkinButton::clicked, this, &Form1::openImportPanel);
    connect(m_newCategoryButton, &controls::SkinButton::clicked, this, &Form1::newCategory);
    connect(m_newPhraseButton, &controls::SkinButton::clicked, this, &Form1::newPhrase);
    connect(m_editor, &PhraseEditor::closed, this, &Form1::hideOverlay);
    connect(m_import, &ImportPanel::closed, this, &Form1::hideOverlay);
    connect(m_backup, &BackupPanel::closed, this, &Form1::hideOverlay);
    // A restore replaced the file: the lists start afresh from what it brought.
    connect(m_backup, &BackupPanel::restored, this, [this](const QList<Category> &restored) {
        m_categories->Clear();
        // The phrase list is emptied before the restored categories are added, so it never shows a
        // category from the replaced file.
        setCurrentCategory({});
        m_categories->addAll(restored);
    });
    // The filter lets eventFilter reword the new-phrase tip each time the pointer enters that
    // button.
    m_newPhraseButton->installEventFilter(this);
    // 8085 × 9660 twips at 15 twips per pixel gives 539 × 644 pixels.
    resize(8085 / 15, 9660 / 15);
}

void Form1::Start(const QString &programFolder, const QString &userName)
{
    m_programFolder = programFolder;
    UserName = userName;
    // The phrase file is derived from the account folder programFolder/userName.
    m_msgFile = msgFilePath(QDir(programFolder).filePath(userName));
    m_categories->setMsgFile(m_msgFile);
    m_import->setProgramFolder(programFolder);
    m_backup->setAccount(userName, m_msgFile);
    // Any panel still open belongs to the previous account, so it is cancelled or hidden together
    // with the overlay before the lists reload.
    if (m_editor->isOpen())
        m_editor->cancel();
    if (m_import->isVisible()) {
        m_import->hide();
        hideOverlay();
    }
    if (m_backup->isVisible()) {
        m_backup->hide();
        hideOverlay();
    }
    LoadUserMsgList();
}

void Form1::LoadUserMsgList()
{
    m_categories->Clear();
    setCurrentCategory({});
    // Qualified call to the free function that reads the file; an unqualified name here would
    // resolve to this member and recurse.
    m_categories->addAll(phrases::LoadUserMsgList(m_msgFile));
}

void Form1::setCurrentCategory(const QString &className)
{
    ClassName = className;
    // All phrases are handed over in one call, after the phrase list has learnt the file and
    // category they belong to.
    m_phrases->setCategory(m_msgFile, className);
    // All rows at once: one layout for the category, however many phrases it holds.
    m_phrases->setPhrases(loadPhraseList(m_msgFile, className));
}

void Form1::putPhrase(const QString &text)
{
    bridge::PutInputText(m_inputBox, text);
}

void Form1::newCategory()
{
    // The id must be unused by the listed categories and by the file's phrase sections; the list
    // is then saved at once, so the file holds the new category.
    const qint32 id = newCategoryId(m_categories->categories(), m_msgFile);
    m_categories->add(kNewCategoryName, kNewCategoryDescription, id);
    m_categories->SaveList();
}

void Form1::newPhrase()
{
    // ClassName is empty whenever no category is current, for example after Start on an account
    // with no categories.
    if (ClassName.isEmpty()) {
        controls::MessageBox::show(this, QMessageBox::Critical, kNoCategoryTitle, kNoCategoryText);
        return;
    }
    showOverlay();
    m_editor->openAdd();
}

void Form1::editPhrase(int index)
{
    // An index outside the current rows is ignored, so at() is never called past the end.
    if (index < 0 || index >= m_phrases->count())
        return;
    showOverlay();
    m_editor->openEdit(index, m_phrases->phrases().at(index));
}

void Form1::openImportPanel()
{
    showOverlay();
    m_import->open();
}

void Form1::openBackupPanel()
{
    // The overlay is raised first; the panel then raises itself in open(), which keeps it above
    // the overlay.
    showOverlay();
    m_backup->open();
}

void Form1::showOverlay()
{
    // Raised each time, so the overlay also covers widgets created after it.
    m_overlay->show();
    m_overlay->raise();
}

void Form1::hideOverlay()
{
    m_overlay->hide();
}

controls::MultiLineToolTip *Form1::toolTipOf(const QWidget *button) const
{
    if (button == m_syncButton)
        return m_syncTip;
    if (button == m_importButton)
        return m_importTip;
    if (button == m_newCategoryButton)
        return m_newCategoryTip;
    if (button == m_newPhraseButton)
        return m_newPhraseTip;
    // Any widget other than the four buttons has no tip here.
    return nullptr;
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    // The tip says whether a phrase can be made now.
    if (watched == m_newPhraseButton && event->type() == QEvent::Enter)
        m_newPhraseTip->setText(ClassName.isEmpty() ? kNewPhraseNoCategoryTip : kNewPhraseTip);
    // The base class returns false, so the Enter event still reaches the button.
    return QWidget::eventFilter(watched, event);
}

void Form1::layoutPanel()
{
    // The button band sits below both lists. A panel shorter than the band gives lists 0 pixels
    // high instead of a negative height.
    const int listHeight = qMax(0, height() - kButtonBandHeight);
    m_categories->setGeometry(0, 0, Listmark2::kWidth, listHeight);
    // The workbench's panel is a few pixels narrower than both lists: the phrase list
    // gives them up rather than lose the right end of its rows' tool bars.
    const int phraseLeft = Listmark2::kWidth + 1;
    m_phrases->setGeometry(phraseLeft, 0, qBound(0, width() - phraseLeft, UserControl1::kWidth), listHeight);
    const int y = listHeight + kButtonGap;
    // Example: a band of 28 and a gap of 3 give buttons 28 - 3 - 3 = 22 pixels high, starting 3
    // pixels below the lists.
    const int buttonHeight = kButtonBandHeight - kButtonGap - 3;
    m_syncButton->setGeometry(4, y, 56, buttonHeight);
    m_importButton->setGeometry(64, y, 56, buttonHeight);
    // The right-hand buttons line up with the phrase list's right edge, not the panel's, so they
    // stay over the list when its width is capped.
    const int right = m_phrases->geometry().right() + 1;
    // New phrase goes 4 pixels in from that edge; new category goes 4 pixels to its left. Each is
    // 76 pixels wide.
    m_newPhraseButton->setGeometry(right - 4 - 76, y, 76, buttonHeight);
    m_newCategoryButton->setGeometry(m_newPhraseButton->x() - 4 - 76, y, 76, buttonHeight);
    // An open editor is told to place itself again after the lists have moved.
    if (m_editor->isOpen())
        m_editor->place();
}

void Form1::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // Computed the same way as in layoutPanel, so the lines fall on the category list's right edge
    // and on the top of the button band.
    const int listHeight = qMax(0, height() - kButtonBandHeight);
    p.setPen(QColor(221, 221, 221));
    p.drawLine(Listmark2::kWidth, 0, Listmark2::kWidth, listHeight);
    p.drawLine(0, listHeight, width() - 1, listHeight);
}

void Form1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPanel();
}

} // namespace kavro::phrases
