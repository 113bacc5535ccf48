// The skinned controls the host's windows are made of.
#include "controls/drop_shadow.h"
#include "controls/link_label.h"
#include "controls/message_box.h"
#include "controls/skin_button.h"
#include "controls/two_state_button.h"
#include "controls/window_stacking.h"

#include <QSignalSpy>
#include <QWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>

namespace kavro::controls {
namespace {

// Each left click toggles the pressed state and emits mouseDown, then mouseUp; the state is
// already flipped when mouseDown arrives, so a handler reading isPressedState sees the new value.
TEST(TwoStateButton, PressFlipsStateBeforeTellingTheOwner)
{
    TwoStateButton button(QStringLiteral("短语"));
    button.resize(69, 35);
    bool stateSeenOnDown = false;
    // Connected before the spies, this lambda records the state as seen from inside the mouseDown
    // emission.
    QObject::connect(&button, &TwoStateButton::mouseDown, [&] { stateSeenOnDown = button.isPressedState(); });
    QSignalSpy downs(&button, &TwoStateButton::mouseDown);
    QSignalSpy ups(&button, &TwoStateButton::mouseUp);

    // QTest::mouseClick sends a press and a release, so one click gives one mouseDown and one
    // mouseUp.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(button.isPressedState());
    EXPECT_TRUE(stateSeenOnDown);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_FALSE(button.isPressedState());
    // After the second click the lambda saw false, which shows the flip again happens before the
    // signal.
    EXPECT_FALSE(stateSeenOnDown);
    EXPECT_EQ(downs.size(), 2);
    EXPECT_EQ(ups.size(), 2);

    // Other buttons do nothing.
    QTest::mouseClick(&button, Qt::RightButton);
    // Right clicks neither toggle nor emit: both counts stay at 2.
    EXPECT_FALSE(button.isPressedState());
    EXPECT_EQ(downs.size(), 2);
    EXPECT_EQ(ups.size(), 2);
}

TEST(TwoStateButton, CaptionDrawnInItsColour)
{
    TwoStateButton button(QStringLiteral("订单"));
    button.resize(69, 35);
    button.setCaptionColor(QColor(36, 86, 114));
    const QImage shot = button.grab().toImage();
    bool found = false;
    // Columns 0 and width-1 are skipped, so only pixels inside the left and right edges can match
    // the caption colour.
    for (int y = 0; y < shot.height() && !found; ++y)
        for (int x = 1; x < shot.width() - 1 && !found; ++x)
            found = shot.pixelColor(x, y) == QColor(36, 86, 114);
    EXPECT_TRUE(found);
}

// currentCaptionColor switches to the hover colour on an Enter event and back on Leave; the events
// are sent directly, so no real mouse movement or shown window is needed.
TEST(SkinButton, HoverColourWhileTheMouseIsOver)
{
    SkinButton button(QStringLiteral("在线客服"));
    button.setCaptionColor(Qt::black);
    button.setHoverColor(QColor(255, 85, 0));
    EXPECT_EQ(button.currentCaptionColor(), QColor(Qt::black));
    // QEnterEvent takes local, scene and global positions; all three are (5,5) here.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&button, &enter);
    EXPECT_EQ(button.currentCaptionColor(), QColor(255, 85, 0));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
    EXPECT_EQ(button.currentCaptionColor(), QColor(Qt::black));

    // Without a hover colour the caption keeps its colour.
    SkinButton plain(QStringLiteral("x"));
    // plain never gets setHoverColor, so the Enter event sent below leaves white in place.
    plain.setCaptionColor(Qt::white);
    QCoreApplication::sendEvent(&plain, &enter);
    EXPECT_EQ(plain.currentCaptionColor(), QColor(Qt::white));
}

// The link starts orange (255,128,0), and clicked fires only when a left press and a left release
// both land inside the label.
TEST(LinkLabel, OrangeAndClickedOnlyByAWholeLeftClick)
{
    LinkLabel link(QStringLiteral("打开官网"));
    link.resize(80, 20);
    EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(255, 128, 0));
    QSignalSpy clicked(&link, &LinkLabel::clicked);
    QTest::mouseClick(&link, Qt::LeftButton);
    EXPECT_EQ(clicked.size(), 1);
    QTest::mouseClick(&link, Qt::RightButton);
    EXPECT_EQ(clicked.size(), 1);
    // Released outside: no click.
    QTest::mousePress(&link, Qt::LeftButton, {}, QPoint(5, 5));
    // The release at x=200 falls outside the 80-wide label, so this press and release pair adds no
    // click.
    QTest::mouseRelease(&link, Qt::LeftButton, {}, QPoint(200, 5));
    EXPECT_EQ(clicked.size(), 1);
}

// DropShadow keeps a separate translucent, input-transparent window that shows and hides with its
// owner and sits at the owner's geometry moved by the offset: (100,120) plus 3 gives (103,123),
// with the same 200x150 size.
TEST(DropShadow, FollowsItsWindowBehindAndOffset)
{
    QWidget window(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    window.setGeometry(100, 120, 200, 150);
    auto *shadow = new DropShadow(&window, 3, Qt::black, 60);
    // The 60 acts as transparency: the alpha is 255*(100-60)/100 = 102.
    EXPECT_EQ(shadow->shadowColor(), QColor(0, 0, 0, 102));
    QWidget *back = shadow->shadowWindow();
    // Still hidden before the owner is shown: the shadow follows the owner's visibility, not its
    // own creation.
    EXPECT_FALSE(back->isVisible());
    window.show();
    EXPECT_TRUE(back->isVisible());
    EXPECT_EQ(back->geometry(), QRect(103, 123, 200, 150));
    EXPECT_TRUE(back->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(back->windowFlags().testFlag(Qt::WindowTransparentForInput));
    // Moving and resizing the owner drags the shadow along: (10,20) plus 3 gives (13,23), at size
    // 300x100.
    window.setGeometry(10, 20, 300, 100);
    EXPECT_EQ(back->geometry(), QRect(13, 23, 300, 100));
    window.hide();
    EXPECT_FALSE(back->isVisible());
    // The window's own geometry is untouched.
    EXPECT_EQ(window.geometry(), QRect(10, 20, 300, 100));
}

// The order in which windows were raised, by name.
class RaiseLog : public QObject {
public:
    // Installs itself as an event filter on each window; the log holds objectName values, so the
    // windows must be named to be told apart (the shadow reports "dropShadow").
    RaiseLog(std::initializer_list<QWidget *> windows)
    {
        for (QWidget *w : windows)
            w->installEventFilter(this);
    }
    // Returns the log so far and clears it, so each check sees only the changes made since the
    // last take.
    QStringList take() { return std::exchange(log_, {}); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A ZOrderChange counts as a restack; returning false lets the event go on to the widget
        // unchanged.
        if (event->type() == QEvent::ZOrderChange)
            log_.append(watched->objectName());
        return false;
    }

private:
    QStringList log_;
};

// A top-most window's shadow must be top-most too, or every window the window stays above
// covers its shadow; and it stays below its window.
TEST(DropShadow, TopMostWithItsWindow)
{
    QWidget window(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    window.setObjectName(QStringLiteral("window"));
    window.setGeometry(100, 120, 200, 150);
    auto *shadow = new DropShadow(&window, 3, Qt::black, 60);
    QWidget *back = shadow->shadowWindow();
    // Filters go on both the window and its shadow window, so their relative order can be read
    // from one log.
    RaiseLog raised{&window, back};
    // Whatever was raised, the window came last: above its shadow.
    const auto windowLast = [&raised] {
        const QStringList log = raised.take();
        return !log.isEmpty() && log.last() == QStringLiteral("window") && log.contains(QStringLiteral("dropShadow"));
    };

    // Made top-most before it is shown (as the tray pop-up is): the shadow shows top-most.
    setTopMost(&window, true);
    window.show();
    ASSERT_TRUE(back->isVisible());
    EXPECT_TRUE(isTopMost(back));
    // Beyond isTopMost, the flag on Qt's window handle confirms the state reached the platform
    // window too.
    EXPECT_TRUE(back->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(windowLast());

    // Asked again (the pop-up's auto-hide does, every 10 ms): nothing moves.
    setTopMost(&window, true);
    // A repeat that changes nothing produces an empty log: neither window is restacked.
    EXPECT_EQ(raised.take(), QStringList());

    // Turning top-most off and back on keeps the shadow visible and in place at (103,123).
    setTopMost(&window, false);
    EXPECT_FALSE(isTopMost(back));
    EXPECT_TRUE(back->isVisible());
    setTopMost(&window, true);
    EXPECT_TRUE(isTopMost(back));
    EXPECT_TRUE(back->isVisible());
    EXPECT_EQ(back->geometry(), QRect(103, 123, 200, 150));
    EXPECT_TRUE(windowLast());

    // Raised without staying there: neither stays top-most, the window above its shadow.
    raiseAboveAll(&window);
    // raiseAboveAll leaves both windows not top-most, yet still restacks them, window after
    // shadow.
    EXPECT_FALSE(isTopMost(&window));
    EXPECT_FALSE(isTopMost(back));
    EXPECT_TRUE(back->isVisible());
    EXPECT_TRUE(windowLast());
}

// In test mode show() records each call and returns without displaying anything; the first call
// answers with the queued Cancel, and the second, whose buttons default to Ok alone, answers Ok.
TEST(MessageBox, TestModeRecordsAndAnswersWithoutShowing)
{
    MessageBox::setTestMode(true);
    MessageBox::setNextAnswer(QMessageBox::Cancel);
    EXPECT_EQ(MessageBox::show(nullptr, QMessageBox::Critical, QStringLiteral("错误"), QStringLiteral("a"),
                               QMessageBox::Ok | QMessageBox::Cancel),
              QMessageBox::Cancel);
    EXPECT_EQ(MessageBox::show(nullptr, QMessageBox::NoIcon, QStringLiteral("t"), QStringLiteral("b")),
              QMessageBox::Ok);
    const auto calls = MessageBox::calls();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].icon, QMessageBox::Critical);
    EXPECT_EQ(calls[0].title, QStringLiteral("错误"));
    EXPECT_EQ(calls[0].text, QStringLiteral("a"));
    EXPECT_EQ(calls[1].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // Leaving test mode clears the record, so a later test starts with an empty calls().
    MessageBox::setTestMode(false);
    EXPECT_TRUE(MessageBox::calls().isEmpty());
}

TEST(WindowStacking, TopMostKeepsTheWindowShownAndInPlace)
{
    QWidget window(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    window.setGeometry(50, 60, 120, 80);
    window.show();
    // Started after show(), so only the stacking calls made below are recorded.
    StackingRecorder::start();
    setTopMost(&window, true);
    EXPECT_TRUE(isTopMost(&window));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), QRect(50, 60, 120, 80));
    EXPECT_TRUE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    setTopMost(&window, false);
    EXPECT_FALSE(isTopMost(&window));
    EXPECT_FALSE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    // Dropping top-most leaves the other window flags, such as Tool, as they were.
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::Tool));

    raiseAboveAll(&window);
    EXPECT_FALSE(isTopMost(&window));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), QRect(50, 60, 120, 80));
    // Even a top-most window ends not top-most.
    setTopMost(&window, true);
    raiseAboveAll(&window);
    EXPECT_FALSE(isTopMost(&window));

    const auto calls = StackingRecorder::callsFor(&window);
    // Five calls in order: TopMost, NotTopMost, RaiseAboveAll, TopMost, RaiseAboveAll; the final
    // raise of a top-most window is still recorded as a single call.
    ASSERT_EQ(calls.size(), 5);
    EXPECT_EQ(calls[0].kind, StackingCall::Kind::TopMost);
    EXPECT_EQ(calls[1].kind, StackingCall::Kind::NotTopMost);
    EXPECT_EQ(calls[2].kind, StackingCall::Kind::RaiseAboveAll);
    StackingRecorder::stop();
    // After stop() nothing more is recorded: the overall total stays at 5.
    setTopMost(&window, true);
    EXPECT_EQ(StackingRecorder::calls().size(), 5);
}

} // namespace
} // namespace kavro::controls
