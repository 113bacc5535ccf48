#pragma once
// The module plugins' windows as the tour reads them. Each plugin carries its own copy of
// its classes, meta-objects included, so qobject_cast cannot recognise them from here:
// they are told by their class names and read through the inline accessors of the
// headers they were built from (the same build, so the same layout).
#include "demo/tour.h"

#include "aid/form1.h"
#include "aid/win8button.h"
#include "phrases/form1.h"
#include "phrases/listmark.h"
#include "phrases/listmark2.h"
#include "phrases/phrase_editor.h"
#include "phrases/user_control1.h"
#include "phrases/win8button.h"

#include <QLatin1StringView>
#include <QList>
#include <QObject>
#include <QWidget>

namespace kavro::demo {

// The widgets under root (root included) of the class named className, as T.
template <typename T>
QList<T *> ModuleWidgets(QWidget *root, QLatin1StringView className)
{
    QList<T *> found;
    if (!root)
        return found;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *widget : std::as_const(widgets)) {
        if (QLatin1StringView(widget->metaObject()->className()) == className)
            found.append(static_cast<T *>(widget));
    }
    return found;
}

template <typename T>
T *FindModuleWidget(QWidget *root, QLatin1StringView className)
{
    const QList<T *> found = ModuleWidgets<T>(root, className);
    return found.isEmpty() ? nullptr : found.first();
}

// The quick-phrase module's panel in the open workbench; null when there is none.
phrases::Form1 *PhrasePanel(const TourContext &context);
// The typing aid's panel in the open workbench's bottom panel; null when there is none.
aid::Form1 *TypingAidPanel(const TourContext &context);

// The rows on show in the phrase panel's category and phrase lists, top to bottom. (The
// lists keep rows they no longer need, hidden, for later use.)
QList<phrases::Listmark *> ShownCategoryRows(const phrases::Form1 *panel);
QList<phrases::win8button *> ShownPhraseRows(const phrases::Form1 *panel);

} // namespace kavro::demo
