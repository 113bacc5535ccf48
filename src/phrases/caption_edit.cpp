#include "phrases/caption_edit.h"

#include "phrases/caption_limit.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>

namespace kavro::phrases {

namespace {

// A key that types a character (not Backspace, Enter or a control combination).
bool typesCharacter(const QKeyEvent *event)
{
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).unicode() >= 0x20 && text.at(0).unicode() != 0x7F
        && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

} // namespace

CaptionEdit::CaptionEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setFrame(true);
}

void CaptionEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter commits even when the box is full: it adds no character.
        event->accept();
        emit commitRequested();
        return;
    }
    if (event->key() != Qt::Key_Backspace && typesCharacter(event)
        && !captionTakesCharacter(text(), hasSelectedText())) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CaptionEdit::inputMethodEvent(QInputMethodEvent *event)
{
    // Characters from an input method count as typed ones.
    if (!event->commitString().isEmpty() && !captionTakesCharacter(text(), hasSelectedText())) {
        QInputMethodEvent dropped(event->preeditString(), event->attributes());
        QLineEdit::inputMethodEvent(&dropped);
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

void CaptionEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // The box's own context menu takes the focus for a moment without leaving the box.
    if (event->reason() != Qt::PopupFocusReason)
        emit commitRequested();
}

} // namespace kavro::phrases
