// The tour through the quick phrases and the typing aid: the phrase panel with the shop's
// phrase book, the editor, a phrase put into the chat, and the suggestions while typing.
#include "demo/tour_steps.h"

#include "controls/skin_button.h"
#include "controls/translucent_overlay.h"
#include "controls/two_state_button.h"
#include "demo/chat_window_view.h"
#include "demo/im_client_view.h"
#include "demo/module_widgets.h"
#include "demo/tour_actions.h"
#include "host/host.h"
#include "host/main_form.h"
#include "phrases/backup_panel.h"
#include "phrases/emoticon_popup.h"
#include "platform/virtual_keys.h"
#include "web/wait.h"

#include <QApplication>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include <memory>

namespace kavro::demo {

using namespace Qt::StringLiterals;

namespace {

// The time limit in milliseconds that every step in this file gives to WaitUntil and HoldKeyUntil.
constexpr int kStepMs = 10000;
// The editor's description box before anything is written into it.
constexpr QStringView kDescriptionPrompt = u"快捷描述";

// What the seller types to find the answer to "今天能发货吗？".
QString TypedWord()
{
    // Used by both the typing step and the Tab step. The Tab step expects the input box to hold
    // exactly this word.
    return u"发货"_s;
}

QString Quoted(const QString &text)
{
    return u'"' + text + u'"';
}

// For example, {"a", "b"} gives "a", "b" with each entry quoted. An empty list gives the unquoted
// word nothing, so it cannot be mistaken for a list with one empty entry.
QString Quoted(const QStringList &texts)
{
    return texts.isEmpty() ? u"nothing"_s : u'"' + texts.join(u"\", \""_s) + u'"';
}

// A phrase as its row reads: "[description]" before the text when it has one.
QString RowText(const QString &description, const QString &text)
{
    // For example, description "d" and text "t" give "[d]t"; an empty description gives "t".
    return description.isEmpty() ? text : u'[' + description + u']' + text;
}

// selected: the row that must be highlighted, alone; -1 for any.
QString CategoryListProblem(const phrases::Form1 *panel, const QList<PhraseCategory> &book, int selected)
{
    // Each row is compared with the book's category at the same position as a "name / description"
    // pair. A row too many or too few also fails.
    const QList<phrases::Listmark *> rows = ShownCategoryRows(panel);
    QStringList shown;
    for (const phrases::Listmark *row : rows)
        shown.append(row->Caption() + u" / "_s + row->TagCaption());
    QStringList expected;
    for (const PhraseCategory &category : book)
        expected.append(category.name + u" / "_s + category.description);
    if (shown != expected)
        return u"the category list shows "_s + Quoted(shown) + u", not "_s + Quoted(expected);
    // A selected of -1 skips the highlight check. Otherwise only the row at selected may be
    // highlighted: with selected 1, a highlighted row 0 or row 2, or an unhighlighted row 1,
    // fails.
    for (qsizetype i = 0; selected >= 0 && i < rows.size(); ++i) {
        if (rows.at(i)->Selected() != (i == selected))
            return u"the category "_s + Quoted(rows.at(i)->Caption())
                + (i == selected ? u" is not highlighted"_s : u" is highlighted too"_s);
    }
    return {};
}

// Compares the shown phrase rows with the category's phrases, in order, as row texts. It then
// compares each row's tag colour with its phrase's colour; that loop runs only once the texts
// match, so the indexes line up.
QString PhraseListProblem(const phrases::Form1 *panel, const PhraseCategory &category)
{
    const QList<phrases::win8button *> rows = ShownPhraseRows(panel);
    QStringList shown;
    for (const phrases::win8button *row : rows)
        shown.append(RowText(row->TagCaption(), row->Caption()));
    QStringList expected;
    for (const phrases::Phrase &phrase : category.phrases)
        expected.append(RowText(phrase.description, phrase.text));
    if (shown != expected)
        return u"the phrase list shows "_s + Quoted(shown) + u", not the phrases of "_s + Quoted(category.name) + u": "_s
            + Quoted(expected);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i)->TagColor() != category.phrases.at(i).TagColor)
            return u"the description of "_s + Quoted(rows.at(i)->Caption()) + u" is not in its colour"_s;
    }
    return {};
}

