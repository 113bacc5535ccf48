// The host's start-up order and its public entry.
#include "host/host.h"

#include "host/bottom_form.h"
#include "host_fixture.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>

namespace kavro::host::test {
namespace {

using testsupport::kShopAccount;

class HostEntryTest : public HostTest {};

TEST_F(HostEntryTest, StartShowsTheTrayAndRunsToExit)
{
    // The tray is created only after start() and its update check complete; quietCheck makes that
    // check answer at once.
    Host host;
    host.setCheckSetup(quietCheck(env().folder().path()));
    EXPECT_EQ(host.trayForm(), nullptr);
    host.start();
    // The tray follows the update check.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.trayForm() != nullptr; }, 5000));
    // The tray exists but stays hidden until its pop-up is opened.
    EXPECT_FALSE(host.trayForm()->isVisible());
    EXPECT_EQ(host.workbench(), nullptr);
    EXPECT_EQ(host.bottomPanel(), nullptr);

    client.signIn(kShopAccount);
    client.openWorkbench(kShopAccount);
    client.setCursorPos(1000, 700);
    host.openTrayPopup();
    EXPECT_TRUE(host.trayForm()->isVisible());
    const QList<QAbstractButton *> buttons = host.accountButtons();
    ASSERT_EQ(buttons.size(), 1);
    // Clicking the only account creates the workbench and the bottom panel at once; the panel then
    // becomes visible within 500 ms.
    buttons[0]->click();
    ASSERT_NE(host.workbench(), nullptr);
    ASSERT_NE(host.bottomPanel(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.bottomPanel()->isVisible(); }, 500));

    QSignalSpy exited(&host, &Host::exited);
    // Exiting from the tray emits exited once, drops the tray and the workbench, and unloads the
    // modules, as the recorded keyword.UnloadMod shows.
    host.trayForm()->exitProgram();
    EXPECT_EQ(exited.size(), 1);
    EXPECT_EQ(host.trayForm(), nullptr);
    EXPECT_EQ(host.workbench(), nullptr);
    EXPECT_TRUE(rec.operations().contains(QStringLiteral("keyword.UnloadMod")));
}

} // namespace
} // namespace kavro::host::test
