/*
 * Draws every picture the order panel uses with QPainter at run time: tool bar buttons, 16-pixel
 * line icons, a two-half IM strip, a six-cell flag strip and the action window's title band. Each
 * call returns a new pixmap. The small pictures start transparent through blank, so only their
 * drawn shapes cover what lies behind them.
 */
#include "orders/panel/pictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace kavro::orders {

namespace {

QPixmap blank(int w, int h)
{
    // A new QPixmap's contents are undefined until it is filled, so it is cleared to transparent
    // first.
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    return pm;
}

QPixmap glyphButton(const QColor &face, const QString &glyph)
{
    QPixmap pm = blank(24, 24);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(face);
    // The rounded face is inset by one pixel inside the 24-pixel square, which leaves room for its
    // antialiased edge.
    p.drawRoundedRect(QRectF(1, 1, 22, 22), 4, 4);
    QFont f = p.font();
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // The glyph is centred on the whole 24 × 24 square, in bold 13-pixel white.
    p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, glyph);
    return pm;
}

} // namespace

QPixmap toolPicture(ToolPicture which)
{
    switch (which) {
    case ToolPicture::Recent:
        return glyphButton(QColor(52, 120, 200), QStringLiteral("卖"));
    case ToolPicture::NotPaid:
        return glyphButton(QColor(230, 120, 30), QStringLiteral("付"));
    case ToolPicture::Closed:
        return glyphButton(QColor(128, 128, 128), QStringLiteral("关"));
    case ToolPicture::InTransit:
        return glyphButton(QColor(40, 150, 90), QStringLiteral("运"));
    case ToolPicture::Refunding:
        return glyphButton(QColor(200, 60, 60), QStringLiteral("退"));
    case ToolPicture::CurrentCustomer:
        return glyphButton(QColor(255, 100, 0), QStringLiteral("客"));
    case ToolPicture::Advanced:
        return glyphButton(QColor(90, 90, 140), QStringLiteral("搜"));
    case ToolPicture::AdvancedOpen:
        return glyphButton(QColor(20, 63, 105), QStringLiteral("收"));
    case ToolPicture::More:
        return glyphButton(QColor(90, 90, 90), QStringLiteral("…"));
    }
    // Reached only for a value outside the listed enumerators; it still returns a transparent 24 ×
    // 24 pixmap.
    return blank(24, 24);
}

QPixmap iconPicture(IconPicture which)
{
    QPixmap pm = blank(16, 16);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // This grey 1.6-pixel pen serves the outline icons. The filled icons switch to NoPen
    // themselves.
    QPen pen(QColor(80, 80, 80), 1.6);
    p.setPen(pen);
    switch (which) {
    case IconPicture::Search:
    case IconPicture::SearchBuyer:
        // Both search icons share one shape; the buyer search is drawn in blue.
        if (which == IconPicture::SearchBuyer)
            p.setPen(QPen(QColor(51, 102, 204), 1.6));
        p.drawEllipse(QRectF(2, 2, 8, 8));
        p.drawLine(QPointF(9, 9), QPointF(14, 14));
        break;
    case IconPicture::Clear:
    case IconPicture::Close:
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case IconPicture::Reset:
        // QPainter arc angles are given in sixteenths of a degree, so the arc starts at 30° and
        // spans 300°. That leaves a 60° opening on the right, where the short line at x 12 stands.
        p.drawArc(QRectF(3, 3, 10, 10), 30 * 16, 300 * 16);
        p.drawLine(QPointF(12, 3), QPointF(12, 7));
        break;
    case IconPicture::OpenInBrowser:
        p.drawRect(QRectF(2, 5, 9, 9));
        p.drawLine(QPointF(7, 9), QPointF(14, 2));
        p.drawLine(QPointF(10, 2), QPointF(14, 2));
        p.drawLine(QPointF(14, 2), QPointF(14, 6));
        break;
    case IconPicture::CreditCard:
        p.setBrush(QColor(60, 120, 200));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(1, 3, 14, 10), 2, 2);
        p.setBrush(QColor(240, 200, 60));
        p.drawRect(QRectF(3, 6, 4, 3));
        break;
    case IconPicture::Mobile:
        p.setBrush(QColor(255, 100, 0));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(4, 1, 8, 14), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 3, 5, 8));
        break;
    case IconPicture::Address:
        p.setBrush(QColor(230, 80, 40));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(4, 1, 8, 8));
        p.drawPolygon(QPolygonF({QPointF(4.5, 6), QPointF(11.5, 6), QPointF(8, 15)}));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(6.5, 3.5, 3, 3));
        break;
    case IconPicture::Message:
        p.setBrush(QColor(250, 220, 120));
        // The message icon keeps the grey pen, so its yellow box is outlined and the stem line
        // below it is visible.
        p.drawRoundedRect(QRectF(1.5, 2.5, 13, 9), 2, 2);
        p.drawLine(QPointF(4, 11.5), QPointF(4, 14.5));
        break;
    }
    return pm;
}

