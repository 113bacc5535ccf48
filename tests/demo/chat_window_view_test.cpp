/*
 * Drives the demo's chat window for the shop account against a simulated desktop and IM client,
 * and checks both directions of the link. Changes made in the sim model must reach the Qt widgets:
 * messages, the chat shown, input text, geometry, maximise and close. User actions on the widgets
 * must reach the model: tab clicks, typing, send, moves, caption drags and activation. Each test
 * builds a fresh two-account world in the fixture, where the shop account starts with an open
 * workbench window; SetUp fetches its view and waits until it is exposed. Model-to-view updates
 * arrive through the event loop, so tests call Settle or WaitFor before checking the widgets.
 */
#include "demo/chat_window_view.h"
#include "demo/im_client_view.h"
#include "demo/input_mirror.h"
#include "support/sim/sim_world.h"
#include "web/codepage.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace kavro;
using namespace Qt::StringLiterals;
using testsupport::kBuyers;
using testsupport::kShopAccount;
using testsupport::kVisibleBuyer;

// Upper bound in milliseconds for each WaitFor and for the close wait. A condition that never
// holds costs the test this long, and then the EXPECT after it fails.
constexpr int kWaitMs = 3000;

QRect ToQRect(const platform::Rect &r)
{
    // Converts by origin and size, so the rect from fromGeometry(150, 90, 700, 520) becomes
    // QRect(150, 90, 700, 520), which the move test relies on.
    return QRect(r.left, r.top, r.width(), r.height());
}

// Lets events run until the condition holds or the time is up; the check after it says
// what was wrong.
template <class Condition>
void WaitFor(Condition condition)
{
    (void)QTest::qWaitFor(condition, kWaitMs);
}

// Lets the redraw that a model change schedules run.
void Settle()
{
    // Runs several passes rather than one, so that events posted while earlier ones are handled
    // also run. An example is a model signal followed by the repaint it queues. Timers are not
    // waited for.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The example world on screen; the shop's chat window is the one under test.
class ChatWindowViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        // chatWindow gives null when the account has no open workbench. A fatal failure in SetUp
        // makes gtest skip the test body, so no test dereferences a null view.
        view = clientView.chatWindow(kShopAccount);
        ASSERT_NE(view, nullptr);
        // The geometry and activation checks need the window actually mapped by the window system.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    }

    // Gives the sim model's rectangle for the shop's workbench in Qt terms, for comparison with
    // the view's geometry. The windowRect result is dereferenced directly, so this is only called
    // while the workbench exists.
    QRect modelRect() const { return ToQRect(*desktop.windowRect(client.workbench(kShopAccount))); }
    QByteArray simInputBytes() const
    {
        // Reads the raw code-page bytes held by the sim edit window, not Unicode; tests compare
        // them with web::ToAnsi output.
        const std::string &bytes = desktop.window(client.inputBox(kShopAccount))->editText;
        return QByteArray(bytes.data(), qsizetype(bytes.size()));
    }
    bool transcriptShows(const QString &text) const { return view->transcript()->toPlainText().contains(text); }

    // Members initialise in declaration order: the world first, then the references into it, then
    // the client view built on the client. Moving world below them would bind the references to an
    // unbuilt object.
    std::unique_ptr<testsupport::SimWorld> world = testsupport::TwoAccountsOneWorkbench();
    platform::SimDesktop &desktop = world->desktop;
    sim::ImClient &client = world->client;
    demo::ImClientView clientView{client};
    // Null until SetUp fills it from clientView.
    demo::ChatWindowView *view = nullptr;
};

// Checks the view's initial mirror of the model: the title, the tabs in the buyers' order, the
// visible buyer's tab selected, only that chat in the transcript, and the geometry equal to the
// sim window's rect.
TEST_F(ChatWindowViewTest, ShowsTheAccountsChatsAndTheVisibleTranscript)
{
    EXPECT_EQ(view->windowTitle(), kShopAccount + u"--客服工作台"_s);
    EXPECT_EQ(view->caption()->title(), view->windowTitle());
    QStringList tabs;
    for (int i = 0; i < view->chatTabs()->count(); ++i)
        tabs.append(view->chatTabs()->tabText(i));
    EXPECT_EQ(tabs, kBuyers);
    EXPECT_EQ(view->chatTabs()->tabText(view->chatTabs()->currentIndex()), kVisibleBuyer);
    EXPECT_TRUE(transcriptShows(testsupport::kLastQuestion));
    // The transcript must carry the message timestamps, not only the text.
    EXPECT_TRUE(transcriptShows(u"2024-05-06 09:31:15"_s)) << "the time of the last question";
    EXPECT_FALSE(transcriptShows(u"包邮吗"_s)) << "another chat's message";
    // Geometry comes from the model at creation, before any move by the user.
    EXPECT_EQ(view->geometry(), modelRect());
}

