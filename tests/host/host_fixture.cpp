/*
 * HostEnvironment sets up, for one test, a temporary program folder and a Kavro.ini pointing at
 * it, swaps the KAVRO_INI variable and the shell opener, and puts both back in its destructor.
 * HostTest builds on it: it resets the recorder, switches message boxes and window stacking to
 * recording, takes tray availability and screens from the sim desktop, and offers helpers that
 * drive the tray pop-up to an account's workbench. Teardown runs in reverse: the tray first, then
 * deferred deletions, then the hooks are restored.
 */
#include "host_fixture.h"

#include "controls/message_box.h"
#include "controls/window_stacking.h"
#include "updater/update_list.h"
#include "web/settings.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

namespace kavro::host::test {

HostEnvironment::HostEnvironment(const QStringList &libraries, const QList<modules::ModuleId> &registered)
    : folder_(libraries)
{
    // Each failed step clears ok without stopping the constructor, so every swap below still
    // happens, and the destructor can undo it; the test checks isValid() instead.
    bool ok = folder_.isValid() && iniDir_.isValid();
    for (const auto &id : registered)
        ok = ok && folder_.registerDirectly(id);
    const QString ini = iniDir_.filePath(QStringLiteral("Kavro.ini"));
    QFile file(ini);
    ok = ok && file.open(QIODevice::WriteOnly);
    file.write("ProgramFolder=" + folder_.path().toUtf8() + "\nSupportNumber=123456\n");
    file.close();
    // Both the old value and whether it existed are saved, so the destructor can restore it or
    // unset it rather than leave an empty variable behind.
    hadIni_ = qEnvironmentVariableIsSet("KAVRO_INI");
    oldIni_ = qgetenv("KAVRO_INI");
    qputenv("KAVRO_INI", QFile::encodeName(ini));
    // Settings are reread so programFolder() reflects the new ini; valid_ then also requires that
    // it reads back the folder just written.
    web::reloadSettings();
    // Shell requests are appended to opened instead of launching anything; the previous opener is
    // kept for the destructor.
    oldOpener_ = web::setShellOpener([this](const QUrl &url) { opened.append(url); });
    valid_ = ok && web::programFolder() == folder_.path();
}

HostEnvironment::~HostEnvironment()
{
    web::setShellOpener(oldOpener_);
    if (hadIni_)
        qputenv("KAVRO_INI", oldIni_);
    else
        qunsetenv("KAVRO_INI");
    // Reloaded after the variable is restored, so later code reads the original settings again.
    web::reloadSettings();
}

HostTest::HostTest()
{
    // rec refers to the process-wide recorder, so reset clears what earlier tests logged.
    rec.reset();
    controls::MessageBox::setTestMode(true);
    controls::StackingRecorder::start();
    // Tray availability is answered from trayShown, which a test may change before the tray is
    // first created.
    oldProbe_ = setTrayProbe([this] { return trayShown; });
    oldScreens_ = controls::setScreenSource([this] { return desktop.screenMap().screens(); });
    env_ = std::make_unique<HostEnvironment>(
        recording::allModuleLibraries(),
        QList<modules::ModuleId>(modules::AllModules.begin(), modules::AllModules.end()));
}

HostTest::~HostTest()
{
    // The tray goes first, while the recording hooks and the screen source it may rely on are
    // still installed.
    tray_.reset();
    // Workbenches closed by the tracking loop are deleted later; do it now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    controls::StackingRecorder::stop();
    controls::MessageBox::setTestMode(false);
    controls::setScreenSource(oldScreens_);
    setTrayProbe(oldProbe_);
}

void HostTest::setEnvironment(const QStringList &libraries, const QList<modules::ModuleId> &registered)
{
    // The old environment is destroyed first: its destructor restores KAVRO_INI, the new one saves
    // that restored value, and final teardown therefore gets back the original.
    env_.reset();
    env_ = std::make_unique<HostEnvironment>(libraries, registered);
}

TrayForm &HostTest::tray()
{
    // Created lazily on first use, so setEnvironment and trayShown can still take effect before
    // it.
    if (!tray_)
        tray_ = std::make_unique<TrayForm>();
    return *tray_;
}

QAbstractButton *HostTest::accountButton(const QString &account)
{
    tray().openPopup();
    for (QAbstractButton *button : tray().accountButtons())
        if (button->text().startsWith(account + QStringLiteral(" [")))
            return button;
    return nullptr;
}

Main *HostTest::openWorkbench(const QString &account)
{
    QAbstractButton *button = accountButton(account);
    if (!button)
        return nullptr;
    button->click();
    Main *bench = tray().workbench();
    if (!bench)
        return nullptr;
    // Waits up to 500 ms for the first activation; a timeout returns nullptr, just like a missing
    // button or workbench.
    if (!QTest::qWaitFor([bench] { return bench->isActivated(); }, 500))
        return nullptr;
    return bench;
}

Main *HostTest::openWorkbenchManual(const QString &account)
{
    Main *bench = openWorkbench(account);
    // Stopping Timer1 halts the automatic tracking loop, so the test drives each step itself.
    if (bench)
        bench->Timer1()->stop();
    return bench;
}

updater::CheckSetup HostTest::quietCheck(const QString &programFolder)
{
    const updater::UpdateKeyPair keys = updater::MakeUpdateKeyPair();
    updater::CheckSetup setup;
    setup.mode = updater::CheckMode::Host;
    setup.programFolder = programFolder;
    setup.serviceAddress = QStringLiteral("http://maker.invalid");
    setup.iniFile = web::settingsFile();
    setup.publicKey = keys.publicKey;
    // Every program run reports failure (-1) without starting anything.
    setup.runProgram = [](const QString &, modules::WindowStyle, bool, bool) { return qint64(-1); };
    // A list holding only a release line, signed with a key pair made here and returned at once by
    // the coroutine, so the check finds no files to fetch.
    const QString list = QString::fromUtf8(updater::SignList(updater::ReleasedLine(1000), keys.secretKey));
    setup.fetchList = [list](const QString &) -> QCoro::Task<QString> { co_return list; };
    return setup;
}

QStringList HostTest::operationsFrom(qsizetype from) const
{
    // mid(from) yields an empty list when from is at or past the end of the log.
    return rec.operations().mid(from);
}

} // namespace kavro::host::test
