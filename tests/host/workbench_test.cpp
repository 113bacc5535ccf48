// The workbench: module creation, first activation, tabs, closing.
#include "controls/link_label.h"
#include "controls/message_box.h"
#include "controls/two_state_button.h"
#include "host/bottom_form.h"
#include "host/module_placeholder.h"
#include "host_fixture.h"
#include "modules/module_ids.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTimer>

namespace kavro::host::test {
namespace {

using testsupport::kShopAccount;
using testsupport::kSubAccount;

QStringList s(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *item : items)
        out.append(QString::fromUtf8(item));
    return out;
}

// The module widget a recording module put into a panel, if any.
QWidget *moduleWidget(QWidget *panel, const char *className)
{
    // findChild with a name argument matches objectName, so this relies on the recording module
    // naming its widget after its class string. Only direct children count, and a null panel, such
    // as a bottom form already released, gives null instead of being dereferenced.
    return panel ? panel->findChild<QWidget *>(QString::fromUtf8(className), Qt::FindDirectChildrenOnly)
                 : nullptr;
}

// Each test starts with the shop account signed in and its workbench window open in the fake
// client, so a test only has to open the host side, or sign in further accounts first.
class WorkbenchTest : public HostTest {
protected:
    void SetUp() override
    {
        client.signIn(kShopAccount);
        client.openWorkbench(kShopAccount);
    }
};

// Checks four things: no registration run is recorded in the program folder, no message box is
// shown, exactly three Create calls happen in a fixed order, and the tray's GZTHwnd ends up
// holding the client's workbench handle.
TEST_F(WorkbenchTest, AllRegisteredCreatesInOrderWithoutRegistrationOrMessage)
{
    ASSERT_TRUE(env().isValid());
    Main *bench = openWorkbench(kShopAccount);
    ASSERT_NE(bench, nullptr);
    EXPECT_TRUE(env().folder().regsvrRuns().isEmpty());
    EXPECT_TRUE(controls::MessageBox::calls().isEmpty());
    QStringList creates;
    for (const auto &call : rec.calls())
        if (call.operation == recording::CreateOp)
            creates.append(call.module);
    // Only Create operations are kept, so this fixes the creation order independently of the
    // loading calls that follow it.
    EXPECT_EQ(creates, s({"MsgMod", "OrderMod", "keyword"}));
    // Each module's window covers its panel's placeholder.
    EXPECT_NE(moduleWidget(bench->Menu(0), "MsgMod"), nullptr);
    EXPECT_NE(moduleWidget(bench->Menu(1), "OrderMod"), nullptr);
    EXPECT_NE(moduleWidget(bench->bottomForm(), "keyword"), nullptr);
    EXPECT_EQ(tray().GZTHwnd, client.workbench(kShopAccount));
}

// openWorkbenchManual drives the first activation; everything recorded here comes from that single
// activation.
TEST_F(WorkbenchTest, FirstActivationLoadsEachModuleOnceInOrder)
{
    Main *bench = openWorkbenchManual(kShopAccount);
    ASSERT_NE(bench, nullptr);
    QStringList loading;
    QList<recording::Call> loads;
    for (const auto &call : rec.calls()) {
        // LoadMod and LoadUserMsgData go into one list so their relative order is fixed: keyword
        // loads before the two menu modules, and its user data is loaded last, after all three
        // loads.
        if (call.operation == u"LoadMod" || call.operation == u"LoadUserMsgData")
            loading.append(call.module + u'.' + call.operation);
        if (call.operation == u"LoadMod")
            loads.append(call);
    }
    EXPECT_EQ(loading,
              s({"keyword.LoadMod", "MsgMod.LoadMod", "OrderMod.LoadMod", "keyword.LoadUserMsgData"}));
    // The parents follow the load order: keyword gets the bottom form, MsgMod gets Menu(0) and
    // OrderMod gets Menu(1).
    ASSERT_EQ(loads.size(), 3);
    EXPECT_EQ(loads[0].parentAddress, bench->bottomForm());
    EXPECT_EQ(loads[1].parentAddress, bench->Menu(0));
    EXPECT_EQ(loads[2].parentAddress, bench->Menu(1));
    for (const auto &call : loads)
        EXPECT_EQ(call.chatWindow, client.workbench(kShopAccount));

    // After each LoadMod its MoveMod; the order module takes the phrase panel's size.
    const QStringList ops = rec.operations();
    // Seven operations from the first LoadMod must be exactly these, so no other call may slip
    // between a LoadMod and its MoveMod.
    const qsizetype firstLoad = ops.indexOf(QStringLiteral("keyword.LoadMod"));
    EXPECT_EQ(ops.mid(firstLoad, 7),
              s({"keyword.LoadMod", "keyword.MoveMod", "MsgMod.LoadMod", "MsgMod.MoveMod", "OrderMod.LoadMod",
                 "OrderMod.MoveMod", "keyword.LoadUserMsgData"}));
    const auto order = rec.callsOf(QStringLiteral("OrderMod"));
    const auto orderMove =
        std::find_if(order.begin(), order.end(), [](const auto &c) { return c.operation == u"MoveMod"; });
    ASSERT_NE(orderMove, order.end());
    // OrderMod lives in Menu(1) but is sized from Menu(0), scaled by 15. With the 538-pixel bench,
    // Menu(0) is 536 wide, so the expected width is 8040.
    EXPECT_EQ(orderMove->width, bench->Menu(0)->width() * 15);
    EXPECT_EQ(orderMove->height, bench->Menu(0)->height() * 15);
    const auto aid = rec.callsOf(QStringLiteral("keyword"));
    const auto aidMove =
        std::find_if(aid.begin(), aid.end(), [](const auto &c) { return c.operation == u"MoveMod"; });
    // keyword's MoveMod height is a fixed 2325 rather than a value derived from the bottom form's
    // size.
    EXPECT_EQ(aidMove->height, 2325);

    // Later activations load nothing again.
    const qsizetype before = rec.calls().size();
    // A direct Form_Activate and a deactivate/activate pair sent through Qt must together add no
    // recorded calls, so loading happens only on the first activation.
    bench->Form_Activate();
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(bench, &deactivate);
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(bench, &activate);
    EXPECT_EQ(operationsFrom(before), QStringList());
    EXPECT_TRUE(bench->bottomForm()->isVisible());
}

// Makes MsgMod's LoadMod fail. keyword has already loaded by then, but the activation stops:
// OrderMod never loads, keyword's user data is never loaded, and no message box appears.
TEST_F(WorkbenchTest, FailingLoadModEndsTheActivation)
{
    rec.failOn(QStringLiteral("MsgMod"), QStringLiteral("LoadMod"));
    Main *bench = openWorkbenchManual(kShopAccount);
    ASSERT_NE(bench, nullptr);
    const QStringList ops = rec.operations();
    EXPECT_TRUE(ops.contains(QStringLiteral("MsgMod.LoadMod")));
    EXPECT_FALSE(ops.contains(QStringLiteral("OrderMod.LoadMod")));
    EXPECT_FALSE(ops.contains(QStringLiteral("keyword.LoadUserMsgData")));
    EXPECT_TRUE(controls::MessageBox::calls().isEmpty());
}

// All library files are present, but OrderMod is left unregistered. Exactly one registration run
// follows; it carries "-s", and its last argument ends with the order module's library file.
// OrderMod is then created, loaded and placed in Menu(1).
TEST_F(WorkbenchTest, UnregisteredLibraryIsRegisteredOnTheFly)
{
    setEnvironment(recording::allModuleLibraries(), {modules::MsgModId, modules::KeywordId});
    ASSERT_TRUE(env().isValid());
    Main *bench = openWorkbenchManual(kShopAccount);
    ASSERT_NE(bench, nullptr);
    const QList<QStringList> runs = env().folder().regsvrRuns();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_TRUE(runs[0].contains(QStringLiteral("-s")));
    EXPECT_TRUE(runs[0].last().endsWith(modules::OrderModId.libraryFile.toString()));
    ASSERT_NE(bench->orderModule(), nullptr);
    EXPECT_TRUE(rec.operations().contains(QStringLiteral("OrderMod.LoadMod")));
    EXPECT_NE(moduleWidget(bench->Menu(1), "OrderMod"), nullptr);
    EXPECT_TRUE(controls::MessageBox::calls().isEmpty());
}

// A library missing from the program folder: its registration fails, its panel keeps the
// placeholder, the rest of the workbench works.
class MissingLibraryTest : public WorkbenchTest, public ::testing::WithParamInterface<int> {};

TEST_P(MissingLibraryTest, PlaceholderStaysAndTheRestWorks)
{
    // The parameter indexes AllModules and also the panels and classes arrays below, so the test
    // assumes AllModules lists MsgMod, OrderMod and keyword in that order.
    const modules::ModuleId missing = modules::AllModules[GetParam()];
    QStringList libraries = recording::allModuleLibraries();
    // The missing module's file is removed from the folder and left out of the registered list, so
    // the host makes the one registration attempt counted below.
    libraries.removeAll(missing.libraryFile.toString());
    QList<modules::ModuleId> registered;
    for (const auto &id : modules::AllModules)
        if (id.progId != missing.progId)
            registered.append(id);
    setEnvironment(libraries, registered);
    ASSERT_TRUE(env().isValid());

    Main *bench = openWorkbenchManual(kShopAccount);
    ASSERT_NE(bench, nullptr);
    EXPECT_EQ(env().folder().regsvrRuns().size(), 1);
    EXPECT_TRUE(controls::MessageBox::calls().isEmpty());

    const QList<QWidget *> panels{bench->Menu(0), bench->Menu(1), bench->bottomForm()};
    const QWidget *placeholders[] = {bench->menuPlaceholder(0), bench->menuPlaceholder(1),
                                     bench->bottomForm()->placeholder()};
    const char *classes[] = {"MsgMod", "OrderMod", "keyword"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(classes[i]);
        const bool isMissing = i == GetParam();
        EXPECT_EQ(moduleWidget(panels[i], classes[i]) == nullptr, isMissing);
        // The placeholder is not hidden for any panel, whether or not its module loaded.
        EXPECT_FALSE(placeholders[i]->isHidden());
        EXPECT_EQ(rec.operations().contains(QString::fromUtf8(classes[i]) + QStringLiteral(".LoadMod")),
                  !isMissing);
    }
    // Still docked and laid out.
    bench->trackTick();
    // After one tracking tick, the bench's top-left sits at the chat window's right edge and top.
    // Menu(0) starts at y=36 and leaves 1 pixel at the sides and bottom, so a 538-wide bench gives
    // a panel 536 wide.
    const auto chat = *desktop.windowRect(client.workbench(kShopAccount));
    EXPECT_EQ(bench->geometry().topLeft(), QPoint(chat.right, chat.top));
    EXPECT_EQ(bench->Menu(0)->geometry(), QRect(1, 36, bench->width() - 2, bench->height() - 37));
}

// Runs the parameterized test once for each module's index.
INSTANTIATE_TEST_SUITE_P(EachModule, MissingLibraryTest, ::testing::Values(0, 1, 2));

TEST_F(WorkbenchTest, PlaceholderTextsAndLinks)
{
    Main *bench = openWorkbenchManual(kShopAccount);
    ASSERT_NE(bench, nullptr);
    const ModulePlaceholder *order = bench->menuPlaceholder(1);
    const QStringList lines = order->label()->text().split(u'\n');
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("订单模块没有正确的载入,请依次尝试以下方法:"));
    EXPECT_EQ(lines[5], QStringLiteral("4、如以上操作依然无法解决,请联系客服QQ123456远程协助解决。"));
    EXPECT_TRUE(bench->bottomForm()->placeholder()->label()->text().startsWith(
        QStringLiteral("辅助输入模块没有正确的载入")));
    // Only the order placeholder's links are checked; the bottom placeholder is only checked for
    // its text prefix.
    EXPECT_EQ(order->siteLink()->palette().color(QPalette::WindowText), QColor(255, 128, 0));
    EXPECT_EQ(order->siteLink()->text(), QStringLiteral("打开官网"));
    EXPECT_EQ(order->supportLink()->text(), QStringLiteral("联系客服"));

