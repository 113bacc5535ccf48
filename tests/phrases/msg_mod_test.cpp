// The module entry as the host uses it: LoadMod, MoveMod and UnloadMod on MsgMod
// objects, and the real KavroMessage plugin created by its ProgID from a program folder.
#include "panel_fixture.h"

#include "modules/create_module.h"
#include "modules/module_ids.h"
#include "phrases/msg_mod.h"
#include "program_folder.h"
#include "web/settings.h"

#include <QFileInfo>

using namespace kavro;
using namespace kavro::phrases;
using namespace kavro::phrases::test;
using namespace Qt::StringLiterals;

namespace {

// LoadMod turns an account name into this folder form with ':' replaced by '='. For example,
// 新店:客服1 becomes 新店=客服1.
const QString kFolderForm = u"文具小铺=小美"_s; // the sub-account's folder

// A program folder named by the settings (as Kavro.ini names it for the demo), with the
// sub-account's phrase file already in it.
class ModuleTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(iniDir.isValid());
        const QString ini = iniDir.filePath(u"Kavro.ini"_s);
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The ini names the temporary folder as ProgramFolder. KAVRO_INI then points at this ini,
        // and reloadSettings must run after that for programFolder to see it.
        file.write("ProgramFolder=" + folder.path().toUtf8() + "\n");
        file.close();
        // The previous value, or its absence, is kept so TearDown can put it back.
        hadIni = qEnvironmentVariableIsSet("KAVRO_INI");
        oldIni = qgetenv("KAVRO_INI");
        qputenv("KAVRO_INI", QFile::encodeName(ini));
        web::reloadSettings();
        ASSERT_EQ(web::programFolder(), folder.path());

        // The account folder gets both categories, but only 1001 gets phrases.
        const QString account = QDir(folder.path()).filePath(kFolderForm);
        ASSERT_TRUE(QDir().mkpath(account));
        ASSERT_TRUE(SaveList(msgFilePath(account), kTwoCategories));
        ASSERT_TRUE(SaveList(msgFilePath(account), u"1001"_s, kAfterSalesPhrases));
        container.resize(540, 650);
        container.show();
    }

    void TearDown() override
    {
        // Restores the variable and reloads, so later tests see the original settings.
        if (hadIni)
            qputenv("KAVRO_INI", oldIni);
        else
            qunsetenv("KAVRO_INI");
        web::reloadSettings();
    }

    platform::Hwnd chatWindow() const { return world->client.workbench(testsupport::kShopAccount); }
    QString inputText() const { return world->client.inputText(testsupport::kShopAccount); }

    std::unique_ptr<testsupport::SimWorld> world = testsupport::TwoAccountsOneWorkbench();
    recording::TestProgramFolder folder{{}, false};
    QTemporaryDir iniDir;
    bool hadIni = false;
    QByteArray oldIni;
    QWidget container;
};

TEST_F(ModuleTest, LoadModMakesTheFolderDocksThePanelAndFindsTheInputBox)
{
    MsgMod mod;
    QString name = testsupport::kSubAccount;
    quint32 chat = chatWindow();
    // LoadMod takes the name and the chat window by reference. The name comes back in folder form,
    // while the chat window is left as it was.
    ASSERT_TRUE(mod.LoadMod(&container, chat, name));
    EXPECT_EQ(name, kFolderForm); // rewritten in the caller's variable
    Form1 *panel = mod.panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parentWidget(), &container);
    EXPECT_EQ(panel->pos(), QPoint(0, 0));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->UserName, kFolderForm);
    EXPECT_EQ(panel->categoryList()->count(), 2);
    EXPECT_EQ(panel->ClassName, u"1001"_s);
    EXPECT_EQ(panel->phraseList()->count(), 3);
    // The input box comes from the chat window passed to LoadMod.
    EXPECT_EQ(mod.ToInput(), world->client.inputBox(testsupport::kShopAccount));
    EXPECT_EQ(chat, chatWindow());

    // Double-clicking a phrase row puts that phrase's text into the chat's input box.
    QTest::mouseDClick(panel->phraseList()->row(1), Qt::LeftButton);
    EXPECT_EQ(inputText(), kAfterSalesPhrases.at(1).text);
}

