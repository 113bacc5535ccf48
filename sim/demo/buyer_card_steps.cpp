// The buyer card in the typing-aid panel: a risky buyer's credit figures on the warning
// background, a note typed about the buyer and found again after switching chats, and
// the notes viewer listing the stored buyers.
#include "aid/buyer_card_widget.h"
#include "aid/buyer_notes.h"
#include "aid/notes_viewer.h"
#include "demo/module_widgets.h"
#include "demo/screenshot.h"
#include "demo/tour_actions.h"
#include "demo/tour_steps.h"
#include "sim/web/market_server.h"
#include "web/settings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTreeWidget>

namespace kavro::demo {

using namespace Qt::StringLiterals;

namespace {

// The timeout in milliseconds that every WaitUntil in these steps gets.
constexpr int kStepMs = 10000;

// The chat buyer whose ratings hold many neutral and negative ones (the substitute credit
// service's figures for her), and the note the seller keeps about her.
constexpr QStringView kRiskyBuyer = u"李娜娜";
// These are compared in order with the card's four figure labels. Index 2 must also equal the
// percentage stored in the notes file.
const QStringList kRiskyFigures = {u"9"_s, u"4"_s, u"2.60%"_s, u"500"_s};
constexpr QStringView kNote = u"中差评多,发货前电话核对地址";

// Returns nullptr when there is no typing-aid panel; every step checks for that before using the
// card.
aid::BuyerCardWidget *BuyerCard(const TourContext &c)
{
    aid::Form1 *panel = TypingAidPanel(c);
    return panel ? panel->buyerCard() : nullptr;
}

// The card must not be null. It reads the label texts at indexes 0 to 3 in order.
QStringList Figures(const aid::BuyerCardWidget *card)
{
    QStringList figures;
    for (int i = 0; i < 4; ++i)
        figures.append(card->Taobao(i)->text());
    return figures;
}

// For example, {a, b} becomes "a", "b" with each text in double quotes, for the failure messages.
QString Quoted(const QStringList &texts)
{
    return u"\""_s + texts.join(u"\", \""_s) + u'"';
}

// The card of the buyer, filled: the id and the four figures shown.
QCoro::Task<bool> CardShows(TourContext &c, QString buyer, QStringList figures)
{
    // The card is fetched again on each poll, because it may only appear once the chat is shown.
    co_return co_await WaitUntil(
        [&] {
            const aid::BuyerCardWidget *card = BuyerCard(c);
            return card && card->UserID()->text() == buyer && Figures(card) == figures;
        },
        kStepMs);
}

// The card's background on the screen, beside the buyer id: dark red on the warning
// picture for many neutral and negative ratings.
bool ShowsWarningBackground(aid::BuyerCardWidget *card)
{
    // Samples one screen pixel two pixels inside the card's top-left corner, so the result depends
    // on what is actually painted and not on the widget's palette.
    const QImage screen = GrabScreen();
    const QColor colour = screen.pixelColor(card->mapToGlobal(QPoint(2, 2)));
    return colour.red() > 0x70 && colour.green() < 0x30 && colour.blue() < 0x30;
}

// Types text into the widget a character at a time, as key presses.
void Type(QWidget *widget, QStringView text)
{
    // Each key carries Qt::Key_unknown with the character as its text, so the widget inserts the
    // text itself. Every character gets a press and then a release.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

// The notes file sits in the shop account's subfolder of the program folder.
QString NotesFile(const TourContext &c)
{
    return QDir(web::programFolder()).filePath(c.accounts.shop + u"/BuyersData.xml"_s);
}

// Reads the file again on every call and returns its first row with this buyer id, or nullopt when
// there is none.
std::optional<aid::NotesViewerRow> StoredRow(const TourContext &c, QStringView buyer)
{
    for (const aid::NotesViewerRow &row : aid::NotesViewerRows(NotesFile(c))) {
        if (row.buyerId == buyer)
            return row;
    }
    return std::nullopt;
}

// Returns an empty string on success, otherwise a message saying what went wrong. Each check
// depends on the one before it.
QCoro::Task<QString> ShowRiskyBuyer(TourContext &c, const simweb::MarketServer &market)
{
    if (!BuyerCard(c))
        co_return u"the typing-aid panel has no buyer card"_s;
    // Until her chat is shown there must be no look-up, so the single look-up checked below can
    // only come from showing the chat.
    if (market.creditLookups().contains(kRiskyBuyer))
        co_return kRiskyBuyer + u" was looked up before her chat was shown"_s;
    c.client.showChat(c.accounts.shop, kRiskyBuyer.toString());
    if (!co_await CardShows(c, kRiskyBuyer.toString(), kRiskyFigures))
        co_return u"the card shows "_s + BuyerCard(c)->UserID()->text() + u' ' + Quoted(Figures(BuyerCard(c)))
            + u", not "_s + kRiskyBuyer + u' ' + Quoted(kRiskyFigures);
    aid::BuyerCardWidget *card = BuyerCard(c);
    // Exactly one credit look-up must happen for the buyer's first display.
    if (market.creditLookups().count(kRiskyBuyer) != 1)
        co_return u"the credit service was asked about "_s + kRiskyBuyer + u' '
            + QString::number(market.creditLookups().count(kRiskyBuyer)) + u" times, not once"_s;
    if (card->UserID()->palette().color(QPalette::WindowText) != Qt::white)
        co_return u"the buyer id is not white on the warning background"_s;
    // This waits because the background only shows on screen once the card has been painted.
    if (!co_await WaitUntil([card] { return ShowsWarningBackground(card); }, kStepMs))
        co_return u"the card does not show the dark red warning background"_s;

    // The seller writes a note about her: the hint over the empty box gives way to it.
    QPlainTextEdit *memo = card->Userpingjia();
    // A buyer shown for the first time has no note yet.
    if (!memo->toPlainText().isEmpty())
        co_return u"the memo box of a buyer seen for the first time is not empty"_s;
    if (!card->Picture2()->isVisible())
        co_return u"the hint is not shown over the empty memo box"_s;
    // A click on the panel makes it the active window, as the window system does.
    memo->window()->activateWindow();
    if (!co_await WaitUntil([memo] { return memo->window()->isActiveWindow(); }, kStepMs))
        co_return u"the typing-aid panel did not become the active window"_s;
    // Clicking the hint must hide it and hand the focus to the memo box below.
    Click(card->Picture2());
    if (card->Picture2()->isVisible())
        co_return u"a click on the hint did not hide it"_s;
    if (!co_await WaitUntil([memo] { return memo->hasFocus(); }, kStepMs))
        co_return u"the memo box did not take the focus"_s;
    Type(memo, kNote);
    if (memo->toPlainText() != kNote)
        co_return u"the memo box holds \""_s + memo->toPlainText() + u"\" after typing"_s;
    // The file is read straight after typing, with no wait, so the note must already be stored by
    // then.
    const std::optional<aid::NotesViewerRow> stored = StoredRow(c, kRiskyBuyer);
    if (!stored || stored->memo != kNote || stored->percentage != kRiskyFigures.at(2))
        co_return u"the notes file does not hold the note and the percentage for "_s + kRiskyBuyer;
    co_return QString();
}

// Depends on ShowRiskyBuyer having stored the note. The other buyer is the last one in the account
// list.
QCoro::Task<QString> SwitchAndBack(TourContext &c, const simweb::MarketServer &market)
{
    aid::BuyerCardWidget *card = BuyerCard(c);
    if (!card)
        co_return u"the typing-aid panel has no buyer card"_s;
    const QString other = c.accounts.buyers.last();
    c.client.showChat(c.accounts.shop, other);
    // Only the id is awaited here, because the other buyer's figures are not fixed by this step.
    if (!co_await WaitUntil([&] { return card->UserID()->text() == other; }, kStepMs))
        co_return u"the card did not change to "_s + other;
    // An empty memo shows that the note is kept per buyer and not left in the box.
    if (!card->Userpingjia()->toPlainText().isEmpty())
        co_return u"the card of "_s + other + u" shows the note about "_s + kRiskyBuyer;

    c.client.showChat(c.accounts.shop, kRiskyBuyer.toString());
    if (!co_await CardShows(c, kRiskyBuyer.toString(), kRiskyFigures))
        co_return u"back at "_s + kRiskyBuyer + u", the card shows "_s + card->UserID()->text() + u' '
            + Quoted(Figures(card));
    if (card->Userpingjia()->toPlainText() != kNote)
        co_return u"back at "_s + kRiskyBuyer + u", the memo box holds \""_s + card->Userpingjia()->toPlainText()
            + u"\", not the note"_s;
    if (card->Picture2()->isVisible())
        co_return u"the hint covers the note"_s;
    // The card is already filled at this point, so the background is checked once without waiting.
    if (!ShowsWarningBackground(card))
        co_return u"back at "_s + kRiskyBuyer + u", the card lost its warning background"_s;
    // Her figures come from the notes file now.
    if (market.creditLookups().count(kRiskyBuyer) != 1)
        co_return u"the credit service was asked about "_s + kRiskyBuyer + u" again"_s;
    co_return QString();
}

// Matches on the class name among visible top-level windows. The static_cast is only reached after
// that name check.
aid::NotesViewer *NotesWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && QLatin1StringView(widget->metaObject()->className()) == "kavro::aid::NotesViewer"_L1)
            return static_cast<aid::NotesViewer *>(widget);
    }
    return nullptr;
}