// selected must be a valid index into book, because book.at(selected) is read for the phrase list.
// Unlike in CategoryListProblem, -1 is not allowed here.
QString PhrasePanelProblem(const TourContext &c, const QList<PhraseCategory> &book, int selected)
{
    const phrases::Form1 *panel = PhrasePanel(c);
    if (!panel || !panel->isVisible())
        return u"the phrase panel is not shown"_s;
    if (QString problem = CategoryListProblem(panel, book, selected); !problem.isEmpty())
        return problem;
    return PhraseListProblem(panel, book.at(selected));
}

// Puts the chat window back at its starting geometry and waits for the sim window and the docking
// to follow. It then checks the first category as current, clicks the second, and checks its
// phrases. The book needs at least two categories.
QCoro::Task<QString> ShowPhrases(TourContext &c, QList<PhraseCategory> book)
{
    if (book.size() < 2)
        co_return u"the phrase book has fewer than two categories"_s;
    ChatWindowView *chat = c.view.chatWindow(c.accounts.shop);
    if (!chat)
        co_return u"the chat window is not shown"_s;
    // Back to where it started, as the seller drags it: the client's main windows show
    // again, and the phrase panel is no taller than it needs to be.
    const QRect start = c.accounts.chatWindow;
    chat->setGeometry(start);
    // ChatRect must come to equal the geometry just set. Otherwise the sim window did not follow
    // the chat window.
    if (!co_await WaitUntil([&] { return ChatRect(c) == start; }, kStepMs))
        co_return u"the chat window was put back on screen, but its sim window did not follow"_s;
    if (!co_await WaitUntil([&c] { return DockingProblem(c).isEmpty(); }, kStepMs))
        co_return DockingProblem(c);

    // The first category is the current one when the panel loads.
    if (!co_await WaitUntil([&] { return PhrasePanelProblem(c, book, 0).isEmpty(); }, kStepMs))
        co_return PhrasePanelProblem(c, book, 0);
    // The buyer asks about shipping: the seller picks the shipping answers.
    Click(ShownCategoryRows(PhrasePanel(c)).at(1));
    // After the click, the second category must be the only highlighted one, and its phrases must
    // fill the list.
    if (!co_await WaitUntil([&] { return PhrasePanelProblem(c, book, 1).isEmpty(); }, kStepMs))
        co_return PhrasePanelProblem(c, book, 1);
    co_return QString();
}

// The editor counts as shown only when it is open, visible, and over the dimming overlay.
bool EditorShown(const TourContext &c)
{
    const phrases::Form1 *panel = PhrasePanel(c);
    return panel && panel->editor()->isOpen() && panel->editor()->isVisible() && panel->overlay()->isVisible();
}

QCoro::Task<QString> OpenPhraseEditor(TourContext &c)
{
    phrases::Form1 *panel = PhrasePanel(c);
    if (!panel || !panel->isVisible())
        co_return u"the phrase panel is not shown"_s;
    Click(panel->newPhraseButton());
    if (!co_await WaitUntil([&c] { return EditorShown(c); }, kStepMs))
        co_return u"\"新建短语\" did not open the phrase editor over the dimmed panel"_s;
    phrases::PhraseEditor *editor = PhrasePanel(c)->editor();
    // A set ChangeValue marks an editor working on an existing phrase; a new phrase needs it
    // unset.
    if (editor->ChangeValue)
        co_return u"the editor opened on an existing phrase, not on a new one"_s;
    if (editor->descriptionBox()->text() != kDescriptionPrompt)
        co_return u"the description box of a new phrase shows "_s + Quoted(editor->descriptionBox()->text())
            + u", not its prompt"_s;

    Click(editor->emoticonButton());
    if (!co_await WaitUntil([&c] { return EditorShown(c) && PhrasePanel(c)->editor()->emoticonPopup()->isVisible(); },
                            kStepMs))
        co_return u"the emoticon button did not open the emoticon grid"_s;
    // The panel and the editor are looked up again after the wait, rather than reusing the
    // pointers fetched before it.
    panel = PhrasePanel(c);
    editor = panel->editor();
    const QRect grid = editor->emoticonPopup()->geometry();
    // For example, a grid at 10,10 of 200×150 fits in a 300×400 panel rect; a grid whose right
    // edge passes 300 does not.
    if (!panel->rect().contains(grid))
        co_return u"the emoticon grid (%1,%2 %3×%4) does not fit in the phrase panel"_s.arg(grid.x()).arg(grid.y())
            .arg(grid.width()).arg(grid.height());
    // The grid is there to write with: the prompt has left the content box.
    if (!editor->contentBox()->toPlainText().isEmpty())
        co_return u"the content box still shows "_s + Quoted(editor->contentBox()->toPlainText());
    co_return QString();
}

