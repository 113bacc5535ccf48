/*
 * Paints the logo and the hint at run time with QPainter. The logo is a rounded square holding a
 * white speech bubble with a "K". The hint sketches an empty chat window with the logo on its
 * corner and an arrow pointing at it. Coordinates are fractions of the requested size, so both
 * scale.
 */
#include "host/pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace kavro::host {

namespace {
const QColor kBrand(255, 128, 0);
const QColor kInk(36, 86, 114);
} // namespace

QPixmap logoPicture(int size)
{
    QPixmap pix(size, size);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kBrand);
    // The corner radius is a fifth of the side: 32 pixels gives 6.4.
    const qreal r = size * 0.2;
    p.drawRoundedRect(QRectF(0, 0, size, size), r, r);
    // A speech bubble with a tail, the letter's backdrop.
    p.setBrush(Qt::white);
    const QRectF bubble(size * 0.16, size * 0.18, size * 0.68, size * 0.5);
    p.drawRoundedRect(bubble, size * 0.12, size * 0.12);
    QPainterPath tail;
    tail.moveTo(size * 0.3, size * 0.64);
    tail.lineTo(size * 0.26, size * 0.84);
    tail.lineTo(size * 0.48, size * 0.66);
    p.drawPath(tail);
    QFont f = p.font();
    f.setBold(true);
    // The letter is never below 6 pixels; a 32-pixel logo gives int(13.44) = 13.
    f.setPixelSize(qMax(6, int(size * 0.42)));
    p.setFont(f);
    p.setPen(kBrand);
    p.drawText(bubble, Qt::AlignCenter, QStringLiteral("K"));
    return pix;
}

QPixmap hintPicture(QSize size)
{
    QPixmap pix(size);
    pix.fill(Qt::white);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    // A sketched IM client window, empty, with an arrow pointing at it.
    const QRectF window(w * 0.3, h * 0.12, w * 0.4, h * 0.72);
    p.setPen(QPen(QColor(0x6F, 0x7A, 0x87), 1.5));
    p.setBrush(QColor(240, 244, 247));
    p.drawRoundedRect(window, 4, 4);
    p.setBrush(kInk);
    p.setPen(Qt::NoPen);
    // The title bar is a strip as wide as the window and a tenth of the picture high, drawn over
    // its top.
    p.drawRect(QRectF(window.left(), window.top(), window.width(), h * 0.1));
    p.setBrush(QColor(214, 224, 232));
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(window.left() + w * 0.04, window.top() + h * (0.2 + i * 0.16),
                                 window.width() - w * 0.08, h * 0.1),
                          3, 3);
    p.setBrush(kBrand);
    // The logo's side is 22% of the height, and it is centred on the window's bottom-right corner.
    const QPixmap logo = logoPicture(int(h * 0.22));
    p.drawPixmap(QPointF(window.right() - logo.width() / 2.0, window.bottom() - logo.height() / 2.0), logo);
    QPen arrow(kBrand, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(arrow);
    // The shaft runs from 10% to 25% of the width at mid-height, and the two heads meet at its
    // tip.
    p.drawLine(QPointF(w * 0.1, h * 0.5), QPointF(w * 0.25, h * 0.5));
    p.drawLine(QPointF(w * 0.2, h * 0.42), QPointF(w * 0.25, h * 0.5));
    p.drawLine(QPointF(w * 0.2, h * 0.58), QPointF(w * 0.25, h * 0.5));
    return pix;
}

} // namespace kavro::host
