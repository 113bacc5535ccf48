/*
 * Adds a phrase to UserControl1 or edits one, using a description line coloured by the phrase's
 * TagColor, a content box, emoticon and palette pop-ups, and a rotating tip line. Both boxes show
 * grey prompts while empty. The event filter clears a prompt when its box takes focus and restores
 * it when the box is left empty. ok stores the content with CR LF line breaks through Change or
 * add, each followed by SaveList; ChangeValue chooses between the two and Changeindex names the
 * edited phrase. The pop-ups are children of the panel, and layoutChildren places them above the
 * editor.
 */
#include "phrases/phrase_editor.h"

#include "controls/message_box.h"
#include "controls/skin_button.h"
#include "phrases/editor_tips.h"
#include "phrases/emoticon_popup.h"
#include "phrases/palette_popup.h"
#include "phrases/panel_texts.h"
#include "phrases/pictures.h"
#include "phrases/user_control1.h"
#include "phrases/panel_colors.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QToolButton>

namespace kavro::phrases {

namespace {

constexpr int kTopBarHeight = 32;
constexpr int kBottomBarHeight = 38;
constexpr int kMargin = 8;
// Below this the boxes would not show; the editor then reaches past the panel's bottom.
constexpr int kMinHeight = kTopBarHeight + kBottomBarHeight + 40;

QToolButton *pictureButton(QWidget *parent, Icon which, const char *name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1StringView(name));
    button->setAutoRaise(true);
    // With no focus, a click on a tool button leaves the focused box focused, so its FocusOut
    // handling does not run.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(icon(which));
    button->setIconSize(QSize(18, 18));
    button->setFixedSize(26, 26);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

controls::SkinButton *barButton(QWidget *parent, const QString &caption, const QColor &face, const QColor &hover,
                                const QColor &text)
{
    auto *button = new controls::SkinButton(caption, parent);
    button->setFaceColor(face, hover);
    button->setCaptionColor(text);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(74, 26);
    return button;
}

// Line breaks are CR LF in the phrase file and in the chat; the box uses LF.
QString toStored(QString text)
{
    // Example: "a\nb" is stored as "a\r\nb", and toBox turns it back.
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

QString toBox(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

PhraseEditor::PhraseEditor(QWidget *panel, UserControl1 *phrases)
    : QWidget(panel),
      m_panel(panel),
      m_phrases(phrases),
      m_emoticonButton(pictureButton(this, Icon::Emoticon, "emoticonButton")),
      m_description(new QLineEdit(this)),
      m_colourButton(pictureButton(this, Icon::Colour, "colourButton")),
      m_tipLine(new QLabel(this)),
      m_closeButton(pictureButton(this, Icon::Close, "closeButton")),
      m_content(new QPlainTextEdit(this)),
      m_okButton(barButton(this, kOkCaption, QColor(255, 128, 0), QColor(255, 150, 40), Qt::white)),
      m_cancelButton(barButton(this, kCancelCaption, QColor(235, 235, 235), QColor(220, 220, 220), QColor(60, 60, 60))),
      m_emoticons(new EmoticonPopup(panel)),
      m_palette(new PalettePopup(panel))
{
    setObjectName(QStringLiteral("PhraseEditor"));
    setAutoFillBackground(false);
    m_description->setObjectName(QStringLiteral("descriptionBox"));
    m_content->setObjectName(QStringLiteral("contentBox"));
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_tipLine->setObjectName(QStringLiteral("tipLine"));
    m_content->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_content->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_content->setTabChangesFocus(true);
    QPalette tipPalette = m_tipLine->palette();
    tipPalette.setColor(QPalette::WindowText, QColor(255, 128, 0));
    m_tipLine->setPalette(tipPalette);
    // The tip line starts on the first tip; tipTick then steps through the tips by number.
    const EditorTip tip = firstTip();
    m_tipNumber = tip.number;
    m_tipLine->setText(tip.text);

    m_content->installEventFilter(this);
    m_description->installEventFilter(this);
    connect(m_emoticonButton, &QToolButton::clicked, this, &PhraseEditor::openEmoticons);
    connect(m_colourButton, &QToolButton::clicked, this, &PhraseEditor::openPalette);
    connect(m_closeButton, &QToolButton::clicked, this, &PhraseEditor::cancel);
    connect(m_okButton, &controls::SkinButton::clicked, this, &PhraseEditor::ok);
    connect(m_cancelButton, &controls::SkinButton::clicked, this, &PhraseEditor::cancel);
    connect(m_emoticons, &EmoticonPopup::codeChosen, this, &PhraseEditor::insertEmoticon);
    connect(m_palette, &PalettePopup::colourChosen, this, &PhraseEditor::chooseColour);
    m_tipTimer.setInterval(kTipIntervalMs);
    connect(&m_tipTimer, &QTimer::timeout, this, &PhraseEditor::tipTick);

    // The editor is built hidden, with both prompts showing and the tag colour at 0.
    resetBoxes();
    hide();
}

bool PhraseEditor::contentShowsPrompt() const
{
    // Only the leading characters are compared, so content that begins with the prompt text counts
    // as the prompt.
    return m_content->toPlainText().left(kContentPrompt.size()) == kContentPrompt;
}

bool PhraseEditor::descriptionShowsPrompt() const
{
    return m_description->text() == kDescriptionPrompt;
}

void PhraseEditor::setContentColour(const QColor &colour)
{
    QPalette p = m_content->palette();
    p.setColor(QPalette::Text, colour);
    m_content->setPalette(p);
}

void PhraseEditor::setDescriptionColour(const QColor &colour)
{
    QPalette p = m_description->palette();
    p.setColor(QPalette::Text, colour);
    m_description->setPalette(p);
}

void PhraseEditor::showContentPrompt()
{
    setContentColour(QColor(kPromptColor));
    m_content->setPlainText(kContentPrompt);
}

void PhraseEditor::showDescriptionPrompt()
{
    setDescriptionColour(QColor(kPromptColor));
    m_description->setText(kDescriptionPrompt);
}

void PhraseEditor::resetBoxes()
{
    showContentPrompt();
    showDescriptionPrompt();
    MsgtagColor = 0;
}

// The boxes are not reset here, so a new-phrase draft left by cancel comes back.
void PhraseEditor::openAdd()
{
    m_open = true;
    place();
    show();
    raise();
    m_tipTimer.start();
}

void PhraseEditor::openEdit(int index, const Phrase &phrase)
{
    if (phrase.description.isEmpty()) {
        showDescriptionPrompt();
    } else {
        // A real description shows in the phrase's tag colour; an empty one gets the grey prompt.
        setDescriptionColour(colorFromTagColor(phrase.TagColor));
        m_description->setText(phrase.description);
    }
    setContentColour(Qt::black);
    m_content->setPlainText(toBox(phrase.text));
    // Changeindex and ChangeValue make ok replace this phrase instead of adding one. MsgtagColor
    // keeps the phrase's colour unless the palette changes it.
    Changeindex = index;
    ChangeValue = true;
    MsgtagColor = phrase.TagColor;
    m_open = true;
    place();
    show();
    raise();
    m_tipTimer.start();
}

void PhraseEditor::place()
{
    // Fills the panel from kTop down, but is never less than 110 pixels high (32 + 38 + 40).
    const int height = qMax(m_panel->height() - kTop, kMinHeight);
    setGeometry(0, kTop, kWidth, height);
    layoutChildren();
}

void PhraseEditor::layoutChildren()
{
    const int w = width();
    m_emoticonButton->move(kMargin, 3);
    m_description->setGeometry(kMargin + 30, 5, 130, 22);
    m_colourButton->move(kMargin + 164, 3);
    m_closeButton->move(w - kMargin - m_closeButton->width(), 3);
    // The tip line runs from x 204 to 4 pixels before the close button.
    m_tipLine->setGeometry(kMargin + 196, 5, m_closeButton->x() - (kMargin + 196) - 4, 22);
    const int bottomTop = height() - kBottomBarHeight;
    // The content box fills the space between the bars. For an editor 300 high, bottomTop is 262
    // and the box is 230 pixels high; the buttons sit at y 268, with OK 8 pixels left of Cancel.
    m_content->setGeometry(kMargin, kTopBarHeight, w - 2 * kMargin, qMax(0, bottomTop - kTopBarHeight));
    m_cancelButton->move(w - kMargin - m_cancelButton->width(), bottomTop + 6);
    m_okButton->move(m_cancelButton->x() - 8 - m_okButton->width(), bottomTop + 6);
    // The pop-ups open above the editor, over their buttons.
    m_emoticons->move(x() + m_emoticonButton->x(), qMax(0, y() - m_emoticons->height() - 2));
    // y() is in panel coordinates, which the pop-ups share, and is clamped at 0 so a pop-up's top
    // stays inside the panel.
    m_palette->move(x() + m_colourButton->x(), qMax(0, y() - m_palette->height() - 2));
}

void PhraseEditor::ok()
{
    // Empty content, or content still showing the prompt, is refused with an error box and the
    // editor stays open.
    if (m_content->toPlainText().isEmpty() || contentShowsPrompt()) {
        controls::MessageBox::show(this, QMessageBox::Critical, kEmptyContentTitle, kEmptyContentText);
        return;
    }
    const QString text = toStored(m_content->toPlainText());
    // A description still showing the prompt is stored empty.
    const QString description = descriptionShowsPrompt() ? QString() : m_description->text();
    if (ChangeValue) {
        m_phrases->Change(Changeindex, text, description, MsgtagColor);
        m_phrases->SaveList();
        ChangeValue = false;
    } else {
        m_phrases->add(text, description, MsgtagColor);
        m_phrases->SaveList();
    }
    // The editor is hidden and closed is emitted before the boxes are emptied for the next new
    // phrase.
    close();
    resetBoxes();
}

void PhraseEditor::cancel()
{
    close();
    // A new phrase's draft waits for the next "新建短语"; an edit is dropped.
    if (ChangeValue) {
        resetBoxes();
        ChangeValue = false;
    }
}

void PhraseEditor::close()
{
    // With m_open false, the tip timer stops at its next tick, after showing one more tip.
    m_open = false;
    closePopups();
    hide();
    emit closed();
}

void PhraseEditor::tipTick()
{
    const EditorTip tip = nextTip(m_tipNumber);
    m_tipNumber = tip.number;
    m_tipLine->setText(tip.text);
    if (!m_open)
        m_tipTimer.stop();
}

void PhraseEditor::openEmoticons()
{
    m_palette->hide();
    // Laid out first, so the pop-up follows the editor's current place.
    layoutChildren();
    m_emoticons->show();
    m_emoticons->raise();
    // The prompt is cleared so the emoticon code is not inserted after it.
    if (contentShowsPrompt()) {
        m_content->clear();
        setContentColour(Qt::black);
    }
}

void PhraseEditor::openPalette()
{
    m_emoticons->hide();
    layoutChildren();
    m_palette->show();
    m_palette->raise();
}

void PhraseEditor::closePopups()
{
    m_emoticons->hide();
    m_palette->hide();
}

void PhraseEditor::insertEmoticon(const QString &code)
{
    QTextCursor cursor = m_content->textCursor();
    cursor.insertText(code);
    // The code is inserted at the caret, replacing any selection, and the caret moves past it.
    m_content->setTextCursor(cursor);
    m_emoticons->hide();
    m_content->setFocus(Qt::OtherFocusReason);
}

void PhraseEditor::chooseColour(const QColor &colour)
{
    // Red goes in the low byte, so pure red (255, 0, 0) gives 255.
    MsgtagColor = tagColorFromColor(colour);
    // While the prompt shows, the colour waits in MsgtagColor and is applied when the box takes
    // focus.
    if (!descriptionShowsPrompt())
        setDescriptionColour(colour);
    m_palette->hide();
}

bool PhraseEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content) {
        if (event->type() == QEvent::FocusIn) {
            closePopups();
            if (contentShowsPrompt()) {
                m_content->clear();
                setContentColour(Qt::black);
            }
        } else if (event->type() == QEvent::FocusOut) {
            // An empty content box shows the prompt again, unless the emoticon pop-up is open,
            // since its code is about to go into the box.
            if (m_content->toPlainText().isEmpty() && m_emoticons->isHidden())
                showContentPrompt();
        }
    } else if (watched == m_description) {
        if (event->type() == QEvent::FocusIn) {
            closePopups();
            if (descriptionShowsPrompt()) {
                m_description->clear();
                setDescriptionColour(colorFromTagColor(MsgtagColor));
            }
        } else if (event->type() == QEvent::FocusOut) {
            if (m_description->text().isEmpty())
                showDescriptionPrompt();
        }
    }
    // The base filter passes the events on, so the boxes still handle them.
    return QWidget::eventFilter(watched, event);
}

void PhraseEditor::mousePressEvent(QMouseEvent *event)
{
    // A click on the editor itself closes only the emoticon pop-up; the palette stays open.
    m_emoticons->hide();
    QWidget::mousePressEvent(event);
}

void PhraseEditor::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.fillRect(QRect(0, 0, width(), kTopBarHeight), QColor(246, 246, 246));
    p.setPen(QColor(200, 200, 200));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // The line at y 31 separates the grey top bar from the content.
    p.drawLine(0, kTopBarHeight - 1, width() - 1, kTopBarHeight - 1);
}

void PhraseEditor::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

} // namespace kavro::phrases
