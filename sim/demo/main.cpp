// kavro-demo: the substitute IM client with two signed-in accounts, and the real host
// attached to it through the sim desktop, in one process. With --tour it walks through
// the main features by itself and writes a screenshot of each step.
#include "demo/control_window.h"
#include "demo/demo_world.h"
#include "demo/im_client_view.h"
#include "demo/input_mirror.h"
#include "demo/program_folder.h"
#include "demo/screen_check.h"
#include "demo/tour.h"
#include "demo/tour_steps.h"
#include "demo/watchdog.h"
#include "controls/screen_mapping.h"
#include "host/host.h"
#include "host/tray_availability.h"
#include "imclient/im_client.h"
#include "platform/program_info.h"
#include "platform/sim/sim_desktop.h"
#include "web/settings.h"
#include "web/settings_keys.h"

#ifdef KAVRO_DEMO_ORDERS
#include "browser/browser_profile.h"
#include "browser/browser_start.h"
#include "demo/market_settings.h"
#include "sim/web/market_server.h"
#endif
#ifdef KAVRO_DEMO_SERVER
#include "server/testing/server_process.h"
#endif
#ifdef KAVRO_DEMO_UPDATE
#include "demo/demo_release.h"
#include "updater/update_check.h"

#include <QDateTime>
#include <memory>
#endif

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QHostAddress>
#include <QScreen>
#include <QTcpServer>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;
using namespace kavro;

namespace {

const platform::ProgramInfo kInfo{
    "kavro-demo",
    "The substitute IM client with two signed-in accounts and the real Kavro attached to it. "
    "Without a display, run it under Xvfb (scripts/demo does).",
    "[--tour]",
    "  --tour     run the guided tour, write a screenshot of each step, exit\n",
};

// The tour's steps wait at most a few seconds each; this catches a hang anywhere.
constexpr std::chrono::seconds kTourLimit{300};
constexpr int kTimedOut = 3;
// The host's workbench at its design width (8070 twips) and the typing-aid panel's
// height (2325 twips), to place the client's windows with room for them.
constexpr int kDockWidth = 8070 / 15;
constexpr int kDockHeight = 2325 / 15;
// The sim desktop records what the program does to its windows; the demo never reads
// that record, so it is dropped now and then.
constexpr int kForgetActionsMs = 60000;

// An address on loopback where nobody listens: without a maker's service of its own the
// update check and the backups fail at once instead of waiting for the internet.
QString UnusedLoopbackAddress()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return u"http://127.0.0.1:"_s + QString::number(port);
}

class DesktopInstallation {
public:
    explicit DesktopInstallation(platform::Desktop &desktop) { platform::setDesktop(&desktop); }
    ~DesktopInstallation() { platform::setDesktop(nullptr); }
    DesktopInstallation(const DesktopInstallation &) = delete;
    DesktopInstallation &operator=(const DesktopInstallation &) = delete;
};

void PrintError(const QString &text)
{
    std::fputs((u"kavro-demo: "_s + text + u'\n').toLocal8Bit().constData(), stderr);
}

} // namespace

int main(int argc, char **argv)
{
    // Before Qt looks for a display.
    if (const auto code = platform::AnswerInfoOption(argc, argv, kInfo))
        return *code;
#ifdef KAVRO_DEMO_ORDERS
    // Before the application object: the order module's browser comes from a plugin.
    browser::prepareBrowserProcess();
#endif
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"kavro-demo"_s);
    QCommandLineParser parser;
    const QCommandLineOption tourOption(u"tour"_s, u"Run the guided tour, write a screenshot of each step, exit."_s);
    parser.addOption(tourOption);
    parser.process(app);
    const bool touring = parser.isSet(tourOption);

    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        PrintError(u"no screen"_s);
        return 1;
    }
    // The tour checks colours on the screen; on too few it would fail for no fault of ours.
    if (touring) {
        if (const QString problem = demo::ColourDepthProblem(screen->depth()); !problem.isEmpty()) {
            PrintError(u"tour: "_s + problem);
            return 1;
        }
    }

    std::optional<demo::Watchdog> watchdog;
    if (touring)
        watchdog.emplace(kTourLimit, kTimedOut);

    QApplication::setFont(QFont(u"WenQuanYi Micro Hei"_s, 10));

    const demo::DemoFolders folders = demo::DemoFoldersFor(QCoreApplication::applicationDirPath());
    demo::Settings settings;
    QString makerServer = UnusedLoopbackAddress();