TEST_F(ChatWindowViewTest, FollowsNewMessagesAndTheChatShown)
{
    // postBuyerMessage only changes the model; the transcript follows once Settle lets the queued
    // redraw run.
    client.postBuyerMessage(kShopAccount, kVisibleBuyer, u"还在吗"_s);
    Settle();
    EXPECT_TRUE(transcriptShows(u"还在吗"_s));

    // Switching to buyer 0 replaces the transcript rather than appending to it, so the message
    // just posted to the other chat must disappear.
    client.showChat(kShopAccount, kBuyers.at(0));
    Settle();
    EXPECT_EQ(view->chatTabs()->currentIndex(), 0);
    EXPECT_TRUE(transcriptShows(u"包邮吗"_s));
    EXPECT_FALSE(transcriptShows(u"还在吗"_s));
}

TEST_F(ChatWindowViewTest, ClickingATabShowsThatChatInTheClient)
{
    const QTabBar *tabs = view->chatTabs();
    // Clicks the centre of tab 1's rectangle. The model is checked before Settle, so the click
    // must update the client synchronously; the tab index and transcript are checked only after
    // Settle.
    QTest::mouseClick(view->chatTabs(), Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(client.visibleChat(kShopAccount), kBuyers.at(1));
    Settle();
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_FALSE(transcriptShows(testsupport::kLastQuestion)) << "still the chat shown before";
}

TEST_F(ChatWindowViewTest, TheInputBoxShowsWhatTheSimBoxHolds)
{
    // As a module puts text in: bytes of the code page into the edit window.
    desktop.sendSetText(client.inputBox(kShopAccount), web::ToAnsi(u"亲，今天发货"_s).toStdString());
    Settle();
    EXPECT_EQ(view->inputBox()->toPlainText(), u"亲，今天发货"_s);
    // The text is six characters: five Han characters and one full-width comma, each counting as
    // one. A caret at 6 therefore sits at the end.
    EXPECT_EQ(view->inputBox()->textCursor().position(), 6) << "caret after the text";
    // Clearing through the client with an empty string must empty the view's box as well.
    client.typeText(kShopAccount, QString());
    Settle();
    EXPECT_EQ(view->inputBox()->toPlainText(), QString());
}

TEST_F(ChatWindowViewTest, TypingWritesTheSimBoxInTheCodePage)
{
    // Focus is set first so that the input-method event and the key clicks edit the box.
    view->inputBox()->setFocus();
    // Chinese arrives from the input method, the rest from keys.
    QInputMethodEvent commit;
    // The event has a commit string and no preedit, so the text lands at once, as when composing
    // has finished.
    commit.setCommitString(u"好的"_s);
    QApplication::sendEvent(view->inputBox(), &commit);
    QTest::keyClicks(view->inputBox(), u" ok"_s);
    // The sim edit gets the code-page encoding of the whole mixed text, and the client decodes it
    // back to the same Unicode.
    EXPECT_EQ(simInputBytes(), web::ToAnsi(u"好的 ok"_s));
    EXPECT_EQ(client.inputText(kShopAccount), u"好的 ok"_s);
}

TEST_F(ChatWindowViewTest, WhatTheCodePageCannotHoldComesBackAsQuestionMarks)
{
    // A precondition on the code page itself: this character has no mapping, so ToAnsi yields a
    // single question mark.
    ASSERT_EQ(web::ToAnsi(u"ก"_s), "?") << "a character outside the code page";
    // setPlainText writes the sim edit at once, so the bytes are checked right away. The box's own
    // text is rewritten to the lossy round trip only later, hence the WaitFor.
    view->inputBox()->setPlainText(u"好ก"_s);
    EXPECT_EQ(simInputBytes(), web::ToAnsi(u"好?"_s));
    WaitFor([&] { return view->inputBox()->toPlainText() == u"好?"_s; });
    EXPECT_EQ(view->inputBox()->toPlainText(), u"好?"_s);
}

TEST_F(ChatWindowViewTest, SendPostsTheBoxAsTheSellersMessageAndEmptiesIt)
{
    // The message count is taken relative to the seeded chat rather than assumed.
    const qsizetype before = client.messages(kShopAccount, kVisibleBuyer).size();
    // With an empty box the click sends nothing, and the count stays unchanged.
    QTest::mouseClick(view->sendButton(), Qt::LeftButton);
    EXPECT_EQ(client.messages(kShopAccount, kVisibleBuyer).size(), before) << "nothing to send";

    view->inputBox()->setPlainText(u"亲，今天下午发货"_s);
    QTest::mouseClick(view->sendButton(), Qt::LeftButton);
    const QList<sim::ChatMessage> messages = client.messages(kShopAccount, kVisibleBuyer);
    ASSERT_EQ(messages.size(), before + 1);
    EXPECT_TRUE(messages.last().fromSeller);
    EXPECT_EQ(messages.last().text, u"亲，今天下午发货"_s);
    // The client's input is cleared at once; the view's box only after the redraw.
    EXPECT_EQ(client.inputText(kShopAccount), QString());
    Settle();
    EXPECT_EQ(view->inputBox()->toPlainText(), QString());
    EXPECT_TRUE(transcriptShows(u"亲，今天下午发货"_s));
}

// A QPlainTextEdit inserts a tab character by default, and with focus-changing enabled it would
// move focus instead. The checks require neither: the text stays "a" and focus stays in the box.
TEST_F(ChatWindowViewTest, TabNeitherEntersTheBoxNorLeavesIt)
{
    // hasFocus is only true inside the active window, so activation is awaited before the focus
    // checks.
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view));
    view->inputBox()->setFocus();
    ASSERT_TRUE(view->inputBox()->hasFocus());
    QTest::keyClicks(view->inputBox(), u"a"_s);
    QTest::keyClick(view->inputBox(), Qt::Key_Tab);
    EXPECT_EQ(client.inputText(kShopAccount), u"a"_s);
    EXPECT_TRUE(view->inputBox()->hasFocus());
}

