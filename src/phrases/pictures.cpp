/*
 * Paints with QPainter the pictures of the phrase panel: the emoticon grid, the colour palette and
 * small icons. The grid has one cell per emoticon code; codes accepted by isThing get a drawn
 * object, and every other index gets a face whose eyes, mouth and extras follow from arithmetic on
 * the index, so an index always yields the same face. The palette image is laid out inside
 * paletteClickArea, and icons are drawn on a 16-unit canvas scaled to the size asked for.
 */
#include "phrases/pictures.h"

#include "phrases/emoticon_codes.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kavro::phrases {

namespace {

// Shared by the faces and the Emoticon icon so both look alike.
const QColor kFaceYellow(255, 212, 59);
const QColor kFaceEdge(214, 150, 20);
const QColor kFeature(70, 45, 20);

// Eyes sit 4 pixels either side of c and 2.5 above it; drawFace passes kind 0 to 5, and anything
// from 5 up draws a wink.
void drawEyes(QPainter &p, QPointF c, int kind)
{
    const QPointF l = c + QPointF(-4, -2.5);
    const QPointF r = c + QPointF(4, -2.5);
    p.setPen(QPen(kFeature, 1.4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(kFeature);
    switch (kind) {
    case 0: // dots
        p.drawEllipse(l, 1.3, 1.6);
        p.drawEllipse(r, 1.3, 1.6);
        break;
    case 1: // happy arcs
        p.setBrush(Qt::NoBrush);
        // Arc angles are in sixteenths of a degree from three o'clock, counter-clockwise: 0 to 180
        // degrees is the top half, an arch over each eye.
        p.drawArc(QRectF(l.x() - 2, l.y() - 1, 4, 4), 0, 180 * 16);
        p.drawArc(QRectF(r.x() - 2, r.y() - 1, 4, 4), 0, 180 * 16);
        break;
    case 2: // closed
        p.drawLine(l + QPointF(-2, 0.5), l + QPointF(2, 0.5));
        p.drawLine(r + QPointF(-2, 0.5), r + QPointF(2, 0.5));
        break;
    case 3: // crosses
        for (const QPointF e : {l, r}) {
            p.drawLine(e + QPointF(-1.5, -1.5), e + QPointF(1.5, 1.5));
            p.drawLine(e + QPointF(-1.5, 1.5), e + QPointF(1.5, -1.5));
        }
        break;
    case 4: // wide open
        p.setBrush(Qt::white);
        p.setPen(QPen(kFeature, 1));
        // A white eyeball with a smaller dark pupil set 0.4 pixels down and right.
        p.drawEllipse(l, 2.3, 2.6);
        p.drawEllipse(r, 2.3, 2.6);
        p.setBrush(kFeature);
        p.drawEllipse(l + QPointF(0.4, 0.4), 1, 1);
        p.drawEllipse(r + QPointF(0.4, 0.4), 1, 1);
        break;
    default: // wink
        p.drawEllipse(l, 1.3, 1.6);
        p.drawLine(r + QPointF(-2, 0.5), r + QPointF(2, 0.5));
        break;
    }
}

// The mouth is centred 4 pixels below c; kind 0 to 6 comes from drawFace, and 6 or more draws the
// tongue.
void drawMouth(QPainter &p, QPointF c, int kind)
{
    p.setPen(QPen(kFeature, 1.4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QPointF m = c + QPointF(0, 4);
    switch (kind) {
    case 0: // smile
        // From 200 to 340 degrees runs under the centre, the lower curve of the box: a smile.
        p.drawArc(QRectF(m.x() - 4, m.y() - 4, 8, 6), 200 * 16, 140 * 16);
        break;
    case 1: { // laugh
        QPainterPath path;
        path.moveTo(m + QPointF(-4.5, -1));
        path.lineTo(m + QPointF(4.5, -1));
        // QPainterPath::arcTo takes whole degrees: from 0 sweeping -180 turns clockwise through
        // the bottom, closing the open mouth under the straight top line.
        path.arcTo(QRectF(m.x() - 4.5, m.y() - 5, 9, 8), 0, -180);
        p.setBrush(QColor(160, 40, 40));
        p.drawPath(path);
        break;
    }
    case 2: // frown
        // The same 140-degree span from 20 degrees is the top curve, set lower in its box: a
        // frown.
        p.drawArc(QRectF(m.x() - 4, m.y() - 0.5, 8, 6), 20 * 16, 140 * 16);
        break;
    case 3: // surprised
        p.setBrush(QColor(160, 40, 40));
        p.drawEllipse(m + QPointF(0, 0.5), 2, 2.4);
        break;
    case 4: // flat
        p.drawLine(m + QPointF(-3.5, 0.5), m + QPointF(3.5, 0.5));
        break;
    case 5: { // wavy
        QPainterPath path(m + QPointF(-4, 0.5));
        path.cubicTo(m + QPointF(-2, -1.5), m + QPointF(0, 2.5), m + QPointF(1.5, 0.5));
        path.cubicTo(m + QPointF(2.5, -1), m + QPointF(3.5, 0.5), m + QPointF(4, 0.5));
        p.drawPath(path);
        break;
    }
    default: // tongue
        p.drawArc(QRectF(m.x() - 4, m.y() - 4, 8, 6), 200 * 16, 140 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(235, 90, 110));
        p.drawEllipse(m + QPointF(1.5, 2.5), 1.8, 2);
        break;
    }
}

// Features come from the index: eyes n % 6 and mouth (n / 6) % 7; n = 15 gives crossed eyes (15 %
// 6 = 3), a frown (15 / 6 = 2), a blush (15 % 5 = 0) and a tear (15 % 11 = 4), but no sweat drop
// (15 % 7 = 1).
void drawFace(QPainter &p, QPointF c, int n, const QColor &face)
{
    p.setPen(QPen(kFaceEdge, 1));
    p.setBrush(face);
    p.drawEllipse(c, 10, 10);
    drawEyes(p, c, n % 6);
    drawMouth(p, c, (n / 6) % 7);
    // The extras are filled shapes with no outline.
    p.setPen(Qt::NoPen);
    if (n % 5 == 0) { // blush
        p.setBrush(QColor(255, 120, 120, 150));
        p.drawEllipse(c + QPointF(-6.5, 2), 2, 1.3);
        p.drawEllipse(c + QPointF(6.5, 2), 2, 1.3);
    }
    if (n % 7 == 3) { // sweat drop
        p.setBrush(QColor(90, 170, 240));
        // Two quadratic curves from the top point down to the rounded bottom and back make the
        // drop.
        QPainterPath drop(c + QPointF(7, -9));
        drop.quadTo(c + QPointF(10, -4), c + QPointF(7, -3.5));
        drop.quadTo(c + QPointF(4, -4), c + QPointF(7, -9));
        p.drawPath(drop);
    }
    if (n % 11 == 4) { // tear
        p.setBrush(QColor(90, 170, 240));
        p.drawEllipse(c + QPointF(-4, 2), 1.2, 2);
    }
}

// Draws the object for a code that isThing accepts; any other code draws nothing.
void drawThing(QPainter &p, QPointF c, QStringView code)
{
    p.setRenderHint(QPainter::Antialiasing);
    if (code == u"/:clock") {
        p.setPen(QPen(QColor(60, 60, 60), 1.4));
        p.setBrush(Qt::white);
        p.drawEllipse(c, 9, 9);
        p.drawLine(c, c + QPointF(0, -6));
        p.drawLine(c, c + QPointF(4, 1));
    } else if (code == u"/:plane") {
        QPainterPath plane;
        plane.moveTo(c + QPointF(9, -5));
        plane.lineTo(c + QPointF(-9, 1));
        plane.lineTo(c + QPointF(-2, 2));
        plane.lineTo(c + QPointF(0, 8));
        plane.lineTo(c + QPointF(3, 3));
        plane.closeSubpath();
        p.setPen(QPen(QColor(30, 90, 160), 1));
        p.setBrush(QColor(120, 180, 240));
        p.drawPath(plane);
    } else if (code == u"/:lip") {
        QPainterPath lips;
        lips.moveTo(c + QPointF(-9, 0));
        lips.cubicTo(c + QPointF(-5, -6), c + QPointF(-1, -4), c + QPointF(0, -2));
        lips.cubicTo(c + QPointF(1, -4), c + QPointF(5, -6), c + QPointF(9, 0));
        lips.cubicTo(c + QPointF(5, 7), c + QPointF(-5, 7), c + QPointF(-9, 0));
        p.setPen(QPen(QColor(150, 20, 40), 1));
        p.setBrush(QColor(225, 40, 70));
        p.drawPath(lips);
        p.drawLine(c + QPointF(-8, 0), c + QPointF(8, 0));
    } else if (code == u"/:$") {
        p.setPen(QPen(QColor(170, 120, 0), 1.2));
        p.setBrush(QColor(255, 200, 40));
        p.drawEllipse(c, 9, 9);
        // The font change lasts only for this cell, since the grid saves and restores the painter
        // around each one.
        QFont f = p.font();
        f.setPixelSize(13);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(c.x() - 9, c.y() - 9, 18, 18), Qt::AlignCenter, QStringLiteral("$"));
    } else if (code == u"/:(OK)") {
        p.setPen(QPen(QColor(40, 130, 60), 1.2));
        p.setBrush(QColor(200, 240, 200));
        p.drawRoundedRect(QRectF(c.x() - 10, c.y() - 7, 20, 14), 3, 3);
        QFont f = p.font();
        f.setPixelSize(10);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(c.x() - 10, c.y() - 7, 20, 14), Qt::AlignCenter, QStringLiteral("OK"));
    } else if (code == u"/:girl" || code == u"/:man") {
        // Both share the head: the hair ellipse behind it differs in colour and shape, and only
        // the girl gets the bow.
        const bool girl = code == u"/:girl";
        p.setPen(Qt::NoPen);
        p.setBrush(girl ? QColor(120, 60, 30) : QColor(40, 40, 40));
        p.drawEllipse(c + QPointF(0, girl ? 0 : -2), 10, girl ? 10 : 8.5);
        p.setPen(QPen(kFaceEdge, 1));
        p.setBrush(QColor(255, 220, 180));
        // The skin oval sits 2 pixels low, and eyes and mouth are moved down with it.
        p.drawEllipse(c + QPointF(0, 2), 7, 7.5);
        drawEyes(p, c + QPointF(0, 3), 0);
        drawMouth(p, c + QPointF(0, 1.5), 0);
        if (girl) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(240, 80, 140));
            p.drawEllipse(c + QPointF(6, -7), 3, 2.2);
            p.drawEllipse(c + QPointF(10, -8), 3, 2.2);
        }
    }
}

// Must name the same codes drawThing handles; a code listed here but not drawn there leaves its
// cell blank.
bool isThing(QStringView code)
{
    return code == u"/:clock" || code == u"/:plane" || code == u"/:lip" || code == u"/:$" || code == u"/:(OK)"
        || code == u"/:girl" || code == u"/:man";
}

} // namespace

