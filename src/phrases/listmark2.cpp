#include "phrases/listmark2.h"

#include "phrases/listmark.h"
#include "phrases/phrase_library.h"
#include "phrases/row_scroll_area.h"

#include <QScrollBar>
#include <QVBoxLayout>

namespace kavro::phrases {

Listmark2::Listmark2(QWidget *parent)
    : QWidget(parent), m_scroll(new RowScrollArea(this))
{
    setObjectName(QStringLiteral("Listmark2"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    connect(m_scroll, &RowScrollArea::rowWidthChanged, this, [this](int width) {
        for (Listmark *row : std::as_const(m_rows))
            row->resize(width, Listmark::kHeight);
    });
}

Listmark *Listmark2::row(int index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows.at(index) : nullptr;
}

void Listmark2::add(const QString &name, const QString &description, qint32 MsgMd5)
{
    m_categories.append({name, description, MsgMd5});
    showRows();
    if (m_categories.size() == 1) {
        m_selected = -1;
        select(0);
    }
}

void Listmark2::Remove(int index)
{
    if (index < 0 || index >= m_categories.size())
        return;
    if (index == m_selected) {
        m_selected = -1;
        emit currentChanged({});
    } else if (index < m_selected) {
        // The highlight stays with the selected category as the rows below move up.
        --m_selected;
    }
    removeCategory(m_msgFile, m_categories, index);
    // The rows from here on show other categories now: none may stand ready to delete.
    for (int i = index; i < m_rows.size(); ++i)
        m_rows.at(i)->cancelConfirm();
    showRows();
}

bool Listmark2::SaveList()
{
    return phrases::SaveList(m_msgFile, m_categories);
}

void Listmark2::Clear()
{
    m_categories.clear();
    m_selected = -1;
    showRows();
    m_scroll->verticalScrollBar()->setValue(0);
}

void Listmark2::select(int index)
{
    if (index < 0 || index >= m_categories.size() || index == m_selected)
        return;
    m_selected = index;
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows.at(i)->setSelected(i == m_selected);
    emit currentChanged(QString::number(m_categories.at(index).MsgMd5));
}

void Listmark2::setRowValues(int index)
{
    Listmark *row = m_rows.at(index);
    const Category &category = m_categories.at(index);
    row->ListIndex = index;
    row->setCaption(category.name);
    row->setTagCaption(category.description);
    row->MsgMd5 = category.MsgMd5;
    row->setSelected(index == m_selected);
}

void Listmark2::showRows()
{
    const int wanted = static_cast<int>(m_categories.size());
    while (m_rows.size() > wanted) {
        // Later: the row may be the one whose confirm button is being handled.
        Listmark *gone = m_rows.takeLast();
        gone->hide();
        gone->deleteLater();
    }
    while (m_rows.size() < wanted) {
        auto *row = new Listmark(m_scroll->rowHost());
        connect(row, &Listmark::clicked, this, &Listmark2::select);
        connect(row, &Listmark::deleteConfirmed, this, &Listmark2::Remove);
        connect(row, &Listmark::captionEdited, this, [this](int index, const QString &caption) {
            if (index < m_categories.size()) {
                m_categories[index].name = caption;
                SaveList();
            }
        });
        connect(row, &Listmark::tagCaptionEdited, this, [this](int index, const QString &tagCaption) {
            if (index < m_categories.size()) {
                m_categories[index].description = tagCaption;
                SaveList();
            }
        });
        m_rows.append(row);
    }
    m_scroll->setRowCount(wanted, Listmark::kHeight);
    for (int i = 0; i < wanted; ++i) {
        setRowValues(i);
        m_rows.at(i)->setGeometry(0, i * Listmark::kHeight, m_scroll->rowWidth(), Listmark::kHeight);
        m_rows.at(i)->show();
    }
}

} // namespace kavro::phrases
