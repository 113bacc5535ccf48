#pragma once
#include "phrases/phrase_records.h"

#include <QList>
#include <QString>

class QRandomGenerator;

namespace kavro::phrases {

// A new category id: a uniform number from 0 to 99,999,999, drawn again while a category
// of the list uses it or, when msgFile is given, the file still holds a phrase section
// for it (two categories with one id would share their phrases). Draws from the given
// generator, or from the system one.
qint32 newCategoryId(const QList<Category> &categories, const QString &msgFile = {},
                     QRandomGenerator *generator = nullptr);

} // namespace kavro::phrases