    // One click on each link must record exactly two opened URLs, in click order: the site link
    // first, then the support link.
    QTest::mouseClick(order->siteLink(), Qt::LeftButton);
    QTest::mouseClick(order->supportLink(), Qt::LeftButton);
    ASSERT_EQ(env().opened.size(), 2);
    EXPECT_EQ(env().opened[0].toString(), QStringLiteral("https://www.kavro.example"));
    EXPECT_EQ(env().opened[1].toString(),
              QStringLiteral("https://wpa.qq.com/msgrd?v=3&uin=123456&site=qq&menu=yes"));
}

TEST_F(WorkbenchTest, ColonAccountGetsFolderFormAndStaysAliveByTitle)
{
    // The account name contains a colon, which the host turns into the folder form with "=".
    const QString account = QStringLiteral("a:b");
    client.signIn(account);
    client.openWorkbench(account);
    Main *bench = openWorkbenchManual(account);
    ASSERT_NE(bench, nullptr);
    // The first LoadMod receives the account as listed and rewrites the host's copy;
    // the later ones see the folder form.
    QStringList names;
    for (const auto &call : rec.calls())
        if (call.operation == u"LoadMod")
            names.append(call.name);
    // There are three LoadMod calls, one per module, and only the first still sees the colon.
    EXPECT_EQ(names, s({"a:b", "a=b", "a=b"}));
    EXPECT_EQ(bench->UsErName, QStringLiteral("a=b"));

    // Disabled by a modal dialog of the client: the title (with ":" again) keeps it.
    client.setWorkbenchEnabled(account, false);
    bench->trackTick();
    // An unload would show up as MsgMod.UnloadMod, so its absence, with the tray still holding
    // this bench, shows that the bench survived the tick while disabled.
    EXPECT_EQ(tray().workbench(), bench);
    EXPECT_FALSE(rec.operations().contains(QStringLiteral("MsgMod.UnloadMod")));
}

