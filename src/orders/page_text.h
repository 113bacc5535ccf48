#pragma once
// Text search on page text without copying it. Between is the extraction rule of
// web::TextBetween, over views: the order pages are hundreds of kilobytes and every field
// is a search inside an order block, so the blocks are never copied.
#include <QString>
#include <QList>
#include <QStringView>

#include <initializer_list>

namespace kavro::orders {

// Position of the first needle in text at or after from, or -1; the same as
// QStringView::indexOf, several times faster on page-sized text (the order pages are
// searched for dozens of markers per order). An empty needle is found at from.
qsizetype Find(QStringView text, QStringView needle, qsizetype from = 0);
inline bool Contains(QStringView text, QStringView needle)
{
    return Find(text, needle) >= 0;
}

// Same result as web::TextBetween(text, a, b): case-sensitive; the end marker is searched
// from where a starts; empty when a marker is missing or the length is negative; only b
// gives the text before the last b; only a gives the text after the first a.
QStringView Between(QStringView text, QStringView a, QStringView b);

// Removes every tab, every blank and every CR LF pair; a lone CR or LF stays.
QString StripBlanks(QStringView text);

// The text with every occurrence of each piece removed, piece after piece (as replacing
// each with nothing in turn would).
QString RemoveAll(QStringView text, std::initializer_list<QStringView> pieces);

// The text with every occurrence of from replaced by to.
QString ReplaceAll(QStringView text, QStringView from, QStringView to);

// The pieces of text between the separators, piece 0 being the text before the first one.
// Views into text.
QList<QStringView> SplitAt(QStringView text, QStringView separator);

} // namespace kavro::orders
