#pragma once
// The search box above the phrase rows: a grey prompt until it has the focus, a clear
// button while it holds a search text, Enter ignored, Ctrl+A or a double click selecting
// everything.
#include <QLineEdit>

class QToolButton;

namespace kavro::phrases {

class SearchBox : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kHeight = 390 / 15;

    explicit SearchBox(QWidget *parent = nullptr);

    bool showsPrompt() const;
    // What to search for: empty while the box is empty or shows its prompt.
    QString searchText() const;
    QToolButton *clearButton() const { return m_clear; }

signals:
    // After every change of the text (the prompt counting as no search).
    void searchChanged(const QString &searchText);
    // The box lost the focus empty and shows its prompt again.
    void leftEmpty();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showPrompt();
    void setTextColour(const QColor &colour);

    QToolButton *m_clear;
};

} // namespace kavro::phrases
