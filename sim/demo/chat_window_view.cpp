/*
 * Shows one account's chat workbench from the sim client and writes the user's input back to it.
 * refresh pulls the tabs, the transcript and the input text from the client and redraws only what
 * changed. Edits in the box go to the client through typeText, and m_settingInput keeps the view's
 * own setPlainText from being sent back. Clicks on tabs, the send button and the caption bar call
 * the matching client methods; geometry changes go through the overridden setModel hooks.
 */
#include "demo/chat_window_view.h"

#include "demo/transcript_html.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace kavro::demo {

using namespace Qt::StringLiterals;

namespace {

// A fixed height in pixels for the input box.
constexpr int kInputHeight = 96;

} // namespace

ChatWindowView::ChatWindowView(sim::ImClient &client, const QString &account, QWidget *parent)
    : SimWindowView(client, client.workbench(account),
                    CaptionBar::Minimize | CaptionBar::Maximize | CaptionBar::Close, parent)
    , m_account(account)
{
    setObjectName(u"chatWindow"_s);
    setMinimumSize(420, 360);

    // The tab bar never takes the focus, so clicking a tab leaves the focus where it was.
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(u"chatTabs"_s);
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(false);
    m_tabs->setFocusPolicy(Qt::NoFocus);
    body()->addWidget(m_tabs);

    m_buyer = new QLabel(this);
    m_buyer->setObjectName(u"buyerLabel"_s);
    m_buyer->setStyleSheet(u"QLabel { background: white; border: 1px solid #b9cbe3; border-bottom: none;"
                           u" padding: 4px 8px; color: #1c3f6e; }"_s);
    body()->addWidget(m_buyer);

    m_transcript = new QTextBrowser(this);
    m_transcript->setObjectName(u"transcript"_s);
    // Links in the transcript are not followed, so clicking one does not replace the transcript.
    m_transcript->setOpenLinks(false);
    m_transcript->setStyleSheet(u"QTextBrowser { background: white; border: 1px solid #b9cbe3; }"_s);
    body()->addWidget(m_transcript, 1);

    body()->addSpacing(6);
    m_input = new QPlainTextEdit(this);
    m_input->setObjectName(u"inputBox"_s);
    m_input->setFixedHeight(kInputHeight);
    m_input->setStyleSheet(u"QPlainTextEdit { background: white; border: 1px solid #8fb0d9; }"_s);
    // The filter on the box is what lets eventFilter swallow Tab and Backtab.
    m_input->installEventFilter(this);
    body()->addWidget(m_input);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_send = new QPushButton(u"发送"_s, this);
    m_send->setObjectName(u"sendButton"_s);
    m_send->setFixedSize(76, 26);
    buttons->addWidget(m_send);
    buttons->addSpacing(14); // clear of the size grip
    body()->addLayout(buttons);

    // tabBarClicked gives -1 for a click outside any tab. Such clicks are ignored, and a real
    // click asks the client to show that buyer's chat.
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0)
            this->client().showChat(m_account, m_tabs->tabText(index));
    });
    connect(m_input, &QPlainTextEdit::textChanged, this, &ChatWindowView::onInputEdited);
    // The seller's own send: whatever the box holds goes to the visible chat.
    connect(m_send, &QPushButton::clicked, this, [this] { this->client().sendInput(m_account); });
    connect(caption(), &CaptionBar::closeClicked, this, [this] { this->client().closeWorkbench(m_account); });
    connect(caption(), &CaptionBar::minimizeClicked, this, &QWidget::showMinimized);

    // Fills the new window from the client's current state.
    refresh();
}

void ChatWindowView::refresh()
{
    // Once the client's workbench for this account is no longer this view's window, nothing is
    // refreshed.
    if (simWindow() != client().workbench(m_account))
        return; // closed; the client view removes this window
    SimWindowView::refresh();
    refreshTabs();
    refreshTranscript();
    refreshInput();
}

// The tabs are rebuilt only when the client's buyer list differs from the shown one, in content or
// order. Otherwise the tab bar is left as it is.
void ChatWindowView::refreshTabs()
{
    const QStringList buyers = client().chats(m_account);
    QStringList shown;
    for (int i = 0; i < m_tabs->count(); ++i)
        shown.append(m_tabs->tabText(i));
    // The tab bar's signals stay blocked while it is rebuilt and its current index is set.
    const QSignalBlocker blocker(m_tabs);
    if (shown != buyers) {
        while (m_tabs->count() > 0)
            m_tabs->removeTab(0);
        for (const QString &buyer : buyers)
            m_tabs->addTab(buyer);
    }
    const QString visible = client().visibleChat(m_account);
    // indexOf gives -1 when no chat is visible, which leaves no tab selected.
    m_tabs->setCurrentIndex(buyers.indexOf(visible));
    m_buyer->setText(visible.isEmpty() ? u"没有打开的聊天"_s : u"与 "_s + visible + u" 聊天中"_s);
}

void ChatWindowView::refreshTranscript()
{
    const QString visible = client().visibleChat(m_account);
    const QString html = visible.isEmpty() ? QString() : TranscriptHtml(client().messages(m_account, visible));
    // The last HTML is cached, so an unchanged transcript is neither reset nor scrolled back to
    // the bottom.
    if (html == m_transcriptHtml)
        return;
    m_transcriptHtml = html;
    m_transcript->setHtml(html);
    // The newest message in sight, as a chat window keeps it.
    m_transcript->verticalScrollBar()->setValue(m_transcript->verticalScrollBar()->maximum());
}

void ChatWindowView::refreshInput()
{
    const QString text = client().inputText(m_account);
    if (m_input->toPlainText() == text)
        return;
    // This stops the textChanged raised by setPlainText from reaching onInputEdited and going back
    // to the client.
    m_settingInput = true;
    m_input->setPlainText(text);
    // Whoever filled the box left the caret after the text.
    m_input->moveCursor(QTextCursor::End);
    m_settingInput = false;
}

void ChatWindowView::onInputEdited()
{
    // Only the user's own edits reach the client.
    if (m_settingInput)
        return;
    const QString text = m_input->toPlainText();
    // Into the sim box in the client's code page; what it cannot hold comes back as "?".
    if (text != client().inputText(m_account))
        client().typeText(m_account, text);
}

void ChatWindowView::setModelRect(const QRect &rect)
{
    // The view's rectangle goes to the client as the workbench geometry.
    client().setWorkbenchGeometry(m_account,
                                  platform::Rect::fromGeometry(rect.x(), rect.y(), rect.width(), rect.height()));
}

void ChatWindowView::setModelMaximized(bool maximized)
{
    client().setWorkbenchMaximized(m_account, maximized);
}

bool ChatWindowView::eventFilter(QObject *watched, QEvent *event)
{
    // Tab belongs to the typing aid's keyboard picking: it neither enters the box nor
    // moves the focus (the key state still sees it).
    if (watched == m_input && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Returning true consumes the key, so neither the box nor focus handling sees it.
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            return true;
    }
    return SimWindowView::eventFilter(watched, event);
}

} // namespace kavro::demo