TEST_F(ModuleTest, LoadModCreatesAMissingAccountFolder)
{
    MsgMod mod;
    QString name = u"新店:客服1"_s;
    quint32 chat = chatWindow();
    ASSERT_TRUE(mod.LoadMod(&container, chat, name));
    EXPECT_EQ(name, u"新店=客服1"_s);
    EXPECT_TRUE(QFileInfo(QDir(folder.path()).filePath(u"新店=客服1"_s)).isDir());
    // A new folder has no phrase file, so the panel starts with no categories and no current one.
    EXPECT_EQ(mod.panel()->categoryList()->count(), 0);
    EXPECT_TRUE(mod.panel()->ClassName.isEmpty());
}

TEST_F(ModuleTest, MoveModPlacesThePanelInTwips)
{
    MsgMod mod;
    EXPECT_FALSE(mod.MoveMod(7500, 9000)); // nothing loaded yet
    QString name = kFolderForm;
    quint32 chat = chatWindow();
    ASSERT_TRUE(mod.LoadMod(&container, chat, name));
    // Moving the panel away first shows that MoveMod also puts it back at the origin.
    mod.panel()->move(10, 10);
    ASSERT_TRUE(mod.MoveMod(7500, 9000));
    // At 15 twips a pixel, 7500 by 9000 twips give 500 by 600 pixels.
    EXPECT_EQ(mod.panel()->geometry(), QRect(0, 0, 500, 600));
    // The panel lays itself out in the new size.
    EXPECT_EQ(mod.panel()->categoryList()->height(), 600 - 28);
}

TEST_F(ModuleTest, SecondLoadModReloadsInsteadOfAdding)
{
    MsgMod mod;
    QString name = kFolderForm;
    quint32 chat = chatWindow();
    ASSERT_TRUE(mod.LoadMod(&container, chat, name));
    Form1 *panel = mod.panel();
    QWidget other;
    // Reloading into another container moves the same panel there instead of making a second one.
    ASSERT_TRUE(mod.LoadMod(&other, chat, name));
    EXPECT_EQ(mod.panel(), panel);
    EXPECT_EQ(panel->parentWidget(), &other);
    EXPECT_EQ(panel->categoryList()->count(), 2);
    EXPECT_EQ(panel->phraseList()->count(), 3);
    ASSERT_TRUE(mod.UnloadMod());
}

TEST_F(ModuleTest, EachObjectHasAPanelAndABridgeOfItsOwn)
{
    MsgMod first;
    MsgMod second;
    QString name = kFolderForm;
    quint32 chat = chatWindow();
    // 0 stands for no chat window.
    quint32 noChat = 0;
    ASSERT_TRUE(first.LoadMod(&container, chat, name));
    QWidget other;
    ASSERT_TRUE(second.LoadMod(&other, noChat, name));
    EXPECT_NE(first.panel(), second.panel());
    EXPECT_EQ(first.panel()->categoryList()->count(), 2);
    EXPECT_EQ(second.panel()->categoryList()->count(), 2);
    EXPECT_EQ(first.ToInput(), world->client.inputBox(testsupport::kShopAccount));
    EXPECT_EQ(second.ToInput(), 0u); // no chat window: no input box, whatever the other found

    // Without an input box a double click changes nothing.
    world->client.typeText(testsupport::kShopAccount, u"原样"_s);
    QTest::mouseDClick(second.panel()->phraseList()->row(0), Qt::LeftButton);
    EXPECT_EQ(inputText(), u"原样"_s);
}