// Cancels an open editor first and waits until it and the overlay are hidden. It then
// double-clicks the phrase at index in the category and waits for that phrase in both the client's
// input text and the chat window's input box.
QCoro::Task<QString> PutPhrase(TourContext &c, PhraseCategory category, int index)
{
    phrases::Form1 *panel = PhrasePanel(c);
    ChatWindowView *chat = c.view.chatWindow(c.accounts.shop);
    if (!panel || !chat)
        co_return u"the phrase panel or the chat window is not shown"_s;
    // The draft from the editor waits for the next new phrase.
    if (panel->editor()->isOpen()) {
        Click(panel->editor()->cancelButton());
        if (!co_await WaitUntil(
                [&c] {
                    const phrases::Form1 *p = PhrasePanel(c);
                    return p && !p->editor()->isVisible() && !p->overlay()->isVisible();
                },
                kStepMs))
            co_return u"the phrase editor did not close"_s;
        panel = PhrasePanel(c);
    }

    // The message counts phrases from one, so index 1 is reported as phrase 2.
    if (index < 0 || index >= category.phrases.size())
        co_return u"the category "_s + Quoted(category.name) + u" has no phrase "_s + QString::number(index + 1);
    const QList<phrases::win8button *> rows = ShownPhraseRows(panel);
    const QString text = category.phrases.at(index).text;
    // The row at the same position must show this phrase's text, so the double click lands on the
    // intended phrase.
    if (index >= rows.size() || rows.at(index)->Caption() != text)
        co_return u"the phrase list does not show "_s + Quoted(text);
    DoubleClick(rows.at(index));
    const auto put = [&] {
        return c.client.inputText(c.accounts.shop) == text && chat->inputBox()->toPlainText() == text;
    };
    if (!co_await WaitUntil(put, kStepMs))
        co_return u"the input box holds "_s + Quoted(c.client.inputText(c.accounts.shop)) + u", not "_s + Quoted(text);
    co_return QString();
}

// The phrases the typing aid suggests for the word, best first: those with the word in
// their description, then those with it in their text, each in file order. (The phrase
// book has no phrase that shares only some of the word's characters, which would follow.)
QList<phrases::Phrase> PhrasesHolding(const QList<PhraseCategory> &book, const QString &word)
{
    // A phrase goes into at most one list, and a description match wins over a text match. For
    // example, A with the word in its description and B with it only in its text come out as A
    // then B, whatever their category order.
    QList<phrases::Phrase> inDescription;
    QList<phrases::Phrase> inText;
    for (const PhraseCategory &category : book) {
        for (const phrases::Phrase &phrase : category.phrases) {
            if (phrase.description.contains(word))
                inDescription.append(phrase);
            else if (phrase.text.contains(word))
                inText.append(phrase);
        }
    }
    return inDescription + inText;
}

// Goes through the suggestion rows from the top, up to SuggestionRows::kCount, and keeps the
// visible ones. A hidden row in the middle is skipped; SuggestionProblem then catches it by
// comparing positions.
QList<aid::win8button *> ShownSuggestions(const aid::Form1 *aid)
{
    QList<aid::win8button *> rows;
    for (int i = 0; i < aid::SuggestionRows::kCount; ++i) {
        if (aid->keyList(i)->isVisible())
            rows.append(aid->keyList(i));
    }
    return rows;
}

