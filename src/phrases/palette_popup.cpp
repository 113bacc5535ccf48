/*
 * Shows the palette picture at its own size and turns a left click into colourChosen, carrying the
 * colour of the clicked pixel.
 */
#include "phrases/palette_popup.h"

#include "phrases/pictures.h"

#include <QMouseEvent>
#include <QPainter>

namespace kavro::phrases {

PalettePopup::PalettePopup(QWidget *parent)
    : QWidget(parent), m_picture(paletteImage())
{
    setObjectName(QStringLiteral("palettePopup"));
    setFixedSize(m_picture.size());
    setCursor(Qt::PointingHandCursor);
    hide();
}

void PalettePopup::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, m_picture);
}

void PalettePopup::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    // Clicks outside the swatch area or outside the picture, and clicks on white pixels, choose
    // nothing.
    if (!paletteClickArea().contains(at) || !m_picture.valid(at))
        return;
    const QColor colour = m_picture.pixelColor(at);
    if (colour.rgb() == qRgb(255, 255, 255))
        return;
    emit colourChosen(colour);
}

} // namespace kavro::phrases
