#pragma once
// The category list: one row per category in display order, the selected one
// highlighted. It owns the category records and writes the category section of the
// phrase file after every change made through it. Row widgets exist only for the rows in
// view and are handed on to other rows as the list scrolls.
#include "phrases/phrase_records.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace kavro::phrases {

class Listmark;
class RowScrollArea;

class Listmark2 : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 2415 / 15;

    explicit Listmark2(QWidget *parent = nullptr);

    void setMsgFile(const QString &msgFile) { m_msgFile = msgFile; }
    QString msgFile() const { return m_msgFile; }

    // Appends a category; when it is then the only one it becomes the current one.
    void add(const QString &name, const QString &description, qint32 MsgMd5);
    // Appends the categories as an add of each would, laid out once.
    void addAll(const QList<Category> &categories);
    // Removes the category at index (its phrase section too) and rewrites the list.
    void Remove(int index);
    // Writes the category section from the rows.
    bool SaveList();
    // No row, none selected; the current category is left to the panel.
    void Clear();

    // Selects the row if it is not selected yet.
    void select(int index);

    int count() const { return static_cast<int>(m_categories.size()); }
    const QList<Category> &categories() const { return m_categories; }
    // -1 when no row is selected.
    int selectedIndex() const { return m_selected; }
    // The widget showing the row at index; null when the row is out of view.
    Listmark *row(int index) const;
    // The row widgets that exist (shown or standing by).
    int rowWidgetCount() const { return static_cast<int>(m_rows.size()); }
    RowScrollArea *scrollArea() const { return m_scroll; }

signals:
    // The current category changed; className is its id as decimal text, empty for none.
    void currentChanged(const QString &className);

private:
    // Sizes the scroll range to the rows and places the rows in view.
    void showRows();
    // Gives the widgets to the rows in view, with their values and places.
    void placeRows();
    Listmark *newRow();

    QString m_msgFile;
    QList<Category> m_categories;
    QList<Listmark *> m_rows; // the pool: widgets not needed in view stand by hidden
    int m_selected = -1;
    RowScrollArea *m_scroll;
};

} // namespace kavro::phrases