// Empty once the visible suggestions match expected in order as row texts and fill the top rows
// without gaps. The no-match tip must be hidden, and every row must be a phrase row keyed to the
// word with some red in its picture.
QString SuggestionProblem(const TourContext &c, const QList<phrases::Phrase> &expected, const QString &word)
{
    const aid::Form1 *aid = TypingAidPanel(c);
    if (!aid || !aid->isVisible())
        return u"the typing-aid panel is not shown"_s;
    const QList<aid::win8button *> rows = ShownSuggestions(aid);
    QStringList shown;
    for (const aid::win8button *row : rows)
        shown.append(RowText(row->TagCaption(), row->Caption()));
    QStringList wanted;
    for (const phrases::Phrase &phrase : expected)
        wanted.append(RowText(phrase.description, phrase.text));
    if (shown != wanted)
        return u"the typing aid suggests "_s + Quoted(shown) + u", not "_s + Quoted(wanted);
    // The rows are the top ones, one under the other.
    for (int i = 0; i < rows.size(); ++i) {
        // Each shown row must be the row at the same position: two shown rows must be keyList(0)
        // and keyList(1).
        if (rows.at(i) != aid->keyList(i))
            return u"the suggestions do not start at the top row"_s;
    }
    if (aid->TipLab()->isVisible())
        return u"the no-match tip shows over the suggestions"_s;
    for (aid::win8button *row : rows) {
        // A row whose ShowMode is set is not a phrase row. Each row must also carry the typed word
        // as its keyword.
        if (row->ShowMode() || row->keyword() != word)
            return u"the suggestion "_s + Quoted(row->Caption()) + u" is not a phrase row set off by "_s + Quoted(word);
        // The row's picture is grabbed and must contain red pixels, the matched characters being
        // drawn in red.
        if (!ShowsRed(row->grab().toImage()))
            return u"the suggestion "_s + Quoted(row->Caption()) + u" shows no characters in red"_s;
    }
    return {};
}

// Empties the input box and then types the word one prefix at a time, waiting each time until the
// typing aid has seen the box's text. It ends by checking the suggestions against PhrasesHolding.
QCoro::Task<QString> TypeForSuggestions(TourContext &c, QList<PhraseCategory> book)
{
    const QString word = TypedWord();
    const QString &shop = c.accounts.shop;
    ChatWindowView *chat = c.view.chatWindow(shop);
    if (!chat || !TypingAidPanel(c))
        co_return u"the chat window or the typing-aid panel is not shown"_s;

    // The seller empties the box, and the typing aid's watch sees it empty.
    c.client.typeText(shop, QString());
    // The typing aid must have seen the empty box before typing begins, so it starts from no text.
    const auto cleared = [&c] {
        const aid::Form1 *aid = TypingAidPanel(c);
        return aid && aid->Text1().isEmpty();
    };
    if (!co_await WaitUntil(cleared, kStepMs))
        co_return u"the typing aid did not see the input box emptied"_s;
    // Then types the word a character at a time, each seen by the typing aid's watch.
    for (qsizetype n = 1; n <= word.size(); ++n) {
        // For a two-character word, the box goes from empty to the first character and then to
        // both. The aid must see each state before the next is typed, so no prefix is skipped.
        const QString typed = word.left(n);
        c.client.typeText(shop, typed);
        const auto seen = [&] {
            const aid::Form1 *aid = TypingAidPanel(c);
            return aid && aid->Text1() == typed;
        };
        if (!co_await WaitUntil(seen, kStepMs))
            co_return u"the typing aid did not see "_s + Quoted(typed) + u" in the input box"_s;
    }
    // The chat window's own input box must also show the whole word, not just the client's text.
    if (!co_await WaitUntil([&] { return chat->inputBox()->toPlainText() == word; }, kStepMs))
        co_return u"the chat window's input box shows "_s + Quoted(chat->inputBox()->toPlainText()) + u", not "_s
            + Quoted(word);

    // An empty result means the book cannot test the typing aid, so the step fails before waiting
    // on suggestions.
    const QList<phrases::Phrase> expected = PhrasesHolding(book, word);
    if (expected.isEmpty())
        co_return u"the phrase book has no phrase with "_s + Quoted(word);
    if (!co_await WaitUntil([&] { return SuggestionProblem(c, expected, word).isEmpty(); }, kStepMs))
        co_return SuggestionProblem(c, expected, word);
    co_return QString();
}

