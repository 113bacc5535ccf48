// The module entry as the host uses it, and the real KavroOrder plugin created by its
// ProgID.
#include "fake_web.h"
#include "sample_pages.h"

#include "controls/message_box.h"
#include "modules/create_module.h"
#include "modules/module_ids.h"
#include "orders/order_urls.h"
#include "orders/panel/form1.h"
#include "orders/panel/order_mod.h"
#include "orders/panel/search_box.h"
#include "orders/panel/sign_in_panel.h"
#include "program_folder.h"
#include "support/sim/sim_world.h"
#include "web/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kavro;
using namespace kavro::orders;
using namespace kavro::orders::test;

namespace {

// SetUp copies the settings file named by KAVRO_INI, adds a ProgramFolder line for a temporary
// folder, points KAVRO_INI at the copy and reloads; TearDown points it back and reloads.
class OrderModTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The panel's hosts stay those of the test program; the program folder is ours.
        oldIni = qgetenv("KAVRO_INI");
        // The existing settings are read so that the copy keeps the test program's hosts.
        QFile in(QString::fromLocal8Bit(oldIni));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray ini = in.readAll();
        in.close();
        ini += "ProgramFolder=" + folder.path().toUtf8() + "\n";
        ASSERT_TRUE(iniDir.isValid());
        const QString path = iniDir.filePath(u"Kavro.ini"_s);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(ini);
        out.close();
        // The path is put in the file-name encoding, the same encoding used to read the variable
        // back above.
        qputenv("KAVRO_INI", QFile::encodeName(path));
        web::reloadSettings();
        // Confirms the reloaded settings use the temporary folder before any test uses it.
        ASSERT_EQ(web::programFolder(), folder.path());
        container.resize(537, 650);
        container.show();
    }
    void TearDown() override
    {
        // Restores the original variable and reloads, so later tests do not see this fixture's
        // folder.
        qputenv("KAVRO_INI", oldIni);
        web::reloadSettings();
    }

    platform::Hwnd chatWindow() const { return world->client.workbench(testsupport::kShopAccount); }

    // The simulated world's workbench window for the shop account is the chat window passed to
    // LoadMod.
    std::unique_ptr<testsupport::SimWorld> world = testsupport::TwoAccountsOneWorkbench();
    recording::TestProgramFolder folder{{}, false};
    QTemporaryDir iniDir;
    QByteArray oldIni;
    QWidget container;
    FakeWeb web;
};

TEST_F(OrderModTest, LoadModFindsTheInputBoxMakesTheFolderAndDocksThePanel)
{
    OrderMod mod(web.fetch());
    QString name = testsupport::kSubAccount;
    quint32 chat = chatWindow();
    ASSERT_TRUE(mod.LoadMod(&container, chat, name));
    // LoadMod changes the caller's name variable.
    EXPECT_EQ(name, u"文具小铺=小美"_s); // rewritten in the caller's variable
    EXPECT_EQ(mod.UserName(), u"文具小铺=小美"_s);
    EXPECT_TRUE(QFileInfo(QDir(folder.path()).filePath(u"文具小铺=小美"_s)).isDir());
    EXPECT_EQ(mod.InputBoxHwnd(), world->client.inputBox(testsupport::kShopAccount));
    EXPECT_EQ(mod.GztHwnd(), chat);
    Form1 *panel = mod.panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parentWidget(), &container);
    EXPECT_EQ(panel->pos(), QPoint(0, 0));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->inputBox(), mod.InputBoxHwnd());
    // Sign-in starts out of sight, its panel hidden.
    EXPECT_FALSE(panel->signInPanel()->isVisible());
    EXPECT_FALSE(panel->sellerState().Authorised);
}