TEST_F(ChatWindowViewTest, AModelMoveMovesTheWindow)
{
    const platform::Rect target = platform::Rect::fromGeometry(150, 90, 700, 520);
    // The model changes first; the view follows asynchronously once the window system applies the
    // request.
    client.setWorkbenchGeometry(kShopAccount, target);
    WaitFor([&] { return view->geometry() == ToQRect(target); });
    EXPECT_EQ(view->geometry(), ToQRect(target));
    // The window system's answer must not move the model anywhere else.
    QTest::qWait(50);
    // Checked after an extra wait, so that a late geometry event for this move has had time to
    // arrive.
    EXPECT_EQ(modelRect(), ToQRect(target));
}

TEST_F(ChatWindowViewTest, MovingOrSizingTheWindowMovesTheSimWindow)
{
    // Moves and resizes reach the model through the window system's events, so each step waits
    // until modelRect catches up.
    view->move(333, 222);
    WaitFor([&] { return modelRect().topLeft() == QPoint(333, 222); });
    EXPECT_EQ(modelRect().topLeft(), QPoint(333, 222));
    // The resize keeps the moved origin, so the expected rect combines both steps: 333,222 with a
    // size of 640 by 480.
    view->resize(640, 480);
    WaitFor([&] { return modelRect() == QRect(333, 222, 640, 480); });
    EXPECT_EQ(modelRect(), QRect(333, 222, 640, 480));
}

TEST_F(ChatWindowViewTest, DraggingTheCaptionMovesTheSimWindow)
{
    const QRect before = modelRect();
    // Presses at (100,10) and releases at (140,30) in caption coordinates. That is a drag of 40
    // right and 20 down, and the model rect must be translated by exactly that with no wait.
    QTest::mousePress(view->caption(), Qt::LeftButton, {}, QPoint(100, 10));
    QTest::mouseMove(view->caption(), QPoint(140, 30));
    QTest::mouseRelease(view->caption(), Qt::LeftButton, {}, QPoint(140, 30));
    EXPECT_EQ(modelRect(), before.translated(40, 20));
}

