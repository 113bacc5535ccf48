// The module entry as the host uses it: directly, and created by its ProgID from the
// built plugin in a program folder.
#include "aid/keyword.h"

#include "aid/form1.h"
#include "aid_window_fixture.h"
#include "modules/create_module.h"
#include "modules/module_ids.h"
#include "program_folder.h"
#include "print.h"

#include <QFileInfo>

using namespace kavro;
using namespace kavro::aidtest;
using namespace Qt::StringLiterals;
using testsupport::kShopAccount;

namespace {

class KeywordTest : public ::testing::Test {
protected:
    // Every case needs a valid program folder; the world gives one workbench for the shop account,
    // and its handle is the chat window passed to LoadMod.
    void SetUp() override
    {
        ASSERT_TRUE(program.isValid());
        world = testsupport::TwoAccountsOneWorkbench();
        chatWindow = world->client.workbench(kShopAccount);
        panel.resize(900, 200);
    }

    ScopedProgramFolder program;
    std::unique_ptr<testsupport::SimWorld> world;
    quint32 chatWindow = 0;
    // The panel is 900 wide, yet MoveMod sets the form to the size it is given, not to the panel's
    // size.
    QWidget panel; // the host's panel below the chat window
};

TEST_F(KeywordTest, LoadModWritesTheFolderFormOfTheAccountAndCreatesItsFolder)
{
    aid::keyword module;
    // LoadMod takes the account name by reference and rewrites it: a:b comes back as a=b, and only
    // the rewritten folder is created.
    QString name = u"a:b"_s;
    ASSERT_TRUE(module.LoadMod(&panel, chatWindow, name));
    EXPECT_EQ(name, u"a=b"_s);
    EXPECT_TRUE(QFileInfo(program.path() + u"/a=b"_s).isDir());
    EXPECT_FALSE(QFileInfo::exists(program.path() + u"/a:b"_s));

    aid::Form1 *form = module.form();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->parentWidget(), &panel);
    EXPECT_FALSE(form->isHidden());
    // Before any MoveMod the form starts at 155 pixels high.
    EXPECT_EQ(form->height(), 155);
    EXPECT_EQ(form->UserName, u"a=b"_s);
    EXPECT_EQ(form->WWgztHwnd, chatWindow);
    EXPECT_EQ(form->inputBox(), world->client.inputBox(kShopAccount));
    EXPECT_EQ(form->phraseFilePath(), program.path() + u"/a=b/Msg.xml"_s);
    EXPECT_TRUE(form->Timer1().isActive());
    EXPECT_TRUE(form->Timer3().isActive());
}

TEST_F(KeywordTest, MoveModSizesThePanelInTwipsAndUnloadModClosesIt)
{
    aid::keyword module;
    QString name = kShopAccount;
    // 9000 by 2325 twips at 15 twips per pixel is 600 by 155 pixels; with no form loaded the call
    // returns false.
    EXPECT_FALSE(module.MoveMod(9000, 2325)); // nothing loaded yet
    ASSERT_TRUE(module.LoadMod(&panel, chatWindow, name));
    ASSERT_TRUE(module.MoveMod(9000, 2325));
    EXPECT_EQ(module.form()->geometry(), QRect(0, 0, 600, 155));
    // Each row list spans the form's width less its left offset and one pixel.
    EXPECT_EQ(module.form()->keyList(0)->width(), 600 - aid::Form1::kRowsLeft - 1);

    ASSERT_TRUE(module.UnloadMod());
    EXPECT_EQ(module.form(), nullptr);
    EXPECT_EQ(panel.findChild<QWidget *>(u"Form1"_s), nullptr);
    // After UnloadMod, every call that needs the form returns false.
    EXPECT_FALSE(module.LoadUserMsgData());
    EXPECT_FALSE(module.MoveMod(9000, 2325));
}

TEST_F(KeywordTest, ThePanelGoingFirstLeavesTheModuleSafe)
{
    auto module = std::make_unique<aid::keyword>();
    auto host = std::make_unique<QWidget>();
    QString name = kShopAccount;
    ASSERT_TRUE(module->LoadMod(host.get(), chatWindow, name));
    // Destroying the host deletes the form as its Qt child; the module must notice this and fail
    // later calls instead of touching the form.
    host.reset(); // the panel takes the module's window with it
    EXPECT_FALSE(module->MoveMod(9000, 2325));
    EXPECT_FALSE(module->UnloadMod());
    module.reset();
}

TEST_F(KeywordTest, CreatedByProgIdFromTheBuiltPlugin)
{
    recording::TestProgramFolder folder({}, true);
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(folder.copyIn(QString::fromUtf8(KAVRO_AID_PLUGIN)));

    // Not registered yet: kavro-regsvr registers it on the way.
    modules::CreatedModule made = modules::createModule(modules::KeywordId, folder.path());
    ASSERT_NE(made.module, nullptr);
    EXPECT_TRUE(made.registrationRan);
    auto *module = dynamic_cast<modules::KeywordModule *>(made.module.get());
    ASSERT_NE(module, nullptr);

    // Phrases for the account, in the program folder the settings name.
    ASSERT_TRUE(QDir(program.path()).mkpath(kShopAccount));
    QFile phrases(program.path() + u'/' + kShopAccount + u"/Msg.xml"_s);
    ASSERT_TRUE(phrases.open(QIODevice::WriteOnly));
    phrases.write(PhraseFile({{u"今天就能发货哦"_s, u"发货"_s}}));
    phrases.close();

    QString name = kShopAccount;
    ASSERT_TRUE(module->LoadMod(&panel, chatWindow, name));
    ASSERT_TRUE(module->MoveMod(9000, 2325));
    ASSERT_TRUE(module->LoadUserMsgData());
    QWidget *form = panel.findChild<QWidget *>(u"Form1"_s);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->geometry(), QRect(0, 0, 600, 155));

    // The plugin's panel watches the sim client's input box like any other.
    world->client.typeText(kShopAccount, u"发货"_s);
    // Timer1Tick is invoked directly instead of waiting for Timer1, so the typed text is picked up
    // at once.
    ASSERT_TRUE(QMetaObject::invokeMethod(form, "Timer1Tick"));
    QWidget *row0 = form->findChild<QWidget *>(u"keyList0"_s);
    ASSERT_NE(row0, nullptr);
    // The phrase's keyword matches the typed word, so row 0 is shown.
    EXPECT_FALSE(row0->isHidden());

    ASSERT_TRUE(module->UnloadMod());
    EXPECT_EQ(panel.findChild<QWidget *>(u"Form1"_s), nullptr);
    made.module.reset();
}

} // namespace
