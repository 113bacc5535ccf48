// The recording modules seen through the real plugin boundary: what the host's tests
// will rely on.
#include "modules/create_module.h"
#include "program_folder.h"
#include "recorder.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace kavro::modules;
using kavro::recording::Recorder;
using kavro::recording::TestProgramFolder;

namespace {

// Every test starts with a reset Recorder and every module registered in a fresh folder, so make
// never needs a registration. The modules get a 300 by 200 parent widget.
class RecordingModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Recorder::instance().reset();
        ASSERT_TRUE(folder.isValid());
        for (const ModuleId &id : AllModules)
            ASSERT_TRUE(folder.registerDirectly(id));
        parent.resize(300, 200);
    }

    // Keeps only the module pointer; it is null if creation failed.
    std::unique_ptr<Module> make(const ModuleId &id) { return createModule(id, folder.path()).module; }

    TestProgramFolder folder;
    QWidget parent;
};

TEST_F(RecordingModuleTest, LoadModRewritesTheCallersNameAndCoversTheParent)
{
    auto module = make(MsgModId);
    ASSERT_NE(module, nullptr);
    // An arbitrary value that LoadMod receives by reference and is expected to leave unchanged.
    quint32 chatWindow = 0x1234;
    QString name = u"shop:a:b"_s;

    ASSERT_TRUE(module->LoadMod(&parent, chatWindow, name));
    EXPECT_EQ(name, u"shop=a=b"_s);
    EXPECT_EQ(chatWindow, 0x1234u);

    const auto calls = Recorder::instance().callsOf(u"MsgMod"_s);
    // Two calls: the Create made by make, then LoadMod.
    ASSERT_EQ(calls.size(), 2);
    const auto &load = calls[1];
    EXPECT_EQ(load.operation, u"LoadMod"_s);
    EXPECT_EQ(load.name, u"shop:a:b"_s); // as received, before the rewrite
    EXPECT_EQ(load.parent, &parent);
    EXPECT_EQ(load.chatWindow, 0x1234u);

    // The module's panel is found as a child of the parent, named after the module, and it must
    // cover the parent's whole rect.
    auto *panel = parent.findChild<QWidget *>(u"MsgMod"_s);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->geometry(), parent.rect());

    ASSERT_TRUE(module->MoveMod(3000, 1500));
    // The recorded call keeps the requested 3000 by 1500, but the panel is expected at 200 by 100.
    // So the panel's geometry is not simply the requested size.
    EXPECT_EQ(panel->geometry(), QRect(0, 0, 200, 100));
    EXPECT_EQ(Recorder::instance().calls().last().width, 3000);
    EXPECT_EQ(Recorder::instance().calls().last().height, 1500);

    ASSERT_TRUE(module->UnloadMod());
    EXPECT_EQ(parent.findChild<QWidget *>(u"MsgMod"_s), nullptr);
}

TEST_F(RecordingModuleTest, AFailingCallReturnsFalseAndChangesNothing)
{
    auto module = make(OrderModId);
    ASSERT_NE(module, nullptr);
    // Only OrderMod's LoadMod is made to fail; its other operations keep working.
    Recorder::instance().failOn(u"OrderMod"_s, u"LoadMod"_s);
    quint32 chatWindow = 7;
    QString name = u"a:b"_s;

    EXPECT_FALSE(module->LoadMod(&parent, chatWindow, name));
    EXPECT_EQ(name, u"a:b"_s);
    EXPECT_EQ(parent.findChild<QWidget *>(u"OrderMod"_s), nullptr);
    EXPECT_FALSE(Recorder::instance().calls().last().succeeded);
    // Other operations still work.
    EXPECT_TRUE(module->MoveMod(15, 15));
}

TEST_F(RecordingModuleTest, RecordsTheWholeLifeInOrder)
{
    auto keyword = make(KeywordId);
    auto order = make(OrderModId);
    ASSERT_NE(keyword, nullptr);
    ASSERT_NE(order, nullptr);
    quint32 chatWindow = 99;
    QString name = u"x:y"_s;
    keyword->LoadMod(&parent, chatWindow, name);
    order->LoadMod(&parent, chatWindow, name);
    // The module-specific operations are reached through the host-side interfaces by dynamic_cast,
    // as the host would reach them.
    dynamic_cast<KeywordModule &>(*keyword).LoadUserMsgData();
    QString nick = u"buyer"_s;
    dynamic_cast<OrderModule &>(*order).GetMaijiadingdan(nick);
    keyword->UnloadMod();
    keyword.reset();

    // order is still alive when the log is checked, so keyword's Release is the only Release in
    // the list.
    EXPECT_EQ(Recorder::instance().operations(),
              (QStringList{u"keyword.Create"_s, u"OrderMod.Create"_s, u"keyword.LoadMod"_s,
                           u"OrderMod.LoadMod"_s, u"keyword.LoadUserMsgData"_s,
                           u"OrderMod.GetMaijiadingdan"_s, u"keyword.UnloadMod"_s, u"keyword.Release"_s}));
    const auto calls = Recorder::instance().calls();
    // The second module received the name the first one had already rewritten.
    EXPECT_EQ(calls[2].name, u"x:y"_s);
    EXPECT_EQ(calls[3].name, u"x=y"_s);
    EXPECT_EQ(calls[5].name, u"buyer"_s);
}

TEST_F(RecordingModuleTest, BehaviourCanBeSwitchedOff)
{
    // Both recording behaviours are switched off before the module is created and loaded.
    Recorder::instance().setRewriteName(false);
    Recorder::instance().setCreateChild(false);
    auto module = make(MsgModId);
    ASSERT_NE(module, nullptr);
    quint32 chatWindow = 1;
    QString name = u"a:b"_s;
    ASSERT_TRUE(module->LoadMod(&parent, chatWindow, name));
    EXPECT_EQ(name, u"a:b"_s);
    EXPECT_TRUE(parent.findChildren<QWidget *>().isEmpty());
}

} // namespace