TEST_F(ChatWindowViewTest, TheMaximiseButtonMaximisesAndRestoresTheSimWindow)
{
    const QRect before = modelRect();
    // Maximise state is kept in the sim desktop under the window handle; the view's geometry then
    // follows to the desktop's work area.
    const platform::Hwnd window = client.workbench(kShopAccount);
    QTest::mouseClick(view->caption()->maximizeButton(), Qt::LeftButton);
    EXPECT_TRUE(desktop.isMaximized(window));
    WaitFor([&] { return view->geometry() == ToQRect(desktop.workArea()); });
    EXPECT_EQ(view->geometry(), ToQRect(desktop.workArea()));

    // A second click restores the model, and the view returns to the rect it had before
    // maximising.
    QTest::mouseClick(view->caption()->maximizeButton(), Qt::LeftButton);
    EXPECT_FALSE(desktop.isMaximized(window));
    WaitFor([&] { return view->geometry() == before; });
    EXPECT_EQ(view->geometry(), before);
}

TEST_F(ChatWindowViewTest, MaximisedFromOutsideTheModelMaximises)
{
    const platform::Hwnd window = client.workbench(kShopAccount);
    // A maximise coming from the window system, not from the caption, must become a model
    // maximise.
    view->setWindowState(Qt::WindowMaximized);
    EXPECT_TRUE(desktop.isMaximized(window));
    // The view must take the work-area geometry as a normal window, not as a Qt-maximised one;
    // hence the second condition.
    WaitFor([&] { return view->geometry() == ToQRect(desktop.workArea()) && !view->isMaximized(); });
    EXPECT_EQ(view->geometry(), ToQRect(desktop.workArea()));

    // Restoring in the model brings the view back to the model rect, and the view stays
    // unmaximised.
    client.setWorkbenchMaximized(kShopAccount, false);
    WaitFor([&] { return view->geometry() == modelRect(); });
    EXPECT_EQ(view->geometry(), modelRect());
    EXPECT_FALSE(view->isMaximized());
}

TEST_F(ChatWindowViewTest, ARestoreAndMoveInOneGoEndsWhereTheMoveSaid)
{
    // What the host does with a maximised chat window within one tick.
    const platform::Hwnd window = client.workbench(kShopAccount);
    // Maximise, restore and move all happen before the event loop runs, so three geometry requests
    // are outstanding. Answers to the earlier ones must not override the final move.
    client.setWorkbenchMaximized(kShopAccount, true);
    desktop.restoreWindow(window);
    desktop.moveWindow(window, 0, 0, 800, 560, true);
    WaitFor([&] { return view->geometry() == QRect(0, 0, 800, 560); });
    EXPECT_EQ(view->geometry(), QRect(0, 0, 800, 560));
    // The extra wait lets late answers to the earlier requests arrive; both the model and the view
    // must still be at the move's rect.
    QTest::qWait(100);
    EXPECT_EQ(modelRect(), QRect(0, 0, 800, 560));
    EXPECT_EQ(view->geometry(), QRect(0, 0, 800, 560));
}

TEST_F(ChatWindowViewTest, ActivatingTheWindowMakesItTheForegroundWindow)
{
    // Activation reaches the sim desktop through the InputMirror filter. It is installed for the
    // whole application here and removed before it leaves scope at the end.
    demo::InputMirror mirror(client);
    qApp->installEventFilter(&mirror);
    // A plain widget with no sim window counts as another program, so activating it must clear the
    // foreground to 0.
    QWidget ofAnotherProgram;
    ofAnotherProgram.show();
    ofAnotherProgram.activateWindow();
    WaitFor([&] { return desktop.foregroundWindow() == 0; });
    EXPECT_EQ(desktop.foregroundWindow(), 0u);

    view->activateWindow();
    WaitFor([&] { return desktop.foregroundWindow() == client.workbench(kShopAccount); });
    EXPECT_EQ(desktop.foregroundWindow(), client.workbench(kShopAccount));
    qApp->removeEventFilter(&mirror);
}

TEST_F(ChatWindowViewTest, TheCloseButtonClosesTheChatWindowInTheClient)
{
    // A QPointer turns null when the widget is deleted, so destruction is observed without
    // touching a dangling view.
    QPointer<demo::ChatWindowView> closing = view;
    QTest::mouseClick(view->caption()->closeButton(), Qt::LeftButton);
    // The client drops the workbench synchronously, so its handle is 0 at once; the view is
    // deleted later.
    EXPECT_EQ(client.workbench(kShopAccount), 0u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return closing.isNull(); }, kWaitMs));
    // After deletion the client view hands out no chat window for the account.
    EXPECT_EQ(clientView.chatWindow(kShopAccount), nullptr);
}

} // namespace