TEST_F(ModuleTest, UnloadModClosesThePanel)
{
    MsgMod mod;
    EXPECT_FALSE(mod.UnloadMod());
    QString name = kFolderForm;
    quint32 chat = chatWindow();
    ASSERT_TRUE(mod.LoadMod(&container, chat, name));
    // QPointer becomes null when the panel is deleted, which shows that UnloadMod destroyed it.
    QPointer<Form1> panel = mod.panel();
    ASSERT_TRUE(mod.UnloadMod());
    EXPECT_TRUE(panel.isNull());
    // The panel is found by its object name, Form1.
    EXPECT_EQ(container.findChild<QWidget *>(u"Form1"_s), nullptr);
    EXPECT_FALSE(mod.MoveMod(7500, 9000));
    EXPECT_FALSE(mod.UnloadMod());
}

TEST_F(ModuleTest, ContainerGoneFirstLeavesNothingDangling)
{
    MsgMod mod;
    QString name = kFolderForm;
    quint32 chat = chatWindow();
    {
        QWidget shortLived;
        // The container is destroyed at the end of this block and takes the panel with it. The
        // module must notice, and afterwards hold no panel.
        ASSERT_TRUE(mod.LoadMod(&shortLived, chat, name));
    }
    EXPECT_EQ(mod.panel(), nullptr);
    EXPECT_FALSE(mod.MoveMod(7500, 9000));
    EXPECT_FALSE(mod.UnloadMod());
}

TEST_F(ModuleTest, NoContainerLoadsNoPanel)
{
    MsgMod mod;
    QString name = u"a:b"_s;
    quint32 chat = chatWindow();
    // With no container LoadMod fails, but it still rewrites the name.
    EXPECT_FALSE(mod.LoadMod(nullptr, chat, name));
    EXPECT_EQ(name, u"a=b"_s);
    EXPECT_EQ(mod.panel(), nullptr);
}

// The real plugin, created by its ProgID as the host does it.
TEST_F(ModuleTest, PluginCreatedByProgIdRunsTheWholeContract)
{
    // Copies the built plugin into the program folder so it can be created from there as the host
    // would.
    ASSERT_TRUE(folder.copyIn(QString::fromUtf8(KAVRO_MESSAGE_PLUGIN)));
    ASSERT_TRUE(folder.registerDirectly(modules::MsgModId));
    modules::CreatedModule made = modules::createModule(modules::MsgModId, folder.path(), folder.registry());
    ASSERT_NE(made.module, nullptr);
    // After registerDirectly, creating the module ran no registration of its own.
    EXPECT_FALSE(made.registrationRan);

    QString name = testsupport::kSubAccount;
    quint32 chat = chatWindow();
    ASSERT_TRUE(made.module->LoadMod(&container, chat, name));
    EXPECT_EQ(name, kFolderForm);
    auto *panel = container.findChild<QWidget *>(u"Form1"_s);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parentWidget(), &container);
    EXPECT_TRUE(panel->isVisible());

    ASSERT_TRUE(made.module->MoveMod(8040, 9315));
    // 8040 and 9315 twips at 15 a pixel give 536 by 621 pixels.
    EXPECT_EQ(panel->geometry(), QRect(0, 0, 536, 621));

    // Its phrase rows put their phrase into the chat's input box.
    QList<QWidget *> rows;
    // Rows are found by object name. Hidden ones are skipped, leaving one row per loaded phrase.
    for (QWidget *w : panel->findChildren<QWidget *>(u"win8button"_s))
        if (w->isVisible())
            rows.append(w);
    ASSERT_EQ(rows.size(), 3);
    // Sorting by y puts the rows in list order, so rows.at(2) is the third phrase.
    std::sort(rows.begin(), rows.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
    QTest::mouseDClick(rows.at(2), Qt::LeftButton);
    EXPECT_EQ(inputText(), kAfterSalesPhrases.at(2).text);

    ASSERT_TRUE(made.module->UnloadMod());
    EXPECT_EQ(container.findChild<QWidget *>(u"Form1"_s), nullptr);
    // The module is released only after UnloadMod has removed its panel.
    made.module.reset();
}

} // namespace
