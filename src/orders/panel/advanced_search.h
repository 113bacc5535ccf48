#pragma once
// The advanced search panel: item title, buyer nick and order number, and the status,
// comment and complaint lists. The search picture asks for the advanced query; the reset
// picture empties the fields and selects the first entry of each list.
#include <QWidget>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace kavro::orders {

class AdvancedSearch : public QWidget {
    Q_OBJECT
public:
    explicit AdvancedSearch(QWidget *parent = nullptr);

    // The three codes of the lists' current labels.
    QString statusCode() const;
    QString commentCode() const;
    QString complaintCode() const;
    void reset();

    QLineEdit *titleEdit() const { return m_title; }
    QLineEdit *nickEdit() const { return m_nick; }
    QLineEdit *orderEdit() const { return m_order; }
    QComboBox *statusList() const { return m_status; }
    QComboBox *commentList() const { return m_comment; }
    QComboBox *complaintList() const { return m_complaint; }
    QToolButton *searchButton() const { return m_search; }
    QToolButton *resetButton() const { return m_reset; }

signals:
    void searchRequested(const QString &title, const QString &nick, const QString &orderId,
                         const QString &status, const QString &comment, const QString &complaint);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLineEdit *m_title, *m_nick, *m_order;
    QComboBox *m_status, *m_comment, *m_complaint;
    QToolButton *m_search, *m_reset;
};

} // namespace kavro::orders
