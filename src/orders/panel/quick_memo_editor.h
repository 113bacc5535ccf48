#pragma once
// The quick-memo editor: the list, a text box, "删除", "上移", "下移", "替换", "新增" and a
// close button. Nothing is written while it is open: closing hands the list over.
#include "orders/memo_rules.h"

#include <QStringList>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace kavro::orders {

class QuickMemoEditor : public QWidget {
    Q_OBJECT
public:
    explicit QuickMemoEditor(QWidget *parent = nullptr);

    void setEntries(const QStringList &entries);
    QStringList entries() const { return m_model.entries(); }

    QListWidget *list() const { return m_list; }
    QLineEdit *textBox() const { return m_text; }
    // By its text: "删除", "上移", "下移", "替换", "新增".
    QPushButton *button(const QString &text) const;
    QToolButton *closeButton() const { return m_close; }

signals:
    // The close button, with the list as it stands.
    void closed(const QStringList &entries);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showModel();

    QuickMemoList m_model;
    QListWidget *m_list;
    QLineEdit *m_text;
    QList<QPushButton *> m_buttons;
    QToolButton *m_close;
};

} // namespace kavro::orders
