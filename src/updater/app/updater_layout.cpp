#include "updater/app/updater_layout.h"

#include <algorithm>

namespace kavro::updater {

UpdaterLayout LayoutUpdater(const QSize &inner)
{
    const int w = inner.width();
    const int h = inner.height();
    const int wide = std::max(0, w - 2);
    UpdaterLayout l;
    l.titleStrip = QRect(1, 1, wide, kTitleHeight);
    l.closeButton =
        QRect(QPoint(w - kCloseSize.width() - 3, 1 + (kTitleHeight - kCloseSize.height()) / 2), kCloseSize);
    const int pageTop = l.titleStrip.bottom() + 1;
    const int pageHeight = std::max(0, h - pageTop - 1 - kProgressAreaHeight);
    l.pageArea = QRect(1, pageTop, wide, pageHeight);
    // The page view reaches past the area's edges, which hides the page's frame and
    // scroll bars.
    l.page = QRect(-2, -2, l.pageArea.width() + 2 + 20, l.pageArea.height() + 2 + 20);
    const int progressTop = pageTop + pageHeight;
    l.progressArea = QRect(1, progressTop, wide, std::max(0, h - progressTop - 1));
    l.bar = QRect(kBarMargin, (l.progressArea.height() - kBarHeight) / 2, std::max(0, wide - 2 * kBarMargin),
                  kBarHeight);
    // 362 pixels from the top at the designed size, over the progress area.
    l.mainButton =
        QRect(QPoint((w - kMainButtonSize.width()) / 2, progressTop + kMainButtonOffset), kMainButtonSize);
    return l;
}

} // namespace kavro::updater
