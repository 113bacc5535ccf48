/*
 * Draws one category row and runs three small states on it. Hover is set by hoverEnter and ended
 * by the 80 ms timer once the pointer is off the row. Delete works in two clicks: the first swaps
 * in the confirm button, the second emits deleteConfirmed. One shared edit box serves the name and
 * the description; it opens on a double click and commits when it asks to, when the other field
 * opens, or when the widget is handed to another index. Listmark2 reuses the widget for different
 * indexes through showCategory and standBy, and both commit and cancel before the index changes.
 */
#include "phrases/listmark.h"

#include "controls/tooltip_multiline.h"
#include "phrases/caption_edit.h"
#include "phrases/panel_texts.h"
#include "phrases/pictures.h"
#include "phrases/row_tools.h"
#include "phrases/panel_colors.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace kavro::phrases {

namespace {

constexpr int kTextLeft = 8;
constexpr int kButtonSize = 20;

} // namespace

Listmark::Listmark(QWidget *parent)
    : QWidget(parent),
      m_edit(new CaptionEdit(this)),
      m_delete(rowToolButton(this, Icon::Delete, kButtonSize, QStringLiteral("deleteButton"))),
      m_confirm(rowToolButton(this, Icon::Confirm, kButtonSize, QStringLiteral("confirmButton"))),
      m_deleteTip(rowToolTip(m_delete, kDeleteCategoryTip)),
      m_confirmTip(rowToolTip(m_confirm, kConfirmDeleteTip))
{
    setObjectName(QStringLiteral("Listmark"));
    setFixedHeight(kHeight);
    // Clicking the row takes the focus, so an open edit box elsewhere commits.
    setFocusPolicy(Qt::ClickFocus);
    m_edit->hide();
    m_hoverTimer.setInterval(kHoverCheckMs);
    connect(&m_hoverTimer, &QTimer::timeout, this, &Listmark::hoverTick);
    // First click: the confirm button takes the delete button's place. cancelConfirm and rest undo
    // this.
    connect(m_delete, &QToolButton::clicked, this, [this] {
        m_delete->hide();
        m_confirm->show();
    });
    // ListIndex is read at click time, so a reused widget reports the category it shows now.
    connect(m_confirm, &QToolButton::clicked, this, [this] { emit deleteConfirmed(ListIndex); });
    connect(m_edit, &CaptionEdit::commitRequested, this, &Listmark::commitEdit);
}

void Listmark::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void Listmark::setTagCaption(const QString &tagCaption)
{
    m_tagCaption = tagCaption;
    update();
}

void Listmark::showCategory(int index, const QString &caption, const QString &tagCaption, qint32 id, bool selected)
{
    // Before ListIndex changes, the open edit commits to the old index and a pending confirm is
    // dropped, so neither carries over to the new category.
    if (index != ListIndex) {
        commitEdit();
        cancelConfirm();
    }
    ListIndex = index;
    MsgMd5 = id;
    // The setters run only on a change, which spares a repaint when a scroll hands the row the
    // same values.
    if (caption != m_caption)
        setCaption(caption);
    if (tagCaption != m_tagCaption)
        setTagCaption(tagCaption);
    if (selected != m_selected)
        setSelected(selected);
}

void Listmark::standBy()
{
    // Already standing by (ListIndex -1), so there is nothing to let go.
    if (ListIndex < 0)
        return;
    commitEdit();
    cancelConfirm();
    ListIndex = -1;
    hide();
}

void Listmark::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

QColor Listmark::backgroundColor() const
{
    // Hover wins over selection: a hovered selected row shows the hover colour.
    if (m_hovered)
        return QColor(kRowHoverColor);
    return QColor(m_selected ? kRowSelectedColor : kRowRestColor);
}

QRect Listmark::nameRect() const
{
    // The name band spans y 3 to 23 and the description band 23 to 41 of the 43-pixel row. Both
    // stop 8 pixels short of the button column, so in a row 161 wide each is 161 - 8 - 20 - 8 =
    // 125 pixels wide.
    return QRect(kTextLeft, 3, width() - kTextLeft - kButtonSize - 8, 20);
}

QRect Listmark::descriptionRect() const
{
    return QRect(kTextLeft, 23, width() - kTextLeft - kButtonSize - 8, 18);
}

