#pragma once
// The category list: one row per category in display order, the selected one
// highlighted. It owns the category records and writes the category section of the
// phrase file after every change made through it.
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
    Listmark *row(int index) const;
    RowScrollArea *scrollArea() const { return m_scroll; }

signals:
    // The current category changed; className is its id as decimal text, empty for none.
    void currentChanged(const QString &className);

private:
    void showRows();
    void setRowValues(int index);

    QString m_msgFile;
    QList<Category> m_categories;
    QList<Listmark *> m_rows;
    int m_selected = -1;
    RowScrollArea *m_scroll;
};

} // namespace kavro::phrases
