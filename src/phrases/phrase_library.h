#pragma once
// Loading and saving the phrase library of one account. The panel owns the record
// lists; these functions turn the phrase file into records and write records back, one
// whole-file replacement per change.
#include "phrases/phrase_records.h"

#include <QList>
#include <QString>

namespace kavro::phrases {

// The phrase file of an account folder.
QString msgFilePath(const QString &accountFolder);

// The categories of the file, in file order. Loading stops at a line that does not turn
// into a category; the ones before it stay.
QList<Category> LoadUserMsgList(const QString &msgFile);
// The same with a choice of what a bad line does (a restore skips it).
QList<Category> loadCategories(const QString &msgFile, BadLine bad);

// Rewrites the category section from the rows in display order.
bool SaveList(const QString &msgFile, const QList<Category> &categories);

// The phrases of the current category (className: its id as decimal text). With no
// current category (empty className) the list is empty and the file is not touched.
QList<Phrase> loadPhraseList(const QString &msgFile, const QString &className);

// Rewrites the phrase section of the current category from the rows in display order.
// Writes nothing while there is no current category.
bool SaveList(const QString &msgFile, const QString &className, const QList<Phrase> &phrases);

// Removes the category at index from the list, deletes its phrase section and rewrites
// the category section. A section another remaining category still uses (files from
// before ids were kept unique may share one) is kept. False for an index out of range
// or when the category section could not be written.
bool removeCategory(const QString &msgFile, QList<Category> &categories, qsizetype index);

} // namespace kavro::phrases
