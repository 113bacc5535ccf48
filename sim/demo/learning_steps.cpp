// Learning from the shop's online chat records: the typing-aid panel's "智能学习" opens the
// learning window, which signs in to the substitute marketplace and learns the days of the
// substitute chat-record service with the shop's viewing password; then a buyer asks a
// question those days answer, the robot rows propose the learned answers and Tab takes one.
#include "aid/learning_form.h"
#include "browser/browser.h"
#include "demo/chat_window_view.h"
#include "demo/im_client_view.h"
#include "demo/module_widgets.h"
#include "demo/page_script.h"
#include "demo/tour_actions.h"
#include "demo/tour_steps.h"
#include "platform/virtual_keys.h"
#include "sim/web/market_server.h"
#include "sim/web/shop_data.h"
#include "web/wait.h"

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QPlainTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QWebEnginePage>

#include <memory>

namespace kavro::demo {

using namespace Qt::StringLiterals;

namespace {

constexpr int kStepMs = 10000;
constexpr int kLearnMs = 60000;

// The buyer's question, and the answer the shop gave to it in the learned days.
constexpr QStringView kQuestion = u"这款笔记本多少钱？";
constexpr QStringView kLearnedAnswer = u"12元一本";

QString Quoted(const QString &text)
{
    return u"\""_s + text + u'"';
}

// The learning window on screen (it comes from the typing-aid plugin: told by class name).
aid::Form3 *LearningWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && QLatin1StringView(widget->metaObject()->className()) == "kavro::aid::Form3"_L1)
            return static_cast<aid::Form3 *>(widget);
    }
    return nullptr;
}

void CloseOtherWindows()
{
    // The notes viewer of the buyer card's steps would cover the panel.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && QLatin1StringView(widget->metaObject()->className()) == "kavro::aid::NotesViewer"_L1)
            widget->close();
    }
}

// Whether the learning panel has been raised over the sign-in browser (the service probed).
bool LearningPanelShown(const aid::Form3 *form)
{
    return form && form->learningPanel()->geometry().left() == 0;
}

// The window's status line (read here: the window's own code is in the plugin).
QString StatusText(const aid::Form3 *form)
{
    const QStatusBar *status = form ? form->findChild<QStatusBar *>() : nullptr;
    return status ? status->currentMessage() : QString();
}

simweb::SimShop MarketShop()
{
    return simweb::DefaultShopData(QDateTime::currentDateTime()).shops.at(simweb::kMarketShop);
}

// Signs in on the learning window's sign-in page unless the marketplace session already
// lets it through: the page fills in the account; the seller types the password.
QCoro::Task<bool> SignInIfAsked(aid::Form3 *form)
{
    QPointer<aid::Form3> window = form;
    const QString password = MarketShop().password;
    const QString ready = u"document.readyState === 'complete' && document.getElementById('TPL_password_1') ? 'form' : ''"_s;
    const QString submit = u"var f = document.getElementById('TPL_password_1'); if (f) { f.value = '"_s + password
        + u"'; document.getElementById('J_SubmitStatic').click(); } 'ok'"_s;
    for (int i = 0; i < 100; ++i) {
        if (!window)
            co_return false;
        if (LearningPanelShown(window))
            co_return true;
        browser::Browser *view = window->browser();
        const QString page = co_await PageValue(view, ready, 2000);
        if (window && page == u"form"_s) {
            co_await PageValue(view, submit, 2000);
            co_await web::WaitMs(500);
        } else {
            co_await web::WaitMs(200);
        }
    }
    co_return window && LearningPanelShown(window);
}

QCoro::Task<QString> Learn(TourContext &c, std::shared_ptr<QStringList> messages)
{
    CloseOtherWindows();
    aid::Form1 *panel = TypingAidPanel(c);
    if (!panel || !panel->learnButton())
        co_return u"the typing-aid panel has no \"智能学习\" button"_s;
    Click(panel->learnButton());
    if (!co_await WaitUntil([] { return LearningWindow() != nullptr; }, kStepMs))
        co_return u"\"智能学习\" did not open the learning window"_s;
    if (TypingAidPanel(c) && TypingAidPanel(c)->Timer1().isActive())
        co_return u"the typing-aid panel's watcher runs on while the learning window is open"_s;
    aid::Form3 *form = LearningWindow();
    // Messages go to the tour, which tells them, instead of stopping it in a message box.
    form->setMessageHandler([messages](const QString &text, const QString &title) {
        messages->append(title + u": "_s + text);
    });
    // "立即关闭" on the tips, as the seller clicks it.
    if (QLabel *closeTips = form->findChild<QLabel *>(u"closeTips"_s))
        Q_EMIT closeTips->linkActivated(u"#"_s);
    const bool signedIn = co_await SignInIfAsked(form);
    if (!signedIn)
        co_return u"the learning window did not get past the sign-in to its learning panel"_s
            + (messages->isEmpty() ? QString() : u" ("_s + messages->join(u"; "_s) + u')');
    form = LearningWindow();
    if (!form)
        co_return u"the learning window has gone"_s;

    // The records are behind the shop's viewing password.
    form->passwordBox()->setText(MarketShop().chatPassword);
    if (!form->learnButton()->isEnabled())
        co_return u"\"自动学习\" is not enabled"_s;
    Click(form->learnButton());
    const auto finished = [messages] { return !messages->isEmpty(); };
    if (!co_await WaitUntil(finished, kLearnMs))
        co_return u"the learning did not finish; the window says "_s + Quoted(StatusText(LearningWindow()));
    const QString said = messages->last();
    if (!said.contains(u"本次总共学习"_s))
        co_return u"the learning ended with "_s + Quoted(said);
    form = LearningWindow();
    if (!form)
        co_return u"the learning window has gone"_s;
    const QProgressBar *progress = form->progressBar();
    if (progress->maximum() < 2 || progress->value() != progress->maximum())
        co_return u"the progress bar stands at "_s + QString::number(progress->value()) + u" of "_s
            + QString::number(progress->maximum()) + u" days"_s;
    co_return QString();
}

