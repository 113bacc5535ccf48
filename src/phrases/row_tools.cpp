/*
 * Makes the small icon buttons and tool tips of the category and phrase row tool bars:
 * rowToolButton returns each button hidden and unable to take the focus, for the row to show, and
 * rowToolTip gives a target a multi-line tip with the panel's shared width and timings.
 */
#include "phrases/row_tools.h"

#include "controls/tooltip_multiline.h"
#include "phrases/panel_texts.h"

#include <QToolButton>

namespace kavro::phrases {

QToolButton *rowToolButton(QWidget *parent, Icon which, int size, const QString &objectName)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(icon(which));
    // The icon stays 14 pixels whatever size is asked for, so a bigger button only widens the
    // margin around it.
    button->setIconSize(QSize(14, 14));
    button->setFixedSize(size, size);
    button->setCursor(Qt::PointingHandCursor);
    button->hide();
    return button;
}

controls::MultiLineToolTip *rowToolTip(QWidget *target, const QString &text)
{
    auto *t = new controls::MultiLineToolTip(target, kToolTipWidth, kToolTipDelayMs, kToolTipKeepMs);
    t->setText(text);
    return t;
}

} // namespace kavro::phrases
