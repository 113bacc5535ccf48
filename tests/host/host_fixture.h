#pragma once
// A host on the sim desktop: the substitute IM client, the recording modules in a
// temporary program folder (its own component registry and Kavro.ini), message boxes,
// window stacking and the shell recorded. Qt sees the sim desktop's screens (with their
// scales), and a notification area exists unless a test says otherwise (trayShown).
#include "controls/screen_mapping.h"
#include "host/main_form.h"
#include "host/tray_availability.h"
#include "host/tray_form.h"
#include "program_folder.h"
#include "recorder.h"
#include "support/sim/sim_world.h"
#include "updater/update_check.h"
#include "web/shell.h"

#include <QList>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace kavro::host::test {

// Settings and program folder for one test.
class HostEnvironment {
public:
    // libraries: those copied into the program folder; registered: those registered
    // there already (the others are registered on the fly, or fail to be).
    HostEnvironment(const QStringList &libraries, const QList<modules::ModuleId> &registered);
    ~HostEnvironment();

    bool isValid() const { return valid_; }
    recording::TestProgramFolder &folder() { return folder_; }
    QList<QUrl> opened; // what the shell was asked to open

private:
    recording::TestProgramFolder folder_;
    QTemporaryDir iniDir_;
    bool hadIni_ = false;
    QByteArray oldIni_;
    web::ShellOpener oldOpener_;
    bool valid_ = false;
};

class HostTest : public ::testing::Test {
protected:
    HostTest();
    ~HostTest() override;

    // Replaces the environment; call before tray() is first used.
    void setEnvironment(const QStringList &libraries, const QList<modules::ModuleId> &registered);
    HostEnvironment &env() { return *env_; }

    TrayForm &tray();
    // The pop-up's button of the account, after a right click on the icon.
    QAbstractButton *accountButton(const QString &account);
    // Clicks the account in the pop-up and waits for the workbench's first activation.
    Main *openWorkbench(const QString &account);
    // Shows the workbench and drives the tracking loop by hand from here on.
    Main *openWorkbenchManual(const QString &account);

    recording::Recorder &rec = recording::Recorder::instance();
    // An update check for Host::start() that gets a signed list with no files at once
    // (the product's own would wait on the maker's service) and starts nothing.
    static updater::CheckSetup quietCheck(const QString &programFolder);

    // Operations of the log from index `from` on, as "module.operation".
    QStringList operationsFrom(qsizetype from) const;

    std::unique_ptr<HostEnvironment> env_;
    testsupport::SimWorld world;
    platform::SimDesktop &desktop = world.desktop;
    sim::ImClient &client = world.client;
    std::unique_ptr<TrayForm> tray_;
    bool trayShown = true;

private:
    TrayProbe oldProbe_;
    controls::ScreenSource oldScreens_;
};

} // namespace kavro::host::test