// Whether the picture holds pixels of the rows' answer green (anti-aliased text).
bool ShowsGreen(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.green() > 0x60 && colour.red() < 0x40 && colour.blue() < 0x40)
                return true;
        }
    }
    return false;
}

QList<aid::win8button *> ShownRows(const aid::Form1 *panel)
{
    QList<aid::win8button *> rows;
    for (int i = 0; i < aid::SuggestionRows::kCount; ++i) {
        if (panel->keyList(i)->isVisible())
            rows.append(panel->keyList(i));
    }
    return rows;
}

QCoro::Task<QString> BuyerAsks(TourContext &c)
{
    if (aid::Form3 *form = LearningWindow())
        form->close();
    if (!co_await WaitUntil([] { return LearningWindow() == nullptr; }, kStepMs))
        co_return u"the learning window did not close"_s;
    const QString &shop = c.accounts.shop;
    const QString buyer = c.client.visibleChat(shop);
    if (buyer.isEmpty())
        co_return u"no chat is shown"_s;
    // The robot answers while the input box is empty.
    c.client.typeText(shop, QString());
    c.client.postBuyerMessage(shop, buyer, kQuestion.toString());
    const auto answered = [&c] {
        const aid::Form1 *panel = TypingAidPanel(c);
        if (!panel)
            return false;
        for (const aid::win8button *row : ShownRows(panel)) {
            if (row->ShowMode() && row->Caption() == kLearnedAnswer)
                return true;
        }
        return false;
    };
    if (!co_await WaitUntil(answered, kStepMs)) {
        const aid::Form1 *panel = TypingAidPanel(c);
        co_return u"the robot rows do not propose "_s + Quoted(kLearnedAnswer.toString()) + u" for "_s
            + Quoted(kQuestion.toString()) + (panel ? u"; the tip reads "_s + Quoted(panel->TipLab()->text()) : QString());
    }
    for (aid::win8button *row : ShownRows(TypingAidPanel(c))) {
        if (!row->ShowMode())
            co_return u"a phrase row "_s + Quoted(row->Caption()) + u" is shown among the robot rows"_s;
        // The matched words in red, the answer in green.
        const QImage drawn = row->grab().toImage();
        if (!ShowsRed(drawn) || !ShowsGreen(drawn))
            co_return u"the robot row "_s + Quoted(row->Caption()) + u" does not show red words and a green answer"_s;
    }
    co_return QString();
}

QCoro::Task<QString> TakeLearnedAnswer(TourContext &c)
{
    const QString &shop = c.accounts.shop;
    aid::Form1 *panel = TypingAidPanel(c);
    if (!panel)
        co_return u"the typing-aid panel is not shown"_s;
    const QList<aid::win8button *> rows = ShownRows(panel);
    if (rows.isEmpty() || !c.client.inputText(shop).isEmpty())
        co_return u"there is no robot row to take"_s;
    const QString first = rows.first()->Caption();
    const platform::Hwnd chatWindow = c.client.workbench(shop);
    c.client.setForeground(chatWindow);
    const bool taken = co_await HoldKeyUntil(
        c.client, platform::vk::Tab, [&] { return !c.client.inputText(shop).isEmpty(); }, kStepMs);
    if (!taken)
        co_return u"Tab left the input box empty"_s;
    if (c.client.inputText(shop) != first)
        co_return u"Tab put "_s + Quoted(c.client.inputText(shop)) + u" into the input box, not the first robot row "_s
            + Quoted(first);
    const QList<aid::win8button *> after = ShownRows(TypingAidPanel(c));
    if (after != rows)
        co_return u"the robot rows changed when Tab took the first one"_s;
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (after.at(i)->Selected() != (i == 0))
            co_return u"the robot row "_s + QString::number(i + 1)
                + (i == 0 ? u" is not highlighted as taken"_s : u" is highlighted as well"_s);
    }
    ChatWindowView *chat = c.view.chatWindow(shop);
    if (!chat || !co_await WaitUntil([&] { return chat->inputBox()->toPlainText() == first; }, kStepMs))
        co_return u"the chat window's input box does not show "_s + Quoted(first);
    co_return QString();
}

} // namespace

QList<TourStep> LearningSteps()
{
    auto messages = std::make_shared<QStringList>();
    return {
        {u"learning"_s,
         u"\"智能学习\": the learning window learned the days of the shop's online chat records, its progress full"_s,
         [messages](TourContext &c) { return Learn(c, messages); }},
        {u"robot-rows"_s, u"a buyer asks "_s + kQuestion + u": the robot rows propose the learned answers"_s, BuyerAsks},
        {u"robot-tab"_s, u"Tab puts the first learned answer into the input box"_s, TakeLearnedAnswer},
    };
}

} // namespace kavro::demo
