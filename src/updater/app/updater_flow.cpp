/*
 * Drives the updater's main button without touching the window. RunUpdaterDownload wraps the
 * shared update check and switches the button and bar through UpdaterView before and after it.
 * StartHostAfterUpdate launches the host program found in a given folder.
 */
#include "updater/app/updater_flow.h"

#include "modules/run_program.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kavro::updater {

QString DownloadCaption()
{
    return u"下载最新版本"_s;
}

QString FinishCaption()
{
    return u"完    成"_s;
}

QCoro::Task<CheckOutcome> RunUpdaterDownload(CheckSetup setup, std::shared_ptr<UpdaterView> view)
{
    // Forced, whatever mode the caller's setup carried.
    setup.mode = CheckMode::Updater;
    view->setMainButtonVisible(false);
    view->setBarVisible(true);
    const CheckOutcome outcome = co_await RunUpdateCheck(std::move(setup), view);
    // Any other outcome leaves the button hidden and the bar shown.
    if (outcome == CheckOutcome::Finished) {
        view->setMainButtonText(FinishCaption());
        view->setMainButtonVisible(true);
        view->setBarVisible(false);
    }
    co_return outcome;
}

bool StartHostAfterUpdate(const QString &ownFolder, const ProgramRunner &runProgram)
{
    const QString host = QDir(ownFolder).filePath(HostProgramName());
    // A missing host, or an entry of that name that is not a file, gives false and starts nothing.
    if (!QFileInfo(host).isFile())
        return false;
    runProgram(modules::quoteArgument(QDir::toNativeSeparators(host)), modules::WindowStyle::NormalFocus,
               false, false);
    return true;
}

} // namespace kavro::updater
