#pragma once
// Markers in a page's serialised HTML. The pages were first read through an engine that
// wrote upper-case tag names and bare attribute values (`target=_top>` … `</A>`); ours
// writes lower-case tag names and quoted values (`target="_top">` … `</a>`). A marker is
// written in the first form and looked for in both.
#include "browser_logic_export.h"

#include <QString>

namespace kavro::browser {

// The marker as our engine serialises the same markup: tag names after "<" or "</" in
// lower case, a bare attribute value (name=value) in double quotes. Text that is not
// markup (ids, words, "&") is left as it is.
KAVRO_BROWSER_LOGIC_EXPORT QString engineForm(const QString &marker);

// TextBetween of the markers as given; when that is empty, TextBetween of their engine
// forms. Empty when neither form is found.
KAVRO_BROWSER_LOGIC_EXPORT QString findMarkerText(const QString &html, const QString &begin, const QString &end);

} // namespace kavro::browser
