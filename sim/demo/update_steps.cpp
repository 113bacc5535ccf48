// The update check at the host's start: the check window downloading the newer plugin
// from the demo's maker's service, then the host going on with that version in place.
#include "demo/tour_actions.h"
#include "demo/tour_steps.h"
#include "host/host.h"
#include "updater/auto_checker_form.h"
#include "updater/file_version.h"
#include "updater/progress_strip.h"
#include "web/settings.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

namespace kavro::demo {

using namespace Qt::StringLiterals;

namespace {

// A download on loopback ends in a blink: the check window keeps its full bar this long
// after the registration, so it can be seen (and shown by the tour).
constexpr int kHoldMs = 2500;
// The longest wait for the check window to reach its full bar, the download included.
constexpr int kCheckMs = 30000;
constexpr int kStepMs = 10000;

updater::AutoCheckerForm *VisibleChecker()
{
    // Only a visible check window counts, so ShowUpdated reads a hidden one as gone.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *form = qobject_cast<updater::AutoCheckerForm *>(widget); form && form->isVisible())
            return form;
    }
    return nullptr;
}

QString RegistrationProblem(const UpdateRecord &record, const QString &fileName)
{
    // Exactly one registration is accepted, and its command line must contain the file name. None
    // or two fail alike and list every command line run.
    if (record.registrations.size() != 1 || !record.registrations.first().contains(fileName))
        return u"the check should have registered "_s + fileName + u" once; it ran \""_s
            + record.registrations.join(u"\", \""_s) + u'"';
    return QString();
}

QCoro::Task<QString> ShowCheck(TourContext &, DemoRelease release, std::shared_ptr<const UpdateRecord> record)
{
    // completeBaseName drops only the last suffix: for "a.b.dll" at version "2.0" the bar must
    // read "更新:a.b(2.0)100%".
    const QString expected =
        u"更新:"_s + QFileInfo(release.fileName).completeBaseName() + u'(' + release.version + u")100%"_s;
    QString shown;
    const bool full = co_await WaitUntil(
        [&] {
            const updater::AutoCheckerForm *form = VisibleChecker();
            if (!form)
                return false;
            // The last text seen is kept, so a timeout reports what the bar showed instead.
            shown = form->bar()->text();
            return form->bar()->value() == 100 && shown == expected;
        },
        kCheckMs);
    if (!full)
        co_return u"the check window never showed \""_s + expected + u"\" at a full bar (last: \""_s + shown + u"\")"_s;
    // The registration record is checked only once the bar has been seen full.
    if (const QString problem = RegistrationProblem(*record, release.fileName); !problem.isEmpty())
        co_return problem;
    co_return QString();
}

QCoro::Task<QString> ShowUpdated(TourContext &c, DemoRelease release, std::shared_ptr<const UpdateRecord> record)
{
    // The tray alone is not enough; the check window must also have gone.
    if (!co_await WaitUntil([&c] { return c.host.trayForm() != nullptr && !VisibleChecker(); }, kStepMs))
        co_return u"the host did not go on to its tray after the update check"_s;
    const QString path = QDir(web::programFolder()).filePath(release.fileName);
    updater::VersionRecord version;
    // The version is read from the file in the program folder, so it must be complete and match
    // the release.
    if (updater::ReadFileVersion(path, version) != updater::kVersionComplete)
        co_return path + u" carries no complete version"_s;
    if (version.productVersion() != release.version)
        co_return path + u" is at version "_s + version.productVersion() + u", not the release's "_s + release.version;
    if (const QString problem = RegistrationProblem(*record, release.fileName); !problem.isEmpty())
        co_return problem;
    co_return QString();
}

} // namespace

updater::ProgramRunner HoldingRunner(updater::ProgramRunner run, std::shared_ptr<UpdateRecord> record)
{
    // run is moved into the lambda. The record is shared with the steps, which read it through a
    // const pointer.
    return [run = std::move(run), record](const QString &commandLine, modules::WindowStyle windowStyle, bool wait,
                                          bool pumpEvents) {
        const qint64 result = run(commandLine, windowStyle, wait, pumpEvents);
        // The command line is recorded after run returns, whatever result it gave.
        record->registrations.append(commandLine);
        // A local event loop keeps events handled and windows painted for kHoldMs, while the
        // caller stays blocked in this call until the loop quits.
        QEventLoop hold;
        QTimer::singleShot(kHoldMs, &hold, &QEventLoop::quit);
        hold.exec();
        return result;
    };
}

QList<TourStep> UpdateSteps(const DemoRelease &release, std::shared_ptr<const UpdateRecord> record)
{
    return {
        {u"update-check"_s, u"update check: "_s + release.fileName + u" version "_s + release.version
                                + u" downloaded from the maker's service, checked and registered"_s,
         [release, record](TourContext &c) { return ShowCheck(c, release, record); }},
        {u"updated"_s, u"the host goes on to its tray with "_s + release.fileName + u" at version "_s + release.version,
         [release, record](TourContext &c) { return ShowUpdated(c, release, record); }},
    };
}

} // namespace kavro::demo
