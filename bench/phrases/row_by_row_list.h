#pragma once
// The baseline, kept here only: the phrase list as it was before its rows were placed
// by view. Showing a category cleared the list and added its phrases one by one, and
// every add laid out, re-tipped and re-showed every row, each row a widget of its own.
#include "phrases/phrase_records.h"

#include <QList>
#include <QScrollArea>
#include <QString>

namespace kavro::phrases {
class win8button;
}

namespace kavro::phrases::bench {

class RowByRowList : public QScrollArea {
public:
    explicit RowByRowList(QWidget *parent = nullptr);

    // A click on a category: Clear, read its phrase section, add each phrase.
    void showCategory(const QString &msgFile, const QString &className);
    int rowWidgets() const { return static_cast<int>(m_rows.size()); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void add(const Phrase &phrase);
    void clear();
    void showRows();
    void fitHost();

    QWidget *m_host;
    QList<Phrase> m_phrases;
    QList<bool> m_highlights;
    QList<win8button *> m_rows;
};

} // namespace kavro::phrases::bench
