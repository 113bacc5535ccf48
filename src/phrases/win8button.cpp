/*
 * A fixed-height row of the phrase list that paints the phrase's tag caption in its tag colour and
 * then the phrase text, with four square tool buttons at the right end. The list reuses one widget
 * for different phrases: showPhrase gives it an index and values, and standBy releases and hides
 * it. Pointing at the row sets the hover state, shows the tool bar and starts a timer. Hover ends
 * only when that timer finds the cursor outside the row. Clicks on the row or its buttons emit
 * signals carrying ListIndex as it stands at click time.
 */
#include "phrases/win8button.h"

#include "controls/tooltip_multiline.h"
#include "phrases/panel_texts.h"
#include "phrases/phrase_row_text.h"
#include "phrases/pictures.h"
#include "phrases/row_tools.h"
#include "phrases/panel_colors.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace kavro::phrases {

namespace {

// Buttons are square. With kHeight = 450 / 15 = 30, placeButtons centres them at y = (30 - 22) / 2
// = 4.
constexpr int kButtonSize = 22;

} // namespace

win8button::win8button(QWidget *parent)
    : QWidget(parent),
      SelectColor(QColor(kRowSelectedColor)),
      m_delete(rowToolButton(this, Icon::Delete, kButtonSize, QStringLiteral("deleteButton"))),
      m_confirm(rowToolButton(this, Icon::Confirm, kButtonSize, QStringLiteral("confirmButton"))),
      m_edit(rowToolButton(this, Icon::Edit, kButtonSize, QStringLiteral("editButton"))),
      m_send(rowToolButton(this, Icon::Send, kButtonSize, QStringLiteral("sendButton"))),
      m_deleteTip(rowToolTip(m_delete, kDeletePhraseTip)),
      m_confirmTip(rowToolTip(m_confirm, kConfirmDeleteTip)),
      m_editTip(rowToolTip(m_edit, kEditPhraseTip)),
      m_sendTip(rowToolTip(m_send, kSendTipTitle))
{
    setObjectName(QStringLiteral("win8button"));
    setFixedHeight(kHeight);
    setFocusPolicy(Qt::ClickFocus);
    m_hoverTimer.setInterval(kHoverCheckMs);
    connect(&m_hoverTimer, &QTimer::timeout, this, &win8button::hoverTick);
    // Deleting takes two clicks. The first click swaps delete for confirm in the same spot, and
    // only confirm emits deleteConfirmed.
    connect(m_delete, &QToolButton::clicked, this, [this] {
        m_delete->hide();
        m_confirm->show();
    });
    connect(m_confirm, &QToolButton::clicked, this, [this] { emit deleteConfirmed(ListIndex); });
    connect(m_edit, &QToolButton::clicked, this, [this] { emit editClicked(ListIndex); });
    connect(m_send, &QToolButton::clicked, this, [this] { emit sendClicked(ListIndex); });
}

void win8button::setValues(const QString &caption, const QString &tagCaption, qint32 tagColor)
{
    m_caption = caption;
    m_tagCaption = tagCaption;
    m_tagColor = tagColor;
    // The send tip shows its title and then the full caption on the next line.
    m_sendTip->setText(kSendTipTitle + kLineBreak + caption);
    update();
}

void win8button::showPhrase(int index, const QString &caption, const QString &tagCaption, qint32 tagColor,
                            bool selected)
{
    // A new index drops any pending confirm, so a confirm shown for one phrase cannot delete the
    // phrase that takes over the widget.
    if (index != ListIndex)
        cancelConfirm();
    ListIndex = index;
    // A scroll hands most widgets the values they show already.
    if (caption != m_caption || tagCaption != m_tagCaption || tagColor != m_tagColor)
        setValues(caption, tagCaption, tagColor);
    if (selected != m_selected)
        setSelected(selected);
}

void win8button::standBy()
{
    // An index below zero means the widget is already standing by, so a repeated call changes
    // nothing.
    if (ListIndex < 0)
        return;
    cancelConfirm();
    ListIndex = -1;
    hide();
}

void win8button::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

QColor win8button::backgroundColor() const
{
    // Hover colour wins over selection colour.
    if (m_hovered)
        return QColor(kRowHoverColor);
    return m_selected ? SelectColor : BackColor;
}

void win8button::showToolBar(bool shown)
{
    m_delete->setVisible(shown);
    // Confirm is hidden both when the bar shows and when it hides, so leaving the row abandons a
    // pending delete.
    m_confirm->hide();
    m_edit->setVisible(shown);
    m_send->setVisible(shown);
}

void win8button::hoverEnter()
{
    // Only an enter from the resting state resets the bar. A repeated enter keeps a shown confirm
    // button.
    if (!m_hovered)
        showToolBar(true);
    m_hovered = true;
    // The timer checks every kHoverCheckMs (60 ms); restarting it is harmless.
    m_hoverTimer.start();
    update();
}

void win8button::hoverTick()
{
    // The buttons lie inside rect(), so pointing at them keeps the row hovered.
    if (rect().contains(mapFromGlobal(QCursor::pos())))
        return;
    m_hoverTimer.stop();
    m_hovered = false;
    showToolBar(false);
    update();
}

void win8button::cancelConfirm()
{
    if (m_confirm->isHidden())
        return;
    m_confirm->hide();
    // Delete comes back only while hovered, because otherwise the whole bar is hidden.
    m_delete->setVisible(m_hovered);
}

void win8button::placeButtons()
{
    const int y = (kHeight - kButtonSize) / 2;
    // The buttons are laid out from the right with a 4-pixel margin. For a width of 300, send sits
    // at 274, edit at 252, and delete and confirm share 230.
    int x = width() - 4 - kButtonSize;
    m_send->move(x, y);
    x -= kButtonSize;
    m_edit->move(x, y);
    x -= kButtonSize;
    m_delete->move(x, y);
    m_confirm->move(x, y);
}

void win8button::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), backgroundColor());
    if (m_hovered) {
        p.setPen(QColor(kRowHoverBorderColor));
        p.drawLine(0, 0, width() - 1, 0);
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
    }
    QFont rowFont = font();
    rowFont.setPixelSize(12);
    p.setFont(rowFont);
    const int baseline = kPhraseRowTextTop + p.fontMetrics().ascent();
    // The tool bar covers the row's right end while it shows.
    const int right = m_hovered ? m_delete->x() - 2 : width() - 4;
    // The clip keeps long text from drawing under the buttons.
    p.setClipRect(QRect(0, 0, right, height()));
    if (!m_tagCaption.isEmpty()) {
        p.setPen(colorFromTagColor(m_tagColor));
        p.drawText(kPhraseRowTextLeft, baseline, bracketedDescription(m_tagCaption));
    }
    p.setPen(Qt::black);
    p.drawText(phraseTextLeft(m_tagCaption), baseline, singleLine(m_caption));
}

void win8button::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Button positions depend on width, so each resize places them again.
    placeButtons();
}

void win8button::mousePressEvent(QMouseEvent *event)
{
    // Only the left button emits clicked. The press still goes to the base handler.
    if (event->button() == Qt::LeftButton)
        emit clicked(ListIndex);
    QWidget::mousePressEvent(event);
}

void win8button::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked(ListIndex);
}

void win8button::enterEvent(QEnterEvent *event)
{
    // Entry sets hover immediately; hoverTick ends it later.
    hoverEnter();
    QWidget::enterEvent(event);
}

} // namespace kavro::phrases