// Grid lines go only on inner boundaries: kEmoticonColumns - 1 vertical lines and kEmoticonRows -
// 1 horizontal ones.
QPixmap emoticonGridPicture()
{
    const int width = kEmoticonColumns * kEmoticonCellSize;
    const int height = kEmoticonRows * kEmoticonCellSize;
    QPixmap picture(width, height);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setPen(QColor(224, 224, 224));
    for (int column = 1; column < kEmoticonColumns; ++column)
        p.drawLine(column * kEmoticonCellSize, 0, column * kEmoticonCellSize, height);
    for (int row = 1; row < kEmoticonRows; ++row)
        p.drawLine(0, row * kEmoticonCellSize, width, row * kEmoticonCellSize);
    // Set after the grid lines so those stay sharp one-pixel lines.
    p.setRenderHint(QPainter::Antialiasing);
    for (int n = 0; n < kEmoticonCount; ++n) {
        // Cells fill row by row: index n sits in column n % kEmoticonColumns and row n /
        // kEmoticonColumns, drawn around the cell's middle.
        const QPointF centre((n % kEmoticonColumns + 0.5) * kEmoticonCellSize,
                             (n / kEmoticonColumns + 0.5) * kEmoticonCellSize);
        const QStringView code = emoticonCode(n);
        // Save and restore keep one emoticon's pen, brush and font from reaching the next.
        p.save();
        if (isThing(code))
            drawThing(p, centre, code);
        else
            drawFace(p, centre, n, n % 13 == 6 ? QColor(255, 150, 90) : kFaceYellow);
        p.restore();
    }
    return picture;
}

