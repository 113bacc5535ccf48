/*
 * Captures the primary screen as an RGB32 image. When the window-system grab comes back null or in
 * one colour, it paints the application's own visible top-level windows on a plain background
 * instead. Empty decides between the two by sampling.
 */
#include "demo/screenshot.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace kavro::demo {

namespace {

// A screen read that gave nothing comes back null or in one colour.
bool Empty(const QImage &image)
{
    if (image.isNull())
        return true;
    const QRgb first = image.pixel(0, 0);
    // Samples every seventh pixel each way: a 1600x1000 image costs 229x143 reads. Any sample that
    // differs from the first shows content.
    for (int y = 0; y < image.height(); y += 7) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); x += 7) {
            if (line[x] != first)
                return false;
        }
    }
    return true;
}

QImage ComposeWindows(const QRect &screen)
{
    QImage image(screen.size(), QImage::Format_RGB32);
    // Screen areas that no window covers keep this background colour.
    image.fill(QColor(0x3a, 0x6e, 0xa5));
    QPainter p(&image);
    // Creation order; pop-ups last, since they open above everything.
    QList<QWidget *> windows;
    QList<QWidget *> popups;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->isMinimized())
            continue;
        (w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip ? popups : windows).append(w);
    }
    for (QWidget *w : windows + popups)
        p.drawPixmap(w->frameGeometry().topLeft() - screen.topLeft(), w->grab());
    return image;
}

} // namespace

QImage GrabScreen()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    QImage image = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    if (Empty(image))
        image = ComposeWindows(screen->geometry());
    return image;
}

} // namespace kavro::demo