TEST_F(OrderModTest, MoveModPlacesThePanelInTwips)
{
    OrderMod mod(web.fetch());
    // Before LoadMod there is no panel, so MoveMod returns false.
    EXPECT_FALSE(mod.MoveMod(8055, 9000));
    QString name = testsupport::kShopAccount;
    quint32 chat = chatWindow();
    ASSERT_TRUE(mod.LoadMod(&container, chat, name));
    // The panel is moved first so the test shows MoveMod puts it back at 0,0.
    mod.panel()->move(10, 10);
    ASSERT_TRUE(mod.MoveMod(8055, 9000));
    // 8055 by 9000 twips gives 537 by 600 pixels, at 15 twips per pixel.
    EXPECT_EQ(mod.panel()->geometry(), QRect(0, 0, 537, 600));
}

TEST_F(OrderModTest, GetMaijiadingdanListsTheBuyer)
{
    OrderMod mod(web.fetch());
    QString nick = u"张三"_s;
    // Before LoadMod the buyer search returns false.
    EXPECT_FALSE(mod.GetMaijiadingdan(nick)); // nothing loaded
    QString name = testsupport::kShopAccount;
    quint32 chat = chatWindow();
    ASSERT_TRUE(mod.LoadMod(&container, chat, name));
    ASSERT_TRUE(mod.GetMaijiadingdan(nick));
    EXPECT_EQ(mod.panel()->searchBox()->text(), u"张三"_s);
    // The buyer's list is requested asynchronously, so the test waits for the first request before
    // checking its address.
    ASSERT_TRUE(waitUntil([&] { return !web.requests().isEmpty(); }));
    EXPECT_EQ(web.requests().last().address, SoldItemsByBuyer(u"张三"_s));
}

TEST_F(OrderModTest, UnloadModWhileAListIsPendingClosesEverythingSafely)
{
    OrderMod mod(web.fetch());
    QString name = testsupport::kShopAccount;
    quint32 chat = chatWindow();
    ASSERT_TRUE(mod.LoadMod(&container, chat, name));
    web.answer(u"listA"_s, soldItemsPage({{u"1001"_s, u"a"_s}}));
    web.hold(u"listA"_s);
    (void)mod.panel()->GetOrderList(u"http://trade.shop.com/listA"_s);
    ASSERT_TRUE(waitUntil([&] { return web.requestsFor(u"listA"_s) == 1; }));
    // A QPointer becomes null when the panel is deleted, which shows UnloadMod destroyed it.
    QPointer<Form1> panel = mod.panel();
    ASSERT_TRUE(mod.UnloadMod());
    EXPECT_TRUE(panel.isNull());
    EXPECT_EQ(container.findChild<QWidget *>(u"Form1"_s), nullptr);
    web.release(u"listA"_s);
    // The held reply is released after unload and the loop runs 50 ms; afterwards the module
    // refuses MoveMod and a second UnloadMod.
    waitUntil([] { return false; }, 50);
    EXPECT_FALSE(mod.MoveMod(8055, 9000));
    EXPECT_FALSE(mod.UnloadMod());
}

TEST_F(OrderModTest, PluginCreatedByProgIdRunsTheContract)
{
    // The built plugin is copied into the program folder and registered under its id, so
    // createModule loads it the way the host would.
    ASSERT_TRUE(folder.copyIn(QString::fromUtf8(KAVRO_ORDER_PLUGIN)));
    ASSERT_TRUE(folder.registerDirectly(modules::OrderModId));
    modules::CreatedModule made =
        modules::createModule(modules::OrderModId, folder.path(), folder.registry());
    ASSERT_NE(made.module, nullptr);
    // The created module is used only through the OrderModule interface, as the host uses it.
    auto *order = dynamic_cast<modules::OrderModule *>(made.module.get());
    ASSERT_NE(order, nullptr);
    QString name = testsupport::kSubAccount;
    quint32 chat = chatWindow();
    ASSERT_TRUE(order->LoadMod(&container, chat, name));
    EXPECT_EQ(name, u"文具小铺=小美"_s);
    // The panel is found by its object name, since the plugin gives out no pointer to it.
    QWidget *panel = container.findChild<QWidget *>(u"Form1"_s);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(order->MoveMod(8055, 9000));
    EXPECT_EQ(panel->size(), QSize(537, 600));
    ASSERT_TRUE(order->UnloadMod());
    EXPECT_EQ(container.findChild<QWidget *>(u"Form1"_s), nullptr);
}

} // namespace