void Listmark::openEdit(EditField field)
{
    if (field == EditField::None)
        return;
    commitEdit(); // the other box, when open, keeps what was typed in it
    m_editField = field;
    const bool name = field == EditField::Name;
    const QString current = name ? m_caption : m_tagCaption;
    const QString prompt = name ? kNewCategoryName : kNewCategoryDescription;
    m_delete->hide();
    m_confirm->hide();
    m_edit->setGeometry(name ? nameRect() : descriptionRect());
    // A text still equal to the prompt opens as an empty box, so the prompt itself is never
    // edited. selectAll lets typing replace a real name.
    m_edit->setText(current == prompt ? QString() : current);
    m_edit->selectAll();
    m_edit->show();
    m_edit->setFocus(Qt::OtherFocusReason);
}

void Listmark::commitEdit()
{
    if (m_editField == EditField::None)
        return;
    const EditField field = m_editField;
    // Cleared first: hiding the box takes its focus, which asks for a commit again.
    m_editField = EditField::None;
    const QString text = m_edit->text();
    m_edit->hide();
    // An empty box changes nothing and emits nothing, so a name or description cannot be cleared
    // this way.
    if (text.isEmpty())
        return;
    if (field == EditField::Name) {
        setCaption(text);
        // ListIndex is still the index the box was opened for, because showCategory and standBy
        // commit before they change it.
        emit captionEdited(ListIndex, text);
    } else {
        setTagCaption(text);
        emit tagCaptionEdited(ListIndex, text);
    }
}

void Listmark::hoverEnter()
{
    m_hovered = true;
    // The delete button stays hidden while a field is being edited or while the confirm button is
    // up.
    if (m_editField == EditField::None && m_confirm->isHidden())
        m_delete->show();
    m_hoverTimer.start();
    update();
}

void Listmark::hoverTick()
{
    // The buttons are children inside rect(), so pointing at them still counts as being on the
    // row.
    if (rect().contains(mapFromGlobal(QCursor::pos())))
        return;
    rest();
}

void Listmark::rest()
{
    m_hoverTimer.stop();
    m_hovered = false;
    m_delete->hide();
    m_confirm->hide();
    update();
}

void Listmark::cancelConfirm()
{
    if (m_confirm->isHidden())
        return;
    m_confirm->hide();
    // The delete button comes back only if the row is hovered and not editing; otherwise both
    // buttons stay hidden.
    m_delete->setVisible(m_hovered && m_editField == EditField::None);
}

void Listmark::placeButtons()
{
    // Right-aligned 6 pixels from the edge and centred vertically: (43 - 20) / 2 = 11.
    const QPoint place(width() - kButtonSize - 6, (kHeight - kButtonSize) / 2);
    m_delete->move(place);
    m_confirm->move(place);
}

void Listmark::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), backgroundColor());
    if (m_hovered) {
        p.setPen(QColor(kRowHoverBorderColor));
        p.drawLine(0, 0, width() - 1, 0);
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
    }
    QFont nameFont = font();
    nameFont.setPixelSize(13);
    nameFont.setBold(true);
    p.setFont(nameFont);
    p.setPen(QColor(51, 51, 51));
    // The field being edited is not drawn, so its box covers no text. Long texts are cut off with
    // an ellipsis.
    if (m_editField != EditField::Name)
        p.drawText(nameRect(), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(m_caption, Qt::ElideRight, nameRect().width()));
    QFont descriptionFont = font();
    descriptionFont.setPixelSize(12);
    p.setFont(descriptionFont);
    p.setPen(QColor(kPromptColor));
    if (m_editField != EditField::Description)
        p.drawText(descriptionRect(), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(m_tagCaption, Qt::ElideRight, descriptionRect().width()));
}

void Listmark::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeButtons();
}

void Listmark::mousePressEvent(QMouseEvent *event)
{
    // Every left press reports ListIndex. Listmark2 turns it into select, which ignores the row
    // that is already selected.
    if (event->button() == Qt::LeftButton)
        emit clicked(ListIndex);
    QWidget::mousePressEvent(event);
}

void Listmark::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    // A double click outside both bands, such as on the button column, opens nothing.
    if (nameRect().contains(at))
        openEdit(EditField::Name);
    else if (descriptionRect().contains(at))
        openEdit(EditField::Description);
}

void Listmark::enterEvent(QEnterEvent *event)
{
    hoverEnter();
    QWidget::enterEvent(event);
}

} // namespace kavro::phrases
