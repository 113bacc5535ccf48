#pragma once
// The phrase editor inside the phrase panel: the phrase text, a short description and
// the description's colour, with an emoticon grid, a palette and rotating tips. OK
// stores the phrase through the phrase list, which writes the phrase file.
#include "phrases/phrase_records.h"

#include <QColor>
#include <QTimer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace kavro::controls {
class SkinButton;
}

namespace kavro::phrases {

class EmoticonPopup;
class PalettePopup;
class UserControl1;

class PhraseEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 537;
    static constexpr int kTop = 348;

    // The editor and its pop-ups are children of panel; phrases is the list it stores into.
    PhraseEditor(QWidget *panel, UserControl1 *phrases);

    // Editing an existing phrase (true) or writing a new one.
    bool ChangeValue = false;
    // The row being edited.
    int Changeindex = 0;
    // The description colour chosen, as a Windows colour value; black after a reset.
    qint32 MsgtagColor = 0;

    bool isOpen() const { return m_open; }
    // Opens for a new phrase: the boxes keep what they held (a cancelled draft).
    void openAdd();
    // Opens on the phrase of row index.
    void openEdit(int index, const Phrase &phrase);
    // Lays the editor out in the panel's current size.
    void place();

    void ok();
    void cancel();
    // One tick of the tip timer.
    void tipTick();

    QLineEdit *descriptionBox() const { return m_description; }
    QPlainTextEdit *contentBox() const { return m_content; }
    QToolButton *emoticonButton() const { return m_emoticonButton; }
    QToolButton *colourButton() const { return m_colourButton; }
    QToolButton *closeButton() const { return m_closeButton; }
    controls::SkinButton *okButton() const { return m_okButton; }
    controls::SkinButton *cancelButton() const { return m_cancelButton; }
    EmoticonPopup *emoticonPopup() const { return m_emoticons; }
    PalettePopup *palettePopup() const { return m_palette; }
    QLabel *tipLine() const { return m_tipLine; }
    int tipNumber() const { return m_tipNumber; }
    QTimer &tipTimer() { return m_tipTimer; }

    bool contentShowsPrompt() const;
    bool descriptionShowsPrompt() const;

signals:
    // The editor was closed (OK, Cancel or its close button): the overlay goes too.
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void close();
    void resetBoxes();
    void showContentPrompt();
    void showDescriptionPrompt();
    void setContentColour(const QColor &colour);
    void setDescriptionColour(const QColor &colour);
    void openEmoticons();
    void openPalette();
    void closePopups();
    void insertEmoticon(const QString &code);
    void chooseColour(const QColor &colour);
    void layoutChildren();

    QWidget *m_panel;
    UserControl1 *m_phrases;
    bool m_open = false;
    QToolButton *m_emoticonButton;
    QLineEdit *m_description;
    QToolButton *m_colourButton;
    QLabel *m_tipLine;
    QToolButton *m_closeButton;
    QPlainTextEdit *m_content;
    controls::SkinButton *m_okButton;
    controls::SkinButton *m_cancelButton;
    EmoticonPopup *m_emoticons;
    PalettePopup *m_palette;
    QTimer m_tipTimer;
    int m_tipNumber = 1;
};

} // namespace kavro::phrases
