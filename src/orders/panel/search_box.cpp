/*
 * Wraps a QLineEdit, a clear button and a search button around a SearchBoxRules object, which
 * holds the box's text and decides placeholder colour and clear-button visibility. User edits,
 * clear clicks and focus changes go to the rules first. Each of those then calls showRules, which
 * copies the rules' text, text colour and clear-button state onto the widgets. Enter in the edit
 * and the search button both emit searchRequested with the rules' searchText.
 */
#include "orders/panel/search_box.h"

#include "orders/panel/pictures.h"
#include "orders/panel_rules.h"

#include <QKeyEvent>
#include <QToolButton>

namespace kavro::orders {

SearchBox::SearchBox(QWidget *parent)
    : QWidget(parent),
      m_edit(new QLineEdit(this)),
      m_clear(new QToolButton(this)),
      m_search(new QToolButton(this))
{
    m_edit->setObjectName(QStringLiteral("searchEdit"));
    m_edit->setFrame(true);
    // The filter sends focus changes, Enter and double clicks to eventFilter before the edit
    // handles them.
    m_edit->installEventFilter(this);
    m_clear->setObjectName(QStringLiteral("searchClear"));
    m_clear->setIcon(iconPicture(IconPicture::Clear));
    m_clear->setAutoRaise(true);
    m_clear->setCursor(Qt::ArrowCursor);
    m_search->setObjectName(QStringLiteral("searchButton"));
    m_search->setIcon(iconPicture(IconPicture::Search));
    m_search->setAutoRaise(true);

    // textEdited fires only for user typing, not for the setText inside showRules, so updating the
    // edit never loops back here.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &t) {
        m_rules.setText(t);
        showRules();
    });
    connect(m_clear, &QToolButton::clicked, this, [this] {
        m_rules.clear();
        showRules();
        // If the edit had lost focus, this sends it a FocusIn, which the filter passes on to the
        // rules.
        m_edit->setFocus(Qt::OtherFocusReason);
    });
    connect(m_search, &QToolButton::clicked, this, [this] { emit searchRequested(m_rules.searchText()); });
    // Syncs the widgets with the rules' starting state before the box is first shown.
    showRules();
}

void SearchBox::setText(const QString &text)
{
    m_rules.setText(text);
    showRules();
}

void SearchBox::showRules()
{
    // A nested call made while the widgets are being updated returns at once.
    if (m_showing)
        return;
    m_showing = true;
    // The edit's text is set only when it differs, because QLineEdit::setText moves the cursor to
    // the end and clears undo.
    if (m_edit->text() != m_rules.text())
        m_edit->setText(m_rules.text());
    QPalette pal = m_edit->palette();
    const Rgb grey = kPlaceholderGrey;
    pal.setColor(QPalette::Text,
                 m_rules.placeholderShown() ? QColor(grey.r, grey.g, grey.b) : QColor(Qt::black));
    m_edit->setPalette(pal);
    m_clear->setVisible(m_rules.clearButtonShown());
    m_showing = false;
}

bool SearchBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        switch (event->type()) {
        case QEvent::FocusIn:
            m_rules.focusIn();
            showRules();
            break;
        case QEvent::FocusOut:
            m_rules.focusOut();
            showRules();
            break;
        case QEvent::KeyPress: {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                emit searchRequested(m_rules.searchText());
                return true; // swallowed
            }
            break;
        }
        // The double click is always consumed, so the edit's own word selection never runs, even
        // when the rules do not select.
        case QEvent::MouseButtonDblClick:
            if (m_rules.doubleClickSelects())
                m_edit->selectAll();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SearchBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // With height 24 and width 200, the search button is at x 176 and 24 square, and the edit is
    // 174 wide. The clear button is at x 152 and 20 square, over the edit's right end. The right
    // text margin of 20 keeps typed text out from under it, and raise keeps it above the edit.
    const int h = height();
    m_search->setGeometry(width() - h, 0, h, h);
    m_edit->setGeometry(0, 0, width() - h - 2, h);
    m_edit->setTextMargins(0, 0, h - 4, 0);
    m_clear->setGeometry(width() - 2 * h, 2, h - 4, h - 4);
    m_clear->raise();
}

} // namespace kavro::orders
