/*
 * Shows the emoticon grid picture as a fixed-size widget that starts hidden. It keeps the cell
 * under the pointer in m_hover and draws a box around that cell. A left click emits codeChosen
 * with the cell's code. Leaving or hiding the widget clears the hover, so a reopened pop-up starts
 * without a box.
 */
#include "phrases/emoticon_popup.h"

#include "phrases/emoticon_codes.h"
#include "phrases/pictures.h"
#include "phrases/panel_colors.h"

#include <QMouseEvent>
#include <QPainter>

namespace kavro::phrases {

EmoticonPopup::EmoticonPopup(QWidget *parent)
    : QWidget(parent), m_picture(emoticonGridPicture())
{
    setObjectName(QStringLiteral("emoticonPopup"));
    // The widget is exactly the picture's size, so mouse positions are already the grid
    // coordinates that emoticonNumberAt expects.
    setFixedSize(m_picture.size());
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    hide();
}

void EmoticonPopup::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture);
    if (m_hover >= 0) {
        p.setPen(QColor(kEmoticonHoverColor));
        p.setBrush(Qt::NoBrush);
        // Back from number to cell: number 13 gives x = 2 × 26 = 52 and y = 1 × 26 = 26.
        const int x = (m_hover % kEmoticonColumns) * kEmoticonCellSize;
        const int y = (m_hover / kEmoticonColumns) * kEmoticonCellSize;
        // One pixel less than the cell size, so the outline covers exactly the 26 pixels of the
        // cell and does not spill into its neighbour.
        p.drawRect(x, y, kEmoticonCellSize - 1, kEmoticonCellSize - 1);
    }
}

void EmoticonPopup::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    const int cell = emoticonNumberAt(at.x(), at.y());
    // Repaints only when the pointer crosses into another cell or off the grid, not on every move.
    if (cell != m_hover) {
        m_hover = cell;
        update();
    }
}

void EmoticonPopup::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    const QString code = emoticonCodeAt(at.x(), at.y());
    if (!code.isEmpty())
        emit codeChosen(code);
}

void EmoticonPopup::leaveEvent(QEvent *event)
{
    m_hover = -1;
    update();
    QWidget::leaveEvent(event);
}

void EmoticonPopup::hideEvent(QHideEvent *event)
{
    // No update is needed here: a hidden widget is not drawn, and the next paint after showing
    // sees -1.
    m_hover = -1;
    QWidget::hideEvent(event);
}

} // namespace kavro::phrases