// Fifteen columns by four rows of swatches are laid inside paletteClickArea; each cell is the
// area's size divided by the count, so leftover pixels at the right and bottom stay white.
QImage paletteImage()
{
    constexpr int kColumns = 15;
    constexpr int kRows = 4;
    const QRect area = paletteClickArea();
    const int cellWidth = area.width() / kColumns;
    const int cellHeight = area.height() / kRows;
    // QRect::right() and bottom() are the last pixel inside, so the image reaches 12 pixels past
    // the area on those sides.
    QImage image(area.right() + 13, area.bottom() + 13, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            QColor colour;
            // Hues step by 24 degrees: column 0 is red at 0, column 14 is 336.
            const int hue = column * 360 / kColumns;
            switch (row) {
            case 0:
                colour = QColor::fromHsv(hue, 255, 230);
                break;
            case 1:
                colour = QColor::fromHsv(hue, 255, 140);
                break;
            case 2:
                colour = QColor::fromHsv(hue, 110, 245);
                break;
            default: { // greys, black to light grey (never white: white is no colour here)
                // Grey level is column * 220 / 14: column 0 is black, column 7 is 110 and column
                // 14 is 220.
                const int level = column * 220 / (kColumns - 1);
                colour = QColor(level, level, level);
                break;
            }
            }
            // The one-pixel white gaps show the swatches apart.
            p.fillRect(area.left() + column * cellWidth, area.top() + row * cellHeight, cellWidth - 1,
                       cellHeight - 1, colour);
        }
    }
    p.setPen(QColor(200, 200, 200));
    // Shrunk by one pixel because a one-pixel pen draws the rectangle's right and bottom edges one
    // pixel outside it.
    p.drawRect(image.rect().adjusted(0, 0, -1, -1));
    return image;
}

