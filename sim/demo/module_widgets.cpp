/*
 * Finds the phrase panel and the typing-aid panel by class name under the host's workbench and
 * bottom panel, and lists the rows each phrase list has on show.
 */
#include "demo/module_widgets.h"

#include "host/host.h"

#include <algorithm>

namespace kavro::demo {

using namespace Qt::StringLiterals;

phrases::Form1 *PhrasePanel(const TourContext &context)
{
    // Takes the first match with the root first, then its descendants; a null root or no match
    // gives null.
    return FindModuleWidget<phrases::Form1>(context.host.workbench(), "kavro::phrases::Form1"_L1);
}

aid::Form1 *TypingAidPanel(const TourContext &context)
{
    return FindModuleWidget<aid::Form1>(context.host.bottomPanel(), "kavro::aid::Form1"_L1);
}

namespace {

template <typename Row>
QList<Row *> ShownRows(QWidget *list, QLatin1StringView className)
{
    QList<Row *> rows = ModuleWidgets<Row>(list, className);
    // Hidden rows are dropped, and sorting by ListIndex gives top-to-bottom order whatever order
    // findChildren returned them in.
    rows.removeIf([](const Row *row) { return !row->isVisible(); });
    std::sort(rows.begin(), rows.end(), [](const Row *a, const Row *b) { return a->ListIndex < b->ListIndex; });
    return rows;
}

} // namespace

QList<phrases::Listmark *> ShownCategoryRows(const phrases::Form1 *panel)
{
    return ShownRows<phrases::Listmark>(panel->categoryList(), "kavro::phrases::Listmark"_L1);
}

QList<phrases::win8button *> ShownPhraseRows(const phrases::Form1 *panel)
{
    return ShownRows<phrases::win8button>(panel->phraseList(), "kavro::phrases::win8button"_L1);
}

} // namespace kavro::demo
