#include "updater/checker_geometry.h"

namespace kavro::updater {

QRect CheckerGeometry(const QRect &screen, const QRect &workArea, const QSize &size)
{
    // Only a strip below the work area counts; a task bar at the side or the top leaves
    // the window at the screen's bottom edge, one pixel up.
    const int stripBelow = qMax(0, (screen.y() + screen.height()) - (workArea.y() + workArea.height()));
    const int left = screen.x() + screen.width() - size.width();
    const int top = screen.y() + screen.height() - size.height() - stripBelow - 1;
    return QRect(QPoint(left, top), size);
}

} // namespace kavro::updater
