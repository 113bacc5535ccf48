/*
 * A line edit whose empty state is its prompt, held as real grey text: focus in clears it, focus
 * out with nothing typed sets it back, and searchText treats it as empty, so searchChanged carries
 * an empty string whenever the prompt shows. A clear button floats over the right text margin and
 * is visible only while the text is a real search.
 */
#include "phrases/search_box.h"

#include "phrases/panel_texts.h"
#include "phrases/pictures.h"
#include "phrases/panel_colors.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QToolButton>

namespace kavro::phrases {

namespace {
constexpr int kClearSize = 18;
}

SearchBox::SearchBox(QWidget *parent)
    : QLineEdit(parent), m_clear(new QToolButton(this))
{
    setObjectName(QStringLiteral("searchBox"));
    setFixedHeight(kHeight);
    // The right margin keeps typed text from running under the clear button.
    setTextMargins(2, 0, kClearSize + 2, 0);
    m_clear->setObjectName(QStringLiteral("searchClear"));
    m_clear->setAutoRaise(true);
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_clear->setCursor(Qt::ArrowCursor);
    m_clear->setIcon(icon(Icon::Clear));
    m_clear->setIconSize(QSize(12, 12));
    m_clear->setFixedSize(kClearSize, kClearSize);
    m_clear->hide();
    // Clearing sends an empty search through textChanged; taking the focus afterwards finds no
    // prompt, so the box stays empty for typing.
    connect(m_clear, &QToolButton::clicked, this, [this] {
        clear();
        setFocus(Qt::OtherFocusReason);
    });
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_clear->setVisible(!text.isEmpty() && text != kSearchPrompt);
        emit searchChanged(searchText());
    });
    // Called after the connections, so the first searchChanged is already an empty search and the
    // clear button stays hidden.
    showPrompt();
}

bool SearchBox::showsPrompt() const
{
    return text() == kSearchPrompt;
}

QString SearchBox::searchText() const
{
    return showsPrompt() ? QString() : text();
}

void SearchBox::setTextColour(const QColor &colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Text, colour);
    setPalette(p);
}

void SearchBox::showPrompt()
{
    setTextColour(QColor(kPromptColor));
    setText(kSearchPrompt);
}

void SearchBox::focusInEvent(QFocusEvent *event)
{
    if (showsPrompt()) {
        // Black is set before clearing so the first typed character is not grey.
        setTextColour(Qt::black);
        clear();
    }
    QLineEdit::focusInEvent(event);
}

void SearchBox::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A popup such as the context menu taking the focus leaves an empty box empty, without the
    // prompt.
    if (event->reason() == Qt::PopupFocusReason || !text().isEmpty())
        return;
    // Setting the prompt sends an empty search first; leftEmpty follows it.
    showPrompt();
    emit leftEmpty();
}

void SearchBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept(); // nothing to confirm: the search follows every change
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void SearchBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    // After the base class selects a word, the whole text is selected instead.
    selectAll();
}

void SearchBox::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    // The button sits 3 pixels in from the right edge and is centred vertically: at the height of
    // 26, y is (26 − 18) / 2 = 4.
    m_clear->move(width() - kClearSize - 3, (height() - kClearSize) / 2);
}

} // namespace kavro::phrases
