#pragma once
// The phrase list: the phrases of the current category, one row each, under the search
// box. It owns the phrase records of that category and writes its phrase section. Row
// widgets exist only for the rows in view and are handed on to other rows as the list
// scrolls; a row's highlight belongs to its phrase, not to a widget.
#include "phrases/phrase_records.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace kavro::phrases {

class RowScrollArea;
class SearchBox;
class win8button;

class UserControl1 : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 5670 / 15;

    explicit UserControl1(QWidget *parent = nullptr);

    // Where SaveList writes: the phrase file and the current category (empty: none).
    void setCategory(const QString &msgFile, const QString &className);
    QString className() const { return m_className; }

    // Shows the phrases of a category, as Clear followed by an add of each, laid out once.
    void setPhrases(const QList<Phrase> &phrases);
    // Shows one more row with these values.
    void add(const QString &Str11, const QString &Tagstr, qint32 TagColor);
    void Change(int index, const QString &text, const QString &description, qint32 colour);
    bool Read(int index, QString &text, QString &description, qint32 &colour) const;
    // Moves every later phrase one place up and writes the list.
    void Remove(int index);
    // Writes the current category's phrase section from the rows.
    bool SaveList();
    // No rows, scrolled to the top.
    void Clear();

    // A click: highlights the row and takes the highlight from the row clicked before.
    void clickRow(int index);
    // Highlights the rows whose text or description contains the text (none for empty).
    void search(const QString &searchText);
    // The search box was left empty: the last clicked row is highlighted again.
    void restoreClickHighlight();

    int count() const { return static_cast<int>(m_phrases.size()); }
    const QList<Phrase> &phrases() const { return m_phrases; }
    int lastClicked() const { return m_lastClicked; }
    // The widget showing the row at index; null when the row is out of view.
    win8button *row(int index) const;
    // The row widgets that exist (shown or standing by).
    int rowWidgetCount() const { return static_cast<int>(m_rows.size()); }
    SearchBox *searchBox() const { return m_search; }
    RowScrollArea *scrollArea() const { return m_scroll; }

signals:
    // A double click, or the send button of its tool bar.
    void sendRequested(const QString &text);
    void editRequested(int index);

private:
    // Sizes the scroll range to the rows and places the rows in view.
    void showRows();
    // Gives the widgets to the rows in view, with their values and places.
    void placeRows();
    win8button *newRow();
    void setHighlight(int index, bool on);

    QString m_msgFile;
    QString m_className;
    QList<Phrase> m_phrases;
    QList<bool> m_highlights;
    QList<win8button *> m_rows; // the pool: widgets not needed in view stand by hidden
    int m_lastClicked = 0;
    SearchBox *m_search;
    RowScrollArea *m_scroll;
};

} // namespace kavro::phrases