// Needs the previous step to have left suggestions showing and the input holding the typed word.
// It brings the chat window to the foreground and holds Tab until the input text changes.
// Afterwards the input must hold the first suggestion, and the suggestion rows must be unchanged,
// with only the first highlighted.
QCoro::Task<QString> TakeFirstSuggestion(TourContext &c)
{
    const QString &shop = c.accounts.shop;
    const QString word = TypedWord();
    aid::Form1 *aid = TypingAidPanel(c);
    ChatWindowView *chat = c.view.chatWindow(shop);
    if (!aid || !chat)
        co_return u"the chat window or the typing-aid panel is not shown"_s;
    const QList<aid::win8button *> rows = ShownSuggestions(aid);
    // Both conditions hold only right after the typing step; any other input means there is
    // nothing here to take.
    if (rows.isEmpty() || c.client.inputText(shop) != word)
        co_return u"there is no suggestion for "_s + Quoted(word) + u" to take"_s;
    const QString first = rows.first()->Caption();

    // The seller is typing in the chat window: it is the foreground window.
    const platform::Hwnd chatWindow = c.client.workbench(shop);
    // The chat window must be the foreground window for Tab to reach it; the check right after
    // catches a refused switch.
    c.client.setForeground(chatWindow);
    if (c.client.desktop().foregroundWindow() != chatWindow)
        co_return u"the chat window did not come to the foreground"_s;
    // Tab is held until the client's input text is no longer the typed word.
    const bool taken = co_await HoldKeyUntil(
        c.client, platform::vk::Tab, [&] { return c.client.inputText(shop) != word; }, kStepMs);
    if (!taken)
        co_return u"Tab left the input box as it was"_s;
    // A keyboard tick after the repeat pause would show a second move, had the key stayed down.
    co_await web::WaitMs(aid::KeyNavigator::kRepeatMs + 2 * aid::Form1::kKeyboardMs);

    // The typing-aid panel is looked up again after the waits.
    aid = TypingAidPanel(c);
    if (!aid)
        co_return u"the typing-aid panel has gone"_s;
    if (c.client.inputText(shop) != first)
        co_return u"Tab put "_s + Quoted(c.client.inputText(shop)) + u" into the input box, not the first suggestion "_s
            + Quoted(first);
    const QList<aid::win8button *> after = ShownSuggestions(aid);
    // The same row objects, in the same order, must still be shown; only the highlight may have
    // moved.
    if (after != rows)
        co_return u"the suggestions changed when Tab took the first one"_s;
    // Only the first row may be highlighted, marking the suggestion Tab took.
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (after.at(i)->Selected() != (i == 0))
            co_return u"the suggestion "_s + Quoted(after.at(i)->Caption())
                + (i == 0 ? u" is not highlighted as taken"_s : u" is highlighted as well"_s);
    }
    if (!co_await WaitUntil([&] { return chat->inputBox()->toPlainText() == first; }, kStepMs))
        co_return u"the chat window's input box does not show "_s + Quoted(first);
    co_return QString();
}

// The operation password the seller chooses for the backups.
QString BackupPassword()
{
    // Typed by both BackUp and Restore; Restore must use the password the backup set.
    return u"qh2024&ok"_s;
}

// The backup panel counts as shown only with the dimming overlay visible over the phrase panel.
bool BackupPanelShown(const TourContext &c)
{
    const phrases::Form1 *panel = PhrasePanel(c);
    return panel && panel->backupPanel()->isVisible() && panel->overlay()->isVisible();
}

// Clicks the sync button only when the backup panel is not already open, so the step can follow
// one that left it open.
QCoro::Task<QString> OpenBackupPanel(TourContext &c)
{
    phrases::Form1 *panel = PhrasePanel(c);
    if (!panel || !panel->isVisible())
        co_return u"the phrase panel is not shown"_s;
    if (!BackupPanelShown(c))
        Click(panel->syncButton());
    if (!co_await WaitUntil([&c] { return BackupPanelShown(c); }, kStepMs))
        co_return u"\"同步\" did not open the backup panel over the dimmed phrase panel"_s;
    co_return QString();
}

// The seller clicks into the password box (its prompt leaves, what is typed is masked)
// and types the password.
void TypePassword(QLineEdit *box, const QString &password)
{
    // The focus-in comes first, so the box handles gaining focus before the password is set.
    // BackUp then checks that the box masks it.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(box, &focusIn);
    box->setText(password);
}