#ifdef KAVRO_DEMO_UPDATE
    // The release the host's update check finds: a newer phrase plugin.
    const demo::PreparedRelease release =
        demo::PrepareDemoRelease(folders.output + u"/release"_s, QStringLiteral(KAVRO_DEMO_NEWER_PLUGIN));
    if (!release.error.isEmpty()) {
        PrintError(release.error);
        return 1;
    }
#endif
#ifdef KAVRO_DEMO_SERVER
    // The maker's service for the phrase backups, empty at every start: the first backup
    // sets the account's operation password.
    server::testing::ServerProcess makerService;
    {
        const QString data = folders.output + u"/server"_s;
        const QString log = folders.output + u"/kavro-server.log"_s;
        QDir(data).removeRecursively();
        QDir().mkpath(data);
        QFile::remove(log);
        // The server ends with the demo, however the demo ends (a crash or the tour's
        // watchdog included): the kernel sends it SIGTERM when its parent goes.
        std::vector<std::string> command{
            "--pdeathsig", "TERM", "--", KAVRO_SERVER_PROGRAM, "--port", "0", "--address", "127.0.0.1",
            "--data", QFile::encodeName(data).toStdString()};
#ifdef KAVRO_DEMO_UPDATE
        command.insert(command.end(), {"--release-dir", QFile::encodeName(release.release.folder).toStdString()});
#endif
        std::string error;
        if (makerService.start(command, QFile::encodeName(log).toStdString(), &error, "/usr/bin/setpriv")) {
            makerServer = QString::fromStdString(makerService.url());
        } else {
            PrintError(u"kavro-server did not start ("_s + QString::fromStdString(error)
                       + u"); phrase backups will fail"_s);
            if (touring)
                return 1;
        }
    }
#endif
#ifdef KAVRO_DEMO_UPDATE
    // Signed once the service's address is known: the list names where each file is.
    if (const QString problem = demo::SignDemoRelease(release.release, makerServer,
                                                      QStringLiteral(KAVRO_DEMO_SECRET_KEY_FILE),
                                                      QDateTime::currentSecsSinceEpoch());
        !problem.isEmpty()) {
        PrintError(u"the demo's release cannot be signed: "_s + problem);
        return 1;
    }
#endif
    settings.append({web::keys::MakerServer, makerServer});
#ifdef KAVRO_DEMO_ORDERS
    // The substitute marketplace: its host names reach it through the process-wide proxy
    // it also is, set before the order module makes its first browser. (Loopback
    // addresses, the maker's service among them, never go through a proxy.)
    simweb::MarketServer market;
    if (!market.start()) {
        PrintError(u"the substitute marketplace did not start"_s);
        return 1;
    }
    browser::routeThroughProxy(u"127.0.0.1"_s, market.port());
    const demo::Settings marketSettings = demo::MarketSettings(market.hosts());
    if (const QString problem = demo::HostPrefixProblem(marketSettings); !problem.isEmpty()) {
        PrintError(u"the substitute marketplace's hosts cannot be told apart: "_s + problem);
        return 1;
    }
    settings.append(marketSettings);