QPixmap imStatusStrip()
{
    // The strip is two icons wide: half 0 covers x 0 to 66 and half 1 starts at x 67.
    QPixmap pm = blank(2 * kImIconWidth, kImIconHeight);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = p.font();
    f.setPixelSize(11);
    p.setFont(f);
    const struct {
        QColor face;
        QString text;
    } halves[2] = {{QColor(255, 120, 0), QStringLiteral("和我联系")},
                   {QColor(160, 160, 160), QStringLiteral("不在线")}};
    for (int i = 0; i < 2; ++i) {
        // The half-pixel offset and the width minus one keep each 1-pixel outline inside its own
        // half. For example, the second half spans 67.5 to 133.5.
        const QRectF r(i * kImIconWidth + 0.5, 0.5, kImIconWidth - 1, kImIconHeight - 1);
        // darker(120) gives the outline the face colour at 1/1.2 of its brightness.
        p.setPen(halves[i].face.darker(120));
        p.setBrush(halves[i].face);
        p.drawRoundedRect(r, 3, 3);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, halves[i].text);
    }
    return pm;
}

QPixmap flagStrip()
{
    // Six 12-pixel cells make a 72 × 12 strip.
    QPixmap pm = blank(6 * kFlagCell, kFlagCell);
    QPainter p(&pm);
    // 0 is "no flag": an empty outline; 1 to 5 the marketplace's flag colours.
    const QColor colours[6] = {QColor(200, 200, 200), QColor(230, 40, 40),  QColor(250, 180, 0),
                               QColor(40, 170, 60),   QColor(40, 110, 220), QColor(160, 60, 200)};
    for (int n = 0; n < 6; ++n) {
        const int x = n * kFlagCell;
        p.setPen(QColor(110, 110, 110));
        // Every cell has the same grey pole at its x + 2.
        p.drawLine(x + 2, 1, x + 2, 11);
        p.setPen(Qt::NoPen);
        // Cell 0 gets a transparent fill with a light grey outline. Cells 1 to 5 are filled in
        // their colour with no outline.
        p.setBrush(n == 0 ? QColor(Qt::transparent) : colours[n]);
        if (n == 0)
            p.setPen(colours[0]);
        // The 7 × 5 flag sits just right of the pole, at the top of the cell.
        p.drawRect(x + 3, 1, 7, 5);
    }
    return pm;
}

QPixmap actionTitlePicture(int width, const QString &title)
{
    // qMax keeps the pixmap at least 1 pixel wide when the width is zero or negative.
    QPixmap pm(qMax(1, width), 28);
    pm.fill(QColor(20, 63, 105));
    QPainter p(&pm);
    QFont f = p.font();
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // The title starts 10 pixels in and stops 30 pixels short of the right edge.
    p.drawText(QRect(10, 0, width - 40, 28), Qt::AlignVCenter | Qt::AlignLeft, title);
    return pm;
}

} // namespace kavro::orders
