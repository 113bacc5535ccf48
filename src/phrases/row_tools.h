#pragma once
// The small hover tool bar buttons and their tool tips, shared by category and phrase rows.
#include "phrases/pictures.h"

#include <QString>

class QToolButton;
class QWidget;

namespace kavro::controls {
class MultiLineToolTip;
}

namespace kavro::phrases {

// A hidden, flat, square icon button that never takes the focus from an edit box.
QToolButton *rowToolButton(QWidget *parent, Icon which, int size, const QString &objectName);
controls::MultiLineToolTip *rowToolTip(QWidget *target, const QString &text);

} // namespace kavro::phrases