#endif
    // Before anything reads a setting.
    const demo::PreparedFolder prepared =
        demo::PrepareProgramFolder(QCoreApplication::applicationDirPath(), folders, settings, touring);
    if (!prepared.error.isEmpty()) {
        PrintError(prepared.error);
        return 1;
    }
    demo::UseDemoFolders(folders);

    // Qt draws the substitute client's windows at their desktop rectangles: for this
    // window manager a device pixel is one of Qt's, whatever the display's scale.
    controls::setScreenSource([] {
        std::vector<platform::ScreenInfo> screens;
        for (const QScreen *s : QGuiApplication::screens())
            screens.push_back({controls::toRect(s->geometry()), 1.0});
        return screens;
    });
    // The strip at the bottom stands in for the notification area.
    host::setTrayProbe([] { return true; });
    demo::ControlWindow control;
    const QRect workArea = control.placeAtBottom(screen->availableGeometry());
    platform::SimDesktop desktop;
    desktop.setScreen({screen->geometry().width(), screen->geometry().height()},
                      platform::Rect::fromGeometry(workArea.x(), workArea.y(), workArea.width(), workArea.height()));
    DesktopInstallation installed(desktop);

    sim::ImClient client(desktop);
    demo::InputMirror mirror(client);
    app.installEventFilter(&mirror);
    const demo::DemoAccounts accounts = demo::BuildDemoWorld(client, workArea, kDockWidth, kDockHeight);
#ifdef KAVRO_DEMO_PHRASES
    // The shop's phrases are on disk before its workbench opens and the modules read them.
    const QList<demo::PhraseCategory> phraseBook = demo::DemoPhraseBook();
    const demo::SeededPhrases seeded = demo::SeedPhraseFile(web::programFolder(), accounts.shop, phraseBook);
    if (!seeded.error.isEmpty()) {
        PrintError(seeded.error);
        return 1;
    }
#endif
    demo::ImClientView view(client);
    control.show();

    host::Host host;
#ifdef KAVRO_DEMO_UPDATE
    // The product's check against the demo's service and program folder (both from the
    // settings above), with a runner that lets the tour see what it registers.
    const auto updateRecord = std::make_shared<demo::UpdateRecord>();
    updater::CheckSetup checkSetup = updater::CheckSetup::forProgram(updater::CheckMode::Host);
    checkSetup.runProgram = demo::HoldingRunner(checkSetup.runProgram, updateRecord);
    host.setCheckSetup(checkSetup);
#endif
    QObject::connect(&control, &demo::ControlWindow::trayRequested, &host, &host::Host::openTrayPopup);
    QObject::connect(&host, &host::Host::exited, &app, &QApplication::quit);

    demo::TourContext context{host, client, view, control, accounts};
    std::optional<demo::Tour> tour;
    QTimer forgetActions;
    if (touring) {
        tour.emplace(context, folders.output, *watchdog);
#ifdef KAVRO_DEMO_UPDATE
        tour->add(demo::UpdateSteps(release.release, updateRecord));
#endif
        tour->add(demo::DockingSteps());
#ifdef KAVRO_DEMO_PHRASES
        tour->add(demo::PhraseSteps(phraseBook));
#endif
#ifdef KAVRO_DEMO_ORDERS
        tour->add(demo::OrderSteps(market));
#endif
#if defined(KAVRO_DEMO_PHRASES) && defined(KAVRO_DEMO_SERVER)
        tour->add(demo::BackupSteps(phraseBook));
#endif
#ifdef KAVRO_DEMO_BUYER_CARD
        tour->add(demo::BuyerCardSteps(market));
#endif
#ifdef KAVRO_DEMO_LEARNING
        tour->add(demo::LearningSteps());
#endif
        QTimer::singleShot(0, &app, [&] {
            QCoro::connect(tour->run(), &app, [](int code) { QCoreApplication::exit(code); });
        });
    } else {
        QObject::connect(&forgetActions, &QTimer::timeout, &app, [&desktop] { desktop.clearActions(); });
        forgetActions.start(kForgetActionsMs);
    }
    host.start();
    return app.exec();
}