QCoro::Task<QString> OpenNotesViewer(TourContext &c)
{
    aid::BuyerCardWidget *card = BuyerCard(c);
    if (!card)
        co_return u"the typing-aid panel has no buyer card"_s;
    Click(card->notesButton());
    if (!co_await WaitUntil([] { return NotesWindow() != nullptr; }, kStepMs))
        co_return u"\"本地备忘查看\" did not open the notes viewer"_s;
    aid::NotesViewer *viewer = NotesWindow();
    // Panel 0 must be visible and panel 1 hidden when the viewer opens.
    if (!viewer->panel(0)->isVisible() || viewer->panel(1)->isVisible())
        co_return u"the notes viewer does not open on \"买家数据\""_s;
    const QTreeWidget *list = viewer->buyerList();
    // A snapshot of the file: the rows must be the file's, the note among them.
    const QList<aid::NotesViewerRow> rows = aid::NotesViewerRows(NotesFile(c));
    // The list must have as many rows as the file, in the same order, because rows are compared by
    // index below.
    if (list->topLevelItemCount() != rows.size())
        co_return u"the notes viewer lists "_s + QString::number(list->topLevelItemCount()) + u" buyers; the file holds "_s
            + QString::number(rows.size());
    bool noteShown = false;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        const aid::NotesViewerRow &row = rows.at(i);
        if (item->text(0) != row.buyerId || item->text(1) != row.memo || item->text(2) != row.percentage)
            co_return u"row "_s + QString::number(i + 1) + u" shows "_s
                + Quoted({item->text(0), item->text(1), item->text(2)}) + u", the file "_s
                + Quoted({row.buyerId, row.memo, row.percentage});
        // Column 2 must be red exactly when the file row is marked red.
        const bool red = item->foreground(2).color() == Qt::red;
        if (red != row.red)
            co_return u"the percentage of "_s + row.buyerId + (row.red ? u" is not red"_s : u" is red"_s);
        // Passes as soon as one row holds the risky buyer with the note and a red percentage.
        noteShown = noteShown || (row.buyerId == kRiskyBuyer && row.memo == kNote && row.red);
    }
    if (!noteShown)
        co_return u"the notes viewer does not list "_s + kRiskyBuyer + u" with the note and a red percentage"_s;
    co_return QString();
}

} // namespace

// The steps keep a pointer to market, so market must outlive them. The second step relies on the
// note stored by the first.
QList<TourStep> BuyerCardSteps(const simweb::MarketServer &market)
{
    const simweb::MarketServer *server = &market;
    return {
        {u"buyer-card"_s,
         u"buyer card: "_s + kRiskyBuyer + u"'s credit figures on the warning background, a note typed"_s,
         [server](TourContext &c) { return ShowRiskyBuyer(c, *server); }},
        {u"buyer-card-back"_s,
         u"another buyer and back: the note and the figures again, without a second look-up"_s,
         [server](TourContext &c) { return SwitchAndBack(c, *server); }},
        {u"buyer-notes"_s, u"\"本地备忘查看\": the notes viewer lists the stored buyers, the note among them"_s,
         OpenNotesViewer},
    };
}

} // namespace kavro::demo