// Switches to the phrase tab, opens the backup panel, and checks its first-use note and password
// prompt. It keeps the phrase file's bytes in saved, types the password and backs up, expecting a
// success status.
QCoro::Task<QString> BackUp(TourContext &c, std::shared_ptr<QByteArray> saved)
{
    // The phrase tab is the one to work in.
    auto *workbench = qobject_cast<host::Main *>(c.host.workbench());
    if (!workbench || !workbench->isVisible())
        co_return u"the workbench is not shown"_s;
    // Tab 0 of the workbench's menu is the phrase tab.
    Click(workbench->MenuTabButton(0));
    if (!co_await WaitUntil([&c] { return PhrasePanel(c) && PhrasePanel(c)->isVisible(); }, kStepMs))
        co_return u"the phrase tab does not show the phrase panel"_s;
    const QString notOpen = co_await OpenBackupPanel(c);
    if (!notOpen.isEmpty())
        co_return notOpen;
    phrases::BackupPanel *backup = PhrasePanel(c)->backupPanel();
    if (backup->statusLine()->text() != u"第一次使用该功能的用户,请输入一个操作密码,并备份一次短语。")
        co_return u"the backup panel opens with "_s + Quoted(backup->statusLine()->text())
            + u", not its first-use note"_s;
    if (backup->passwordBox()->text() != u"输入操作密码")
        co_return u"the password box shows "_s + Quoted(backup->passwordBox()->text()) + u", not its prompt"_s;

    // The bytes are stored in saved before the backup runs. Restore later compares the restored
    // file with them byte for byte.
    QFile file(PhrasePanel(c)->msgFile());
    if (!file.open(QIODevice::ReadOnly))
        co_return u"cannot read the phrase file "_s + file.fileName();
    *saved = file.readAll();
    TypePassword(backup->passwordBox(), BackupPassword());
    if (backup->passwordBox()->echoMode() != QLineEdit::Password)
        co_return u"the password box does not mask the password"_s;
    Click(backup->backupButton());
    // The backup counts as ended when the panel is not busy, has no pending requests, and its
    // status no longer starts with the in-progress text.
    const auto answered = [&c] {
        const phrases::Form1 *p = PhrasePanel(c);
        return p && !p->backupPanel()->busy() && p->backupPanel()->pending() == 0
            && !p->backupPanel()->statusLine()->text().startsWith(u"备份中"_s);
    };
    if (!co_await WaitUntil(answered, kStepMs))
        co_return u"the backup did not end: "_s + Quoted(backup->statusLine()->text());
    // The service's answer to a first backup (it sets the password too).
    const QString status = PhrasePanel(c)->backupPanel()->statusLine()->text();
    if (!status.contains(u"备份成功"_s))
        co_return u"the backup ended with "_s + Quoted(status);
    co_return QString();
}

// book is a copy, so the removeAt below changes only this step's view of the categories. The
// restore steps still see the full book.
QCoro::Task<QString> DeleteCategory(TourContext &c, QList<PhraseCategory> book, int index)
{
    phrases::Form1 *panel = PhrasePanel(c);
    if (!panel || !BackupPanelShown(c))
        co_return u"the backup panel is not shown"_s;
    Click(panel->backupPanel()->closeButton());
    if (!co_await WaitUntil([&c] { return PhrasePanel(c) && !BackupPanelShown(c); }, kStepMs))
        co_return u"the backup panel's close button left it open"_s;
    const QList<phrases::Listmark *> rows = ShownCategoryRows(PhrasePanel(c));
    if (index >= rows.size())
        co_return u"the category list has no row "_s + QString::number(index + 1);
    phrases::Listmark *row = rows.at(index);
    // The pointer comes over the row: its delete button shows; a click asks to confirm.
    QEnterEvent enter(QPointF(5, 5), row->mapToGlobal(QPointF(5, 5)), row->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(row, &enter);
    if (!co_await WaitUntil([row] { return row->deleteButton()->isVisible(); }, kStepMs))
        co_return u"pointing at "_s + Quoted(row->Caption()) + u" shows no delete button"_s;
    Click(row->deleteButton());
    if (!co_await WaitUntil([row] { return row->confirmButton()->isVisible(); }, kStepMs))
        co_return u"the delete button of "_s + Quoted(row->Caption()) + u" did not ask to confirm"_s;
    Click(row->confirmButton());
    // The expected list drops the same category, and the highlight is not checked (selected -1).
    book.removeAt(index);
    // Which category is current after the current one went is the panel's business.
    if (!co_await WaitUntil([&] { return CategoryListProblem(PhrasePanel(c), book, -1).isEmpty(); }, kStepMs))
        co_return CategoryListProblem(PhrasePanel(c), book, -1);
    co_return QString();
}

// Opens the backup panel, types the password if the box does not already hold it, and restores. It
// then checks the full book with the first category current, and that the phrase file's bytes
// equal those saved before the backup.
QCoro::Task<QString> Restore(TourContext &c, QList<PhraseCategory> book, std::shared_ptr<QByteArray> saved)
{
    const QString notOpen = co_await OpenBackupPanel(c);
    if (!notOpen.isEmpty())
        co_return notOpen;
    phrases::BackupPanel *backup = PhrasePanel(c)->backupPanel();
    // The text is compared with the password, so a box still showing its prompt gets the password
    // typed in.
    if (backup->passwordBox()->text() != BackupPassword())
        TypePassword(backup->passwordBox(), BackupPassword());
    Click(backup->restoreButton());
    const auto restored = [&c] {
        const phrases::Form1 *p = PhrasePanel(c);
        return p && !p->backupPanel()->busy() && p->backupPanel()->statusLine()->text() == u"短语恢复完成";
    };
    if (!co_await WaitUntil(restored, kStepMs))
        co_return u"the restore ended with "_s + Quoted(PhrasePanel(c)->backupPanel()->statusLine()->text());
    // Behind the panel: every category is back, the first one current.
    if (QString problem = PhrasePanelProblem(c, book, 0); !problem.isEmpty())
        co_return problem;
    QFile file(PhrasePanel(c)->msgFile());
    // A file that cannot be opened, or whose bytes differ from saved, fails the step.
    if (!file.open(QIODevice::ReadOnly) || file.readAll() != *saved)
        co_return u"the restored phrase file differs from the one backed up"_s;
    co_return QString();
}

// Closes the backup panel and waits until the phrase panel behind it shows every category, with
// the first one's phrases.
QCoro::Task<QString> CloseRestoredPanel(TourContext &c, QList<PhraseCategory> book)
{
    phrases::Form1 *panel = PhrasePanel(c);
    if (!panel || !BackupPanelShown(c))
        co_return u"the backup panel is not shown"_s;
    Click(panel->backupPanel()->closeButton());
    if (!co_await WaitUntil([&c] { return PhrasePanel(c) && !BackupPanelShown(c); }, kStepMs))
        co_return u"the backup panel's close button left it open"_s;
    if (!co_await WaitUntil([&] { return PhrasePanelProblem(c, book, 0).isEmpty(); }, kStepMs))
        co_return PhrasePanelProblem(c, book, 0);
    co_return QString();
}

} // namespace

