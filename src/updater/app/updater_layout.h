#pragma once
// Where the updater window's parts go for a given inner size: pure arithmetic, so the
// layout is tested without a window.
#include <QRect>
#include <QSize>

namespace kavro::updater {

// The window at its designed size (9600 x 6090 twips).
inline constexpr QSize kUpdaterSize{640, 406};
inline constexpr int kTitleHeight = 30;
inline constexpr QSize kCloseSize{24, 24};
inline constexpr int kProgressAreaHeight = 50;
inline constexpr int kBarMargin = 12;
inline constexpr int kBarHeight = 22;
inline constexpr QSize kMainButtonSize{150, 36};
inline constexpr int kMainButtonOffset = 7; // below the progress area's top

struct UpdaterLayout {
    QRect titleStrip;
    QRect closeButton;
    QRect pageArea;     // Picture1, in the window
    QRect page;         // the page view, inside pageArea
    QRect progressArea; // Picture2, in the window
    QRect bar;          // inside progressArea
    QRect mainButton;   // in the window
};

// The layout for the window's inner size; the window is never smaller than the title
// strip and the progress area, so a tiny size gives empty page rectangles, not negative
// ones.
UpdaterLayout LayoutUpdater(const QSize &inner);

} // namespace kavro::updater