// The two tabs sit side by side, each 69 by 35, starting at x=1 and x=70. The pressed tab uses
// caption colour (77,77,77) and the other uses (36,86,114).
TEST_F(WorkbenchTest, TabsSwitchPanelsAndCannotBeToggledOff)
{
    Main *bench = openWorkbenchManual(kShopAccount);
    ASSERT_NE(bench, nullptr);
    controls::TwoStateButton *phrases = bench->MenuTabButton(0);
    controls::TwoStateButton *orders = bench->MenuTabButton(1);
    EXPECT_EQ(phrases->caption(), QStringLiteral("短语"));
    EXPECT_EQ(orders->caption(), QStringLiteral("订单"));
    EXPECT_EQ(phrases->geometry(), QRect(1, 1, 69, 35));
    EXPECT_EQ(orders->geometry(), QRect(70, 1, 69, 35));
    EXPECT_TRUE(phrases->isPressedState());
    EXPECT_EQ(phrases->captionColor(), QColor(77, 77, 77));
    EXPECT_EQ(orders->captionColor(), QColor(36, 86, 114));

    struct Step {
        int press;
        int selected;
    };
    // Each step holds the tab clicked and the tab expected to be selected. Repeating a click on
    // the selected tab, as in {1,1} twice and {0,0} twice, must leave it selected, never toggled
    // off.
    const Step steps[] = {{1, 1}, {1, 1}, {0, 0}, {0, 0}, {1, 1}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.press);
        const qsizetype before = rec.calls().size();
        QTest::mouseClick(bench->MenuTabButton(step.press), Qt::LeftButton);
        for (int i = 0; i < 2; ++i) {
            const bool on = i == step.selected;
            EXPECT_EQ(bench->MenuTabButton(i)->isPressedState(), on);
            EXPECT_EQ(bench->Menu(i)->isHidden(), !on);
            EXPECT_EQ(bench->MenuTabButton(i)->captionColor(), on ? QColor(77, 77, 77) : QColor(36, 86, 114));
        }
        EXPECT_EQ(bench->Menu(step.selected)->geometry(),
                  QRect(1, 36, bench->width() - 2, bench->height() - 37));
        // The layout tells the visible panel's module its new size.
        const QString module = step.selected == 0 ? QStringLiteral("MsgMod") : QStringLiteral("OrderMod");
        // Every click, a repeat included, lays the panels out again and records exactly keyword's
        // MoveMod followed by the visible module's MoveMod.
        EXPECT_EQ(operationsFrom(before),
                  QStringList({QStringLiteral("keyword.MoveMod"), module + QStringLiteral(".MoveMod")}));
        // The last call is the visible module's MoveMod, so its size must be that panel's pixel
        // size times 15.
        const auto last = rec.calls().last();
        EXPECT_EQ(last.width, bench->Menu(step.selected)->width() * 15);
        EXPECT_EQ(last.height, bench->Menu(step.selected)->height() * 15);
    }
}