// The steps share one byte buffer through the shared_ptr: BackUp fills it and Restore reads it, so
// they must run in this order. If the book has no second category, book.value(kDeleted) gives an
// empty name.
QList<TourStep> BackupSteps(const QList<PhraseCategory> &book)
{
    // The shipping answers go and come back.
    constexpr int kDeleted = 1;
    auto saved = std::make_shared<QByteArray>();
    return {
        {u"backup"_s, u"\"同步\": the phrases backed up to the maker's service (a kavro-server on loopback)"_s,
         [saved](TourContext &c) { return BackUp(c, saved); }},
        {u"category-deleted"_s, u"the category \""_s + book.value(kDeleted).name + u"\" deleted"_s,
         [book](TourContext &c) { return DeleteCategory(c, book, kDeleted); }},
        {u"restored"_s, u"\"恢复短语\": the backup restored, every category back"_s,
         [book, saved](TourContext &c) { return Restore(c, book, saved); }},
        {u"restored-lists"_s, u"the backup panel closed: both categories back, the first one's phrases shown"_s,
         [book](TourContext &c) { return CloseRestoredPanel(c, book); }},
    };
}

// If the book lacks a second category, book.value(1) gives a default one with no phrases.
// PutPhrase then reports that kPutIndex has no phrase.
QList<TourStep> PhraseSteps(const QList<PhraseCategory> &book)
{
    // The phrase to put into the chat with a double click: the shipping answers' second.
    constexpr int kPutIndex = 1;
    return {
        {u"phrases"_s, u"phrase panel: the shop's two categories, the shipping answers picked"_s,
         [book](TourContext &c) { return ShowPhrases(c, book); }},
        {u"phrase-editor"_s, u"\"新建短语\": the phrase editor with its emoticon grid"_s, OpenPhraseEditor},
        {u"phrase-put"_s, u"a double-clicked phrase put into the chat's input box"_s,
         [book](TourContext &c) { return PutPhrase(c, book.value(1), kPutIndex); }},
        {u"typing-aid"_s, u"typing \""_s + TypedWord() + u"\": the typing aid suggests phrases, matched characters in red"_s,
         [book](TourContext &c) { return TypeForSuggestions(c, book); }},
        {u"tab"_s, u"Tab puts the first suggestion into the input box"_s, TakeFirstSuggestion},
    };
}

} // namespace kavro::demo
