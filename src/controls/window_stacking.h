#pragma once
// Z-order of our own top-level windows. Changing the stay-on-top state keeps the window
// shown and where it is. Tests record what was asked, since some platforms (offscreen)
// have no stacking to look at.
#include "controls_export.h"

#include <QList>

class QWidget;

namespace kavro::controls {

// Makes the window stay above all other windows, or not any more.
KAVRO_CONTROLS_EXPORT void setTopMost(QWidget *window, bool topMost);
// Brings the window above all other windows without keeping it there (top-most and at
// once not top-most again, so it ends not top-most), neither moving nor resizing it.
KAVRO_CONTROLS_EXPORT void raiseAboveAll(QWidget *window);
KAVRO_CONTROLS_EXPORT bool isTopMost(const QWidget *window);
// Gives the window's drop shadows its stay-on-top state and raises them, then the window
// above them; a shadow does this when it shows, the calls above keep the shadows in step
// themselves. Not recorded.
KAVRO_CONTROLS_EXPORT void stackShadowsWith(QWidget *window);

struct StackingCall {
  enum class Kind { TopMost, NotTopMost, RaiseAboveAll };
  Kind kind = Kind::TopMost;
  QWidget *window = nullptr;  // identity only; it may have gone since
};

// Recording for tests: start() clears the record.
class KAVRO_CONTROLS_EXPORT StackingRecorder {
 public:
  static void start();
  static void stop();
  static QList<StackingCall> calls();
  static QList<StackingCall> callsFor(const QWidget *window);
  static void clear();
};

}  // namespace kavro::controls
