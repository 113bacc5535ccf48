#pragma once
// The tool bar's search box: grey placeholder "搜索买家订单", Enter searches (and is
// swallowed), a double click selects the typed text, a small clear button while there is
// typed text, and a search button.
#include "orders/panel/panel_logic.h"

#include <QLineEdit>
#include <QWidget>

class QToolButton;

namespace kavro::orders {

class SearchBox : public QWidget {
    Q_OBJECT
public:
    explicit SearchBox(QWidget *parent = nullptr);

    // The box's text as it stands (the placeholder when nothing was typed).
    QString text() const { return m_rules.text(); }
    bool placeholderShown() const { return m_rules.placeholderShown(); }
    // Sets the text in black (current customer, GetMaijiadingdan).
    void setText(const QString &text);

    QLineEdit *edit() const { return m_edit; }
    QToolButton *clearButton() const { return m_clear; }
    QToolButton *searchButton() const { return m_search; }

signals:
    // Enter or the search button: look for text().
    void searchRequested(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showRules();

    SearchBoxRules m_rules;
    QLineEdit *m_edit;
    QToolButton *m_clear;
    QToolButton *m_search;
    bool m_showing = false;
};

} // namespace kavro::orders