TEST_F(WorkbenchTest, LookAndPlace)
{
    Main *bench = openWorkbenchManual(kShopAccount);
    ASSERT_NE(bench, nullptr);
    EXPECT_TRUE(bench->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(bench->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(bench->bottomForm()->windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(bench->palette().color(QPalette::Window), QColor(128, 128, 128));
    EXPECT_EQ(bench->bottomForm()->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(bench->width(), 538);
    const QImage shot = bench->grab().toImage();
    // The outermost column and row of the grab sample a 1-pixel border in (51,70,80) on the left,
    // right and bottom edges.
    EXPECT_EQ(shot.pixelColor(0, shot.height() / 2), QColor(51, 70, 80));
    EXPECT_EQ(shot.pixelColor(shot.width() - 1, shot.height() / 2), QColor(51, 70, 80));
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() - 1), QColor(51, 70, 80));
    EXPECT_EQ(bench->Background()->geometry(), QRect(1, 1, bench->width() - 2, 35));
}

// Unloading first calls UnloadMod on every module in creation order, then Release on each in the
// same order. It also stops Timer1, deletes the bottom form and hides the bench.
TEST_F(WorkbenchTest, ClosingUnloadsInOrderThenReleases)
{
    Main *bench = openWorkbenchManual(kShopAccount);
    ASSERT_NE(bench, nullptr);
    const qsizetype before = rec.calls().size();
    // The QPointer turns null when the bottom form is deleted, which is how the test sees the
    // release.
    QPointer<BottomForm> panel = bench->bottomForm();
    bench->unload();
    EXPECT_EQ(operationsFrom(before), s({"MsgMod.UnloadMod", "OrderMod.UnloadMod", "keyword.UnloadMod",
                                         "MsgMod.Release", "OrderMod.Release", "keyword.Release"}));
    EXPECT_FALSE(bench->Timer1()->isActive());
    EXPECT_EQ(bench->bottomForm(), nullptr);
    EXPECT_TRUE(panel.isNull());
    EXPECT_FALSE(bench->isVisible());
    // A second unload must record nothing more, so the count stays at before + 6.
    bench->unload();
    EXPECT_EQ(rec.calls().size(), before + 6);
}

TEST_F(WorkbenchTest, ClosedByTheWindowManagerUnloadsLikeAGoneChatWindow)
{
    Main *bench = openWorkbenchManual(kShopAccount);
    ASSERT_NE(bench, nullptr);
    const qsizetype before = rec.calls().size();
    bench->close();
    // Only the first three operations are fixed; whatever the close path records after the unloads
    // is not checked here.
    EXPECT_EQ(operationsFrom(before).mid(0, 3),
              s({"MsgMod.UnloadMod", "OrderMod.UnloadMod", "keyword.UnloadMod"}));
    // Closing also clears the tray's workbench, which is what lets the same account open a new
    // bench right after.
    EXPECT_EQ(tray().workbench(), nullptr);
    // The account can be opened again.
    EXPECT_NE(openWorkbenchManual(kShopAccount), nullptr);
}

// Opening a second account unloads and releases all of the first bench's modules before any of the
// new ones are created. After that, GZTHwnd and every later LoadMod refer to the second account's
// window.
TEST_F(WorkbenchTest, SecondAccountClosesTheFirstWorkbenchFirst)
{
    client.signIn(kSubAccount);
    client.openWorkbench(kSubAccount);
    Main *first = openWorkbenchManual(kShopAccount);
    ASSERT_NE(first, nullptr);
    QPointer<Main> firstBench = first;
    const qsizetype before = rec.calls().size();

    Main *second = openWorkbenchManual(kSubAccount);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    const QStringList ops = operationsFrom(before);
    ASSERT_GE(ops.size(), 9);
    EXPECT_EQ(ops.mid(0, 9), s({"MsgMod.UnloadMod", "OrderMod.UnloadMod", "keyword.UnloadMod",
                                "MsgMod.Release", "OrderMod.Release", "keyword.Release", "MsgMod.Create",
                                "OrderMod.Create", "keyword.Create"}));
    EXPECT_EQ(tray().GZTHwnd, client.workbench(kSubAccount));
    for (const auto &call : rec.calls().mid(before)) {
        if (call.operation == u"LoadMod") {
            EXPECT_EQ(call.chatWindow, client.workbench(kSubAccount));
        }
    }
    EXPECT_EQ(tray().workbench(), second);
    // The first bench may be deleted, leaving the QPointer null, or only hidden; either outcome
    // passes.
    EXPECT_TRUE(!firstBench || !firstBench->isVisible());
}

TEST_F(WorkbenchTest, SameAccountAgainKeepsTheOpenWorkbench)
{
    Main *bench = openWorkbenchManual(kShopAccount);
    ASSERT_NE(bench, nullptr);
    const qsizetype before = rec.calls().size();
    QAbstractButton *button = accountButton(kShopAccount);
    ASSERT_NE(button, nullptr);
    // Clicking the button of the account that is already open keeps the same bench and records no
    // module calls at all.
    button->click();
    EXPECT_EQ(tray().workbench(), bench);
    EXPECT_EQ(operationsFrom(before), QStringList());
}

} // namespace
} // namespace kavro::host::test
