/*
 * Builds the docking part of the tour: four steps that act through the control window or the
 * substitute client's view, then wait for the host and sim to react. The steps first show the
 * pop-up from the tray, then open the shop's workbench. Next they move the chat window and
 * maximise it, each time waiting for the sim window and the host's docked windows to follow. Each
 * step starts from the state the one before left, so the order in DockingSteps matters.
 */
#include "demo/tour_steps.h"

#include "demo/chat_window_view.h"
#include "demo/control_window.h"
#include "demo/im_client_view.h"
#include "demo/tour_actions.h"
#include "host/host.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace kavro::demo {

using namespace Qt::StringLiterals;

namespace {

// The update check runs first and may wait for its service up to 30 s.
constexpr int kStartMs = 45000;
// The limit for each wait once the host is running.
constexpr int kStepMs = 10000;

QStringList VisibleCaptions(const TourContext &c)
{
    QStringList captions;
    for (const QAbstractButton *button : c.host.accountButtons()) {
        if (button->isVisible())
            captions.append(button->text());
    }
    return captions;
}

QCoro::Task<QString> ShowPopup(TourContext &c)
{
    if (!co_await WaitUntil([&c] { return c.host.trayForm() != nullptr; }, kStartMs))
        co_return u"the host never got past its update check to the tray"_s;
    Click(c.control.trayButton());
    QStringList expected = {c.accounts.shop + u" [点击后开启]"_s, c.accounts.subAccount + u" [打开工作台]"_s};
    // Both lists are sorted so the comparison ignores the order in which the pop-up lists the
    // buttons.
    expected.sort();
    const bool shown = co_await WaitUntil(
        [&] {
            QStringList captions = VisibleCaptions(c);
            captions.sort();
            // This runs only after the captions matched, so accountButtons() holds at least those
            // two buttons and first() exists. Its window being visible means the pop-up itself is
            // up.
            return captions == expected && c.host.accountButtons().first()->window()->isVisible();
        },
        kStepMs);
    if (!shown)
        co_return u"the pop-up shows the accounts \""_s + VisibleCaptions(c).join(u"\", \""_s) + u"\", not \""_s
            + expected.join(u"\", \""_s) + u'"';
    co_return QString();
}

QCoro::Task<QString> OpenWorkbench(TourContext &c)
{
    QAbstractButton *button = AccountButton(c, c.accounts.shop);
    if (!button)
        co_return u"the pop-up has no button for "_s + c.accounts.shop;
    Click(button);
    if (!co_await WaitUntil([&c] { return DockingProblem(c).isEmpty(); }, kStepMs))
        co_return DockingProblem(c);
    co_return QString();
}

QCoro::Task<QString> MoveChatWindow(TourContext &c)
{
    ChatWindowView *chat = c.view.chatWindow(c.accounts.shop);
    if (!chat)
        co_return u"the chat window is not shown"_s;
    // The target is an offset of 60,50 from the current sim position: from (100,80) the window
    // should end at (160,130).
    const QPoint target = ChatRect(c).topLeft() + QPoint(60, 50);
    // As the window system moves it: the sim window must follow the Qt window.
    chat->move(target);
    if (!co_await WaitUntil([&] { return ChatRect(c).topLeft() == target; }, kStepMs))
        co_return u"the chat window was moved on screen, but its sim window did not follow"_s;
    if (!co_await WaitUntil([&c] { return DockingProblem(c).isEmpty(); }, kStepMs))
        co_return DockingProblem(c);
    co_return QString();
}

QCoro::Task<QString> MaximizeChatWindow(TourContext &c)
{
    ChatWindowView *chat = c.view.chatWindow(c.accounts.shop);
    if (!chat || !chat->caption()->maximizeButton())
        co_return u"the chat window is not shown"_s;
    platform::SimDesktop &desktop = c.client.desktop();
    const platform::Hwnd window = c.client.workbench(c.accounts.shop);
    // Recorded actions are cleared first, so a Restore found later was caused by this click.
    desktop.clearActions();
    Click(chat->caption()->maximizeButton());

    // Kavro restores it at once and leaves room for the workbench on the right, and for
    // the typing-aid panel and the task bar below.
    const platform::Size screen = desktop.screenSize();
    const platform::Rect workArea = desktop.workArea();
    const int dockWidth = c.host.workbench() ? c.host.workbench()->width() : 0;
    // With a 1920-pixel screen, a 300-pixel workbench and a work area ending at 1040, the expected
    // rectangle is (0,0 1620×885). Without a workbench dockWidth is 0 and the full width is
    // expected.
    const QRect expected(0, 0, screen.width - dockWidth, workArea.bottom - kTypingAidPanelHeight);
    const auto restored = [&] {
        return std::any_of(desktop.actions().begin(), desktop.actions().end(), [&](const platform::SimAction &a) {
            return a.kind == platform::SimAction::Kind::Restore && a.window == window;
        });
    };
    // Both are required: a Restore recorded for this window, and the desktop no longer reporting
    // it maximised.
    if (!co_await WaitUntil([&] { return restored() && !desktop.isMaximized(window); }, kStepMs))
        co_return u"the maximised chat window was not restored"_s;
    if (!co_await WaitUntil([&] { return ChatRect(c) == expected; }, kStepMs))
        co_return u"the restored chat window is at (%1,%2 %3×%4), not at (0,0 %5×%6)"_s.arg(ChatRect(c).x())
            .arg(ChatRect(c).y()).arg(ChatRect(c).width()).arg(ChatRect(c).height()).arg(expected.width())
            .arg(expected.height());
    // Only after the sim rectangle is right is the Qt window checked, the model-to-Qt direction of
    // the same sync.
    if (!co_await WaitUntil([&] { return chat->geometry() == ChatRect(c); }, kStepMs))
        co_return u"the chat window on screen did not follow its sim window"_s;
    if (!co_await WaitUntil([&c] { return DockingProblem(c).isEmpty(); }, kStepMs))
        co_return DockingProblem(c);
    co_return QString();
}

} // namespace

QList<TourStep> DockingSteps()
{
    return {
        {u"popup"_s, u"pop-up with two accounts"_s, ShowPopup},
        {u"workbench"_s, u"workbench docked right of the chat window, typing-aid panel below"_s, OpenWorkbench},
        {u"moved"_s, u"chat window moved, workbench and panel follow"_s, MoveChatWindow},
        {u"maximised"_s, u"chat window maximised, Kavro restores it and docks beside it"_s, MaximizeChatWindow},
    };
}

} // namespace kavro::demo
