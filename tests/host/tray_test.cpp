// The tray pop-up: account list, layout, auto-hide, menu, about box, exit.
#include "controls/drop_shadow.h"
#include "controls/link_label.h"
#include "controls/skin_button.h"
#include "controls/window_stacking.h"
#include "host/about_form.h"
#include "host_fixture.h"
#include "platform/virtual_keys.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace kavro::host::test {
namespace {

using testsupport::kShopAccount;
using testsupport::kSubAccount;

class TrayTest : public HostTest {
protected:
    // With the cursor at 1200,700, the pop-up opens with its bottom-right corner there.
    void SetUp() override { client.setCursorPos(1200, 700); }

    // The account buttons' captions, in list order.
    QStringList captions()
    {
        QStringList out;
        for (QAbstractButton *b : tray().accountButtons())
            out.append(b->text());
        return out;
    }
};

TEST_F(TrayTest, NoClientShowsTheHintLayout)
{
    // With no client running only the hint shows: no buttons and List1 empty.
    tray().openPopup();
    EXPECT_TRUE(tray().isVisible());
    EXPECT_TRUE(tray().accountButtons().isEmpty());
    EXPECT_TRUE(tray().List1.isEmpty());
    EXPECT_FALSE(tray().tip1->isHidden());
    EXPECT_TRUE(tray().Lab->isHidden());
    EXPECT_EQ(tray().size(), QSize(289, 269));
    // Bottom right corner at the cursor.
    EXPECT_EQ(tray().geometry().bottomRight() + QPoint(1, 1), QPoint(1200, 700));
    // The bottom strip spans the inner width, 289 − 2 = 287, is 40 high and sits one pixel above
    // the bottom: 269 − 40 − 1 = 228.
    EXPECT_EQ(tray().Picture1->geometry(), QRect(1, 269 - 40 - 1, 287, 40));
    // The auto-hide timer runs every 10 ms while the pop-up is open.
    EXPECT_TRUE(tray().HFrom->isActive());
    EXPECT_EQ(tray().HFrom->interval(), 10);
    EXPECT_TRUE(controls::isTopMost(&tray()));
}

TEST_F(TrayTest, TwoAccountsWithTheirStates)
{
    client.signIn(kShopAccount);
    client.signIn(kSubAccount);
    client.openWorkbench(kShopAccount);
    tray().openPopup();
    // The account with a chat window and the one without get different state suffixes.
    EXPECT_EQ(captions(), QStringList({kShopAccount + QStringLiteral(" [点击后开启]"),
                                       kSubAccount + QStringLiteral(" [打开工作台]")}));
    // List2 holds each account's chat window handle as decimal text, or an empty string where
    // there is none, index for index with the buttons.
    EXPECT_EQ(tray().List2, QStringList({QString::number(client.workbench(kShopAccount)), QString()}));
    EXPECT_EQ(tray().Lab->text(), QStringLiteral("点击帐号开启Kavro"));
    EXPECT_EQ(tray().Lab->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_FALSE(tray().Lab->isHidden());
    EXPECT_TRUE(tray().tip1->isHidden());

    const auto buttons = tray().accountButtons();
    // Buttons start at 68 and stack every 30 pixels, one pixel in from each side.
    EXPECT_EQ(buttons[0]->geometry(), QRect(1, 68, 287, 30));
    EXPECT_EQ(buttons[1]->geometry(), QRect(1, 98, 287, 30));
    EXPECT_EQ(static_cast<controls::SkinButton *>(buttons[0])->captionColor(), QColor(Qt::white));
    // The height is the last button's bottom, 128, plus the 40-pixel bottom strip.
    EXPECT_EQ(tray().height(), 98 + 30 + 40);
    EXPECT_EQ(tray().geometry().bottomRight() + QPoint(1, 1), QPoint(1200, 700));

    // The account without a chat window only gets the red hint.
    buttons[1]->click();
    // Clicking the account without a chat window makes no module call and keeps the pop-up open.
    EXPECT_EQ(tray().Lab->text(), QStringLiteral("请先打开E客服工作台"));
    EXPECT_EQ(tray().Lab->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(tray().workbench(), nullptr);
    EXPECT_TRUE(tray().isVisible());
    EXPECT_TRUE(rec.calls().isEmpty());

    // The next right click starts afresh: black status, the first button reused.
    tray().openPopup();
    // Reopening resets the status line and reuses the existing button objects.
    EXPECT_EQ(tray().Lab->text(), QStringLiteral("点击帐号开启Kavro"));
    EXPECT_EQ(tray().Lab->palette().color(QPalette::WindowText), QColor(Qt::black));
    ASSERT_EQ(tray().accountButtons().size(), 2);
    EXPECT_EQ(tray().accountButtons()[0], buttons[0]);
}

TEST_F(TrayTest, FewerAccountsShrinkTheListKeepingTheBottomEdge)
{
    client.signIn(kShopAccount);
    client.signIn(kSubAccount);
    tray().openPopup();
    ASSERT_EQ(tray().accountButtons().size(), 2);
    client.signOut(kSubAccount);
    // Removing an account and refreshing shrinks the pop-up to 68 + 30 + 40 = 138 and moves its
    // top, so the bottom stays at 700.
    tray().RefreshUserList();
    EXPECT_EQ(tray().accountButtons().size(), 1);
    EXPECT_EQ(tray().iButton1.size(), 1);
    EXPECT_EQ(tray().height(), 68 + 30 + 40);
    EXPECT_EQ(tray().geometry().bottom() + 1, 700);
    client.signOut(kShopAccount);
    tray().RefreshUserList();
    EXPECT_TRUE(tray().accountButtons().isEmpty());
    // With no accounts one hidden button is kept, and the pop-up returns to the 269-high hint
    // layout.
    EXPECT_TRUE(tray().iButton1.first()->isHidden());
    EXPECT_EQ(tray().height(), 269);
    EXPECT_EQ(tray().geometry().bottom() + 1, 700);
}

TEST_F(TrayTest, ClientWithoutMainWindowIsNotListed)
{
    client.signIn(kShopAccount);
    // A client process with no main window adds no entry; only the signed-in account is listed.
    desktop.addProcess("AliIM.exe");
    tray().openPopup();
    EXPECT_EQ(captions(), QStringList({kShopAccount + QStringLiteral(" [打开工作台]")}));
}

TEST_F(TrayTest, BracketInAccountNameIsCutAtTheLastOne)
{
    // The state suffix is cut at the last "[", so the bracketed part of this name survives.
    const QString named = QStringLiteral("小店 [旗舰]");
    // A "[" in the name must not be taken for the state of a closed chat window.
    const QString closed = QStringLiteral("店[1]");
    client.signIn(named);
    client.openWorkbench(named);
    client.signIn(closed);
    QAbstractButton *withoutWindow = accountButton(closed);
    ASSERT_NE(withoutWindow, nullptr);
    // The bracketed name without a chat window still gets only the red hint.
    withoutWindow->click();
    EXPECT_EQ(tray().Lab->text(), QStringLiteral("请先打开E客服工作台"));
    EXPECT_EQ(tray().workbench(), nullptr);

    Main *bench = openWorkbench(named);
    ASSERT_NE(bench, nullptr);
    // The keyword module is loaded with the full name, bracket included.
    EXPECT_EQ(rec.calls().at(rec.operations().indexOf(QStringLiteral("keyword.LoadMod"))).name, named);
    bench->trackTick();
    EXPECT_EQ(tray().workbench(), bench);
}

TEST_F(TrayTest, ModifierKeyHidesThePopup)
{
    // Ctrl, Shift and Alt each hide the pop-up at the next auto-hide tick, stop its timer and drop
    // it from top-most.
    for (int key : {platform::vk::Control, platform::vk::Shift, platform::vk::Menu}) {
        SCOPED_TRACE(key);
        tray().openPopup();
        client.pressKey(key);
        tray().HFromTick();
        EXPECT_FALSE(tray().isVisible());
        EXPECT_FALSE(tray().HFrom->isActive());
        EXPECT_FALSE(controls::isTopMost(&tray()));
        client.releaseKey(key);
    }
}

TEST_F(TrayTest, CtrlHidesWithinTheTimer)
{
    tray().openPopup();
    client.pressKey(platform::vk::Control);
    // The running 10 ms timer does the same within 100 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tray().isVisible(); }, 100));
    client.releaseKey(platform::vk::Control);
}

struct MouseCase {
    const char *name;
    bool inside;
    int button; // 0: none held
    bool staysVisible;
};
void PrintTo(const MouseCase &c, std::ostream *os)
{
    *os << c.name;
}

class TrayMouseTest : public TrayTest, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(TrayMouseTest, ClickElsewhereHidesClickInsideKeeps)
{
    tray().openPopup();
    const QRect r = tray().geometry();
    const QPoint at = GetParam().inside ? r.center() : r.topLeft() - QPoint(50, 50);
    client.setCursorPos(at.x(), at.y());
    if (GetParam().button)
        client.pressKey(GetParam().button);
    tray().HFromTick();
    EXPECT_EQ(tray().isVisible(), GetParam().staysVisible);
    EXPECT_EQ(tray().HFrom->isActive(), GetParam().staysVisible);
    if (GetParam().button)
        client.releaseKey(GetParam().button);
}

// The pop-up is hidden only by a button held outside it. A press inside keeps it, and so does a
// cursor merely resting outside.
INSTANTIATE_TEST_SUITE_P(Cases, TrayMouseTest,
                         ::testing::Values(MouseCase{"LeftInside", true, platform::vk::LButton, true},
                                           MouseCase{"RightInside", true, platform::vk::RButton, true},
                                           MouseCase{"LeftOutside", false, platform::vk::LButton, false},
                                           MouseCase{"RightOutside", false, platform::vk::RButton, false},
                                           MouseCase{"NoButtonOutside", false, 0, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// The cursor comes in device pixels; the pop-up lives in Qt's logical pixels. On a screen
// at 150 % the two differ, and the click-outside test must compare like with like.
struct ScaledMouseCase {
    const char *name;
    bool inside;
    bool staysVisible;
};
void PrintTo(const ScaledMouseCase &c, std::ostream *os)
{
    *os << c.name;
}

// The screens are as in the tracking tests: a 150 % monitor right of a 100 % one.
class TrayScaledMouseTest : public TrayTest, public ::testing::WithParamInterface<ScaledMouseCase> {
protected:
    void SetUp() override
    {
        desktop.setScreens({
            {platform::Rect{0, 0, 1920, 1080}, platform::Rect{0, 0, 1920, 1040}, 1.0},
            {platform::Rect{1920, 0, 4800, 1620}, platform::Rect{1920, 0, 4800, 1560}, 1.5},
        });
        // 1920 + 1680 / 1.5, 1200 / 1.5 in logical pixels
        client.setCursorPos(3600, 1200);
    }
};

TEST_P(TrayScaledMouseTest, ClickOutsideOnAScaledScreen)
{
    tray().openPopup();
    const QRect r = tray().geometry();
    // The device cursor at 3600,1200 is 3040,800 in logical pixels, and the bottom-right corner
    // lands there.
    EXPECT_EQ(r.bottomRight() + QPoint(1, 1), QPoint(3040, 800));
    // Inside: the device point of the pop-up's centre. Outside: the device point whose
    // numbers are those of the centre, which on this screen lies far to the right.
    const platform::Point centre{r.center().x(), r.center().y()};
    // toDevice maps the logical centre onto the scaled screen, while the unconverted numbers, read
    // as device pixels, fall outside the pop-up.
    const platform::Point at = GetParam().inside ? desktop.screenMap().toDevice(centre) : centre;
    client.setCursorPos(at.x, at.y);
    client.pressKey(platform::vk::LButton);
    tray().HFromTick();
    EXPECT_EQ(tray().isVisible(), GetParam().staysVisible);
    client.releaseKey(platform::vk::LButton);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrayScaledMouseTest,
                         ::testing::Values(ScaledMouseCase{"Inside", true, true},
                                           ScaledMouseCase{"Outside", false, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(TrayTest, ShadowStaysTopMostWithThePopup)
{
    tray().openPopup();
    // The drop shadow is a window of its own and must share the pop-up's stacking.
    QWidget *shadow = tray().dropShadow()->shadowWindow();
    ASSERT_TRUE(shadow->isVisible());
    EXPECT_TRUE(controls::isTopMost(&tray()));
    EXPECT_TRUE(controls::isTopMost(shadow));
    // The auto-hide keeps the pop-up top-most at every tick, its shadow with it.
    tray().HFromTick();
    EXPECT_TRUE(controls::isTopMost(shadow));
    client.pressKey(platform::vk::Control);
    tray().HFromTick();
    client.releaseKey(platform::vk::Control);
    // Hiding the pop-up also hides the shadow and drops it from top-most.
    EXPECT_FALSE(shadow->isVisible());
    EXPECT_FALSE(controls::isTopMost(shadow));
}

TEST_F(TrayTest, TrayIconRightClickRebuildsAndShows)
{
    EXPECT_EQ(tray().trayIcon()->toolTip(), QStringLiteral("Kavro v2.0"));
    EXPECT_FALSE(tray().isVisible());
    // It starts hidden, at x -667, until first shown.
    EXPECT_EQ(tray().x(), -667);
    client.signIn(kShopAccount);
    // A left click on the icon does nothing; only the context click opens the pop-up.
    tray().onTrayActivated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(tray().isVisible());
    tray().onTrayActivated(QSystemTrayIcon::Context);
    EXPECT_TRUE(tray().isVisible());
    EXPECT_EQ(tray().accountButtons().size(), 1);
    // A second right click elsewhere moves it there.
    client.setCursorPos(900, 500);
    tray().onTrayActivated(QSystemTrayIcon::Context);
    EXPECT_EQ(tray().geometry().bottomRight() + QPoint(1, 1), QPoint(900, 500));
}

struct MenuCase {
    const char *name;
    // A pointer to the button member to click, so that one test covers each menu entry.
    controls::SkinButton *TrayForm::*button;
    const char *address;
};
void PrintTo(const MenuCase &c, std::ostream *os)
{
    *os << c.name;
}

class TrayMenuTest : public TrayTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(TrayMenuTest, OpensTheAddressAndHides)
{
    tray().openPopup();
    (tray().*GetParam().button)->click();
    ASSERT_EQ(env().opened.size(), 1);
    EXPECT_EQ(env().opened[0].toString(), QString::fromUtf8(GetParam().address));
    EXPECT_FALSE(tray().isVisible());
    EXPECT_FALSE(tray().HFrom->isActive());
}

// Site and help get the tray-menu query appended; the support address opens unchanged.
INSTANTIATE_TEST_SUITE_P(
    Entries, TrayMenuTest,
    ::testing::Values(MenuCase{"Site", &TrayForm::iButton2, "https://www.kavro.example?Client0325"},
                      MenuCase{"Help", &TrayForm::iButton3, "https://www.kavro.example/help.html?Client0325"},
                      MenuCase{"Support", &TrayForm::iButton6,
                               "https://wpa.qq.com/msgrd?v=3&uin=123456&site=qq&menu=yes"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(TrayTest, MenuCaptionsAndDownloadLink)
{
    EXPECT_EQ(tray().iButton2->text(), QStringLiteral("软件官网"));
    EXPECT_EQ(tray().iButton3->text(), QStringLiteral("帮助中心"));
    EXPECT_EQ(tray().iButton4->text(), QStringLiteral("关于软件"));
    EXPECT_EQ(tray().iButton5->text(), QStringLiteral("退出程序"));
    EXPECT_EQ(tray().iButton6->text(), QStringLiteral("在线客服"));
    EXPECT_EQ(tray().iButton6->hoverColor(), QColor(255, 85, 0));
    EXPECT_EQ(tray().iButton6->captionColor(), QColor(Qt::black));

    tray().openPopup();
    // The download label sits one pixel from the left edge, and a click on it opens the installer
    // address and hides the pop-up.
    EXPECT_EQ(tray().Label1->text(), QStringLiteral("点击下载推荐 卖家旺旺 (版本:7.20.08T)"));
    EXPECT_EQ(tray().Label1->geometry().left(), 1);
    QTest::mouseClick(tray().Label1, Qt::LeftButton);
    ASSERT_EQ(env().opened.size(), 1);
    EXPECT_EQ(env().opened[0].toString(),
              QStringLiteral("https://share.kavro.example/AliIM2012_7.20.08T.exe"));
    EXPECT_FALSE(tray().isVisible());
}

TEST_F(TrayTest, AboutBoxLinksDragAndClose)
{
    tray().openPopup();
    tray().iButton4->click();
    // Choosing About hides the pop-up and shows a frameless box with a shadow 3 deep.
    EXPECT_FALSE(tray().isVisible());
    About *about = tray().aboutBox();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_TRUE(about->windowFlags().testFlag(Qt::FramelessWindowHint));
    ASSERT_NE(about->dropShadow(), nullptr);
    EXPECT_EQ(about->dropShadow()->depth(), 3);

    for (controls::LinkLabel *link : {about->siteLink(), about->helpLink(), about->versionLink()})
        QTest::mouseClick(link, Qt::LeftButton);
    QStringList opened;
    for (const QUrl &url : env().opened)
        opened.append(url.toString());
    // Each link gets the about box's query instead of the tray menu's.
    EXPECT_EQ(opened, QStringList({QStringLiteral("https://www.kavro.example?ClientAbout"),
                                   QStringLiteral("https://www.kavro.example/help.html?ClientAbout"),
                                   QStringLiteral("https://www.kavro.example/Ver.html?ClientAbout")}));
    EXPECT_EQ(about->helpLink()->text(), QStringLiteral("使用帮助"));

    // A press anywhere drags the box along.
    about->move(100, 100);
    const QPoint start = about->mapToGlobal(QPoint(150, 20));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(150, 20), QPointF(start), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(about, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(190, 50), QPointF(start + QPoint(40, 30)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(about, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(190, 50), QPointF(start + QPoint(40, 30)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(about, &release);
    // Pressed at 150,20 and moved by 40,30 in global coordinates, the box goes from 100,100 to
    // 140,130.
    EXPECT_EQ(about->pos(), QPoint(140, 130));

    about->closeButton()->click();
    EXPECT_FALSE(about->isVisible());
}

TEST_F(TrayTest, ExitRemovesIconAndUnloadsTheWorkbench)
{
    client.signIn(kShopAccount);
    client.openWorkbench(kShopAccount);
    Main *bench = openWorkbenchManual(kShopAccount);
    ASSERT_NE(bench, nullptr);
    const qsizetype before = rec.calls().size();
    QSignalSpy exited(&tray(), &TrayForm::exitRequested);
    tray().openPopup();
    tray().iButton5->click();
    // Exit signals once, removes the tray icon, and unloads the three modules first, in the order
    // MsgMod, OrderMod, keyword.
    EXPECT_EQ(exited.size(), 1);
    EXPECT_EQ(tray().trayIcon(), nullptr);
    EXPECT_EQ(tray().workbench(), nullptr);
    EXPECT_FALSE(tray().isVisible());
    EXPECT_EQ(operationsFrom(before).mid(0, 3),
              QStringList({QStringLiteral("MsgMod.UnloadMod"), QStringLiteral("OrderMod.UnloadMod"),
                           QStringLiteral("keyword.UnloadMod")}));
}

TEST_F(TrayTest, PopupLooksAsDrawn)
{
    client.signIn(kShopAccount);
    tray().openPopup();
    EXPECT_TRUE(tray().windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(tray().windowFlags().testFlag(Qt::FramelessWindowHint));
    ASSERT_NE(tray().dropShadow(), nullptr);
    EXPECT_EQ(tray().dropShadow()->depth(), 3);
    // The border colour shows at the middle of each edge, and the inside is white.
    const QImage shot = tray().grab().toImage();
    const QColor edge(0x6F, 0x7A, 0x87);
    EXPECT_EQ(shot.pixelColor(0, shot.height() / 2), edge);
    EXPECT_EQ(shot.pixelColor(shot.width() - 1, shot.height() / 2), edge);
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, 0), edge);
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() - 1), edge);
    EXPECT_EQ(shot.pixelColor(shot.width() - 20, 50), QColor(Qt::white));
}

// Without a notification area the pop-up is an ordinary window: the seller's only way in.
class TrayWindowTest : public TrayTest {
protected:
    void SetUp() override
    {
        TrayTest::SetUp();
        // With the notification area reported absent, the tray form takes its window form.
        trayShown = false;
    }
};

// As a window it shows at once, without icon, tool flag, frameless flag or top-most, and is titled
// Kavro.
TEST_F(TrayWindowTest, ShownAsAWindowAtTheBottomRightOfTheWorkArea)
{
    client.signIn(kShopAccount);
    client.openWorkbench(kShopAccount);
    EXPECT_EQ(tray().form(), TrayForm::Form::Window);
    EXPECT_TRUE(tray().isVisible());
    EXPECT_FALSE(tray().trayIcon()->isVisible());
    EXPECT_FALSE(tray().windowFlags().testFlag(Qt::Tool));
    EXPECT_FALSE(tray().windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(controls::isTopMost(&tray()));
    EXPECT_EQ(tray().windowTitle(), QStringLiteral("Kavro"));
    // The sim desktop's work area: 1366 x 728.
    EXPECT_EQ(tray().frameGeometry().bottomRight() + QPoint(1, 1), QPoint(1366, 728));
    EXPECT_EQ(captions(), QStringList({kShopAccount + QStringLiteral(" [点击后开启]")}));
    EXPECT_FALSE(tray().dropShadow()->shadowWindow()->isVisible());
}

TEST_F(TrayWindowTest, NeverHidesItselfAndClosingMinimises)
{
    tray();
    // Its place is taken before anything that would hide or move the pop-up form.
    const QRect place = tray().geometry();
    // A click elsewhere, a modifier key, the icon's right click.
    client.setCursorPos(10, 10);
    client.pressKey(platform::vk::LButton);
    tray().HFromTick();
    client.releaseKey(platform::vk::LButton);
    client.pressKey(platform::vk::Control);
    tray().HFromTick();
    client.releaseKey(platform::vk::Control);
    tray().openPopup();
    EXPECT_TRUE(tray().isVisible());
    EXPECT_EQ(tray().geometry(), place);
    // No auto-hide timer runs in window form.
    EXPECT_FALSE(tray().HFrom->isActive());

    // A menu entry acts and the window stays.
    tray().iButton2->click();
    EXPECT_EQ(env().opened.size(), 1);
    EXPECT_TRUE(tray().isVisible());

    QSignalSpy exited(&tray(), &TrayForm::exitRequested);
    // Closing is refused: the window minimises and no exit is signalled, and reopening restores
    // it.
    EXPECT_FALSE(tray().close());
    EXPECT_TRUE(tray().isMinimized());
    EXPECT_TRUE(exited.isEmpty());
    tray().openPopup();
    EXPECT_FALSE(tray().isMinimized());
    EXPECT_TRUE(tray().isVisible());

    // Only the exit entry ends it.
    tray().iButton5->click();
    EXPECT_EQ(exited.size(), 1);
    EXPECT_FALSE(tray().isVisible());
}

TEST_F(TrayWindowTest, MovesBetweenTheFormsAsTheNotificationAreaComesAndGoes)
{
    EXPECT_EQ(tray().trayCheck()->interval(), TrayForm::kTrayCheckMs);
    // The check interval is at most five seconds.
    EXPECT_LE(TrayForm::kTrayCheckMs, 5000);
    EXPECT_TRUE(tray().trayCheck()->isActive());
    ASSERT_EQ(tray().form(), TrayForm::Form::Window);

    // Accounts that come while the window shows are listed at the next look.
    client.signIn(kShopAccount);
    // A check while still in window form refreshes the account list.
    tray().checkTrayForm();
    EXPECT_EQ(tray().accountButtons().size(), 1);

    trayShown = true;
    // With the notification area back, the form turns into the hidden pop-up and the icon shows.
    tray().checkTrayForm();
    EXPECT_EQ(tray().form(), TrayForm::Form::Popup);
    EXPECT_FALSE(tray().isVisible());
    EXPECT_TRUE(tray().trayIcon()->isVisible());
    // Back to the pop-up's ways: shown at the cursor, hidden by a modifier key.
    tray().openPopup();
    EXPECT_TRUE(tray().windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(tray().geometry().bottomRight() + QPoint(1, 1), QPoint(1200, 700));
    EXPECT_TRUE(tray().dropShadow()->shadowWindow()->isVisible());
    client.pressKey(platform::vk::Control);
    tray().HFromTick();
    client.releaseKey(platform::vk::Control);
    EXPECT_FALSE(tray().isVisible());

    // The timer does the looking by itself.
    tray().trayCheck()->setInterval(10);
    trayShown = false;
    // Shortened to 10 ms, the timer alone returns the form to window form within a second once the
    // area is gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tray().form() == TrayForm::Form::Window; }, 1000));
    EXPECT_TRUE(tray().isVisible());
    EXPECT_FALSE(tray().trayIcon()->isVisible());
}

} // namespace
} // namespace kavro::host::test