// Shapes are given on a 16-by-16 grid and scaled to size, so size 32 draws everything twice as
// large.
QPixmap iconPixmap(Icon which, int size)
{
    QPixmap pixmap(size, size);
    // A transparent background lets the icon sit on any button colour.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    switch (which) {
    case Icon::Delete:
        p.setPen(QPen(QColor(210, 50, 50), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case Icon::Confirm:
        p.setPen(QPen(QColor(30, 150, 60), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF{QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)});
        break;
    case Icon::Edit: {
        p.setPen(QPen(QColor(60, 90, 140), 1));
        p.setBrush(QColor(250, 190, 60));
        QPolygonF pencil{QPointF(3, 13), QPointF(4, 10), QPointF(11, 3), QPointF(13, 5), QPointF(6, 12)};
        p.drawPolygon(pencil);
        p.setBrush(QColor(60, 90, 140));
        p.drawPolygon(QPolygonF{QPointF(3, 13), QPointF(4, 10), QPointF(6, 12)});
        break;
    }
    case Icon::Send: {
        p.setPen(QPen(QColor(20, 100, 190), 1));
        p.setBrush(QColor(70, 150, 230));
        p.drawPolygon(QPolygonF{QPointF(2, 3), QPointF(14, 8), QPointF(2, 13), QPointF(4, 8)});
        break;
    }
    case Icon::Emoticon:
        p.setPen(QPen(kFaceEdge, 1));
        p.setBrush(kFaceYellow);
        p.drawEllipse(QPointF(8, 8), 7, 7);
        p.setPen(QPen(kFeature, 1.3, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(kFeature);
        p.drawEllipse(QPointF(5.5, 6.5), 0.9, 1.1);
        p.drawEllipse(QPointF(10.5, 6.5), 0.9, 1.1);
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(4.5, 6, 7, 5.5), 200 * 16, 140 * 16);
        break;
    case Icon::Colour: {
        QFont f = p.font();
        f.setPixelSize(12);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(40, 40, 40));
        // A bold "A" above a four-colour bar made of 3-pixel strips from x = 2 to 14.
        p.drawText(QRectF(0, -1, 16, 13), Qt::AlignCenter, QStringLiteral("A"));
        const QColor bar[] = {QColor(230, 40, 40), QColor(250, 180, 0), QColor(40, 170, 70), QColor(40, 110, 220)};
        for (int i = 0; i < 4; ++i)
            p.fillRect(QRectF(2 + i * 3, 12.5, 3, 2.5), bar[i]);
        break;
    }
    case Icon::Close:
        p.setPen(QPen(QColor(110, 110, 110), 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
        p.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
        break;
    case Icon::Folder:
        p.setPen(QPen(QColor(190, 140, 20), 1));
        p.setBrush(QColor(250, 205, 80));
        p.drawPolygon(QPolygonF{QPointF(1.5, 4), QPointF(6, 4), QPointF(7.5, 5.5), QPointF(14.5, 5.5),
                                QPointF(14.5, 13), QPointF(1.5, 13)});
        p.setBrush(QColor(255, 225, 120));
        p.drawRect(QRectF(1.5, 7, 13, 6));
        break;
    case Icon::Clear:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(170, 170, 170));
        p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
        p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
        p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
        break;
    }
    return pixmap;
}

// Holding both a 16- and a 32-pixel version lets QIcon pick the nearer size, for example on
// high-DPI screens.
QIcon icon(Icon which)
{
    QIcon result;
    result.addPixmap(iconPixmap(which, 16));
    result.addPixmap(iconPixmap(which, 32));
    return result;
}

} // namespace kavro::phrases
