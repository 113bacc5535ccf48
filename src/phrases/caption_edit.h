#pragma once
// The edit box over a category's name or description: typed characters stop once the
// text takes more than 21 code-page bytes (unless some is selected), Backspace always
// works, Enter or leaving the box commits.
#include <QLineEdit>

namespace kavro::phrases {

class CaptionEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CaptionEdit(QWidget *parent = nullptr);

signals:
    // Enter, or the box lost the focus; the box's text is what to commit.
    void commitRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

} // namespace kavro::phrases
