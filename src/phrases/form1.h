#pragma once
// The phrase panel: the account's categories on the left, the phrases of the current
// category on the right, and the buttons that open the backup, import and editor
// panels. Every change goes to the phrase file at once.
#include "platform/types.h"

#include <QString>
#include <QWidget>

namespace kavro::controls {
class MultiLineToolTip;
class SkinButton;
class TranslucentOverlay;
}

namespace kavro::phrases {

class BackupPanel;
class ImportPanel;
class Listmark2;
class PhraseEditor;
class UserControl1;

class Form1 : public QWidget {
    Q_OBJECT
public:
    // The lists leave this much of the panel's height to the buttons.
    static constexpr int kButtonBandHeight = 420 / 15;
    static constexpr int kButtonGap = 45 / 15;

    explicit Form1(QWidget *parent = nullptr);

    // The account folder's name (":" written as "=").
    QString UserName;
    // The current category's id as decimal text; empty when there is none.
    QString ClassName;

    // Works on the account folder userName of programFolder and loads its lists afresh.
    void Start(const QString &programFolder, const QString &userName);
    // Reads the categories anew; the first becomes current and its phrases are shown.
    void LoadUserMsgList();
    QString msgFile() const { return m_msgFile; }

    // The chat window's input box that phrases are put into.
    void setInputBox(platform::Hwnd inputBox) { m_inputBox = inputBox; }
    platform::Hwnd inputBox() const { return m_inputBox; }
    // Replaces the input box's content with the phrase (never sends it).
    void putPhrase(const QString &text);

    // The buttons under the lists.
    void newCategory();
    void newPhrase();
    void openImportPanel();
    void openBackupPanel();
    // The edit button of a phrase row.
    void editPhrase(int index);

    Listmark2 *categoryList() const { return m_categories; }
    UserControl1 *phraseList() const { return m_phrases; }
    PhraseEditor *editor() const { return m_editor; }
    ImportPanel *importPanel() const { return m_import; }
    BackupPanel *backupPanel() const { return m_backup; }
    controls::TranslucentOverlay *overlay() const { return m_overlay; }
    controls::SkinButton *syncButton() const { return m_syncButton; }
    controls::SkinButton *importButton() const { return m_importButton; }
    controls::SkinButton *newCategoryButton() const { return m_newCategoryButton; }
    controls::SkinButton *newPhraseButton() const { return m_newPhraseButton; }
    controls::MultiLineToolTip *toolTipOf(const QWidget *button) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setCurrentCategory(const QString &className);
    void showOverlay();
    void hideOverlay();
    void layoutPanel();

    QString m_programFolder;
    QString m_msgFile;
    platform::Hwnd m_inputBox = 0;
    Listmark2 *m_categories;
    UserControl1 *m_phrases;
    controls::SkinButton *m_syncButton;
    controls::SkinButton *m_importButton;
    controls::SkinButton *m_newCategoryButton;
    controls::SkinButton *m_newPhraseButton;
    controls::MultiLineToolTip *m_syncTip;
    controls::MultiLineToolTip *m_importTip;
    controls::MultiLineToolTip *m_newCategoryTip;
    controls::MultiLineToolTip *m_newPhraseTip;
    controls::TranslucentOverlay *m_overlay;
    PhraseEditor *m_editor;
    ImportPanel *m_import;
    BackupPanel *m_backup;
};

} // namespace kavro::phrases
