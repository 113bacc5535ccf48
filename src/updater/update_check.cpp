/*
 * Runs one update check as a coroutine: forProgram gathers the product's settings, key and program
 * runner into a CheckSetup. RunUpdateCheck fetches the list from ListAddress and refuses it unless
 * VerifyList and the stored release time accept it. It then walks the list's lines in order: each
 * file line is parsed, checked for a usable path and a hash, compared with the installed file's
 * version, and downloaded through one DownLoad whose signals feed the shared CheckView's bar and
 * error box. The text helpers build the messages the view shows, and CheckTimings holds the waits.
 */
#include "updater/update_check.h"

#include "files/file_bytes.h"
#include "modules/create_module.h"
#include "platform/program_info.h"
#include "updater/download.h"
#include "updater/file_version.h"
#include "updater/release_state.h"
#include "updater/update_list.h"
#include "web/clock.h"
#include "web/http.h"
#include "web/reply_caps.h"
#include "web/settings.h"
#include "web/wait.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kavro::updater {

// Read at each wait rather than copied, so a value changed before a check takes effect for that
// check.
int CheckTimings::serviceErrorMs = 1000;
int CheckTimings::skipFirstMs = 50;
int CheckTimings::skipSecondMs = 30;

// The host sends its build number as Ver, the updater the fixed word "Updata", and the time text
// ends the address after "&Pctime&". serviceAddress must carry no trailing "/", or the path would
// start with "//".
QString ListAddress(CheckMode mode, const QString &serviceAddress, const QString &timeText)
{
    const QString version = mode == CheckMode::Host ? QString::fromLatin1(platform::kBuildNumber) : u"Updata"_s;
    return serviceAddress + u"/2/config.asp?Ver="_s + version + u"&Pctime&"_s + timeText;
}

// The updater's box carries only the prefix and the description; the host's box puts advice about
// closing running copies and restarting before a separate details line.
QString ErrorBoxText(CheckMode mode, const QString &description)
{
    if (mode == CheckMode::Updater)
        return u"更新错误:"_s + description;
    return u"更新错误:更新模块时请关闭所有已经打开的Kavro,如关闭后依然更新错误,请重启一次电脑后更新。"_s
        + u"\r\n错误详情:"_s + description;
}

QString SignatureInvalidText()
{
    return u"更新列表签名无效,本次没有更新任何文件。"_s;
}

QString OlderListText()
{
    return u"更新列表比上次应用的更新列表旧,本次没有更新任何文件。"_s;
}

QString UnsafeFileNameText(const QString &fileName)
{
    return u"更新列表中的文件路径不在程序文件夹内:"_s + fileName;
}

QString MissingHashText(const QString &fileName)
{
    return u"更新列表没有这个文件的校验值:"_s + fileName;
}

QString UpdaterProgramName()
{
    return u"KavroUpdata"_s + QStringView(KAVRO_PROGRAM_SUFFIX);
}

QString HostProgramName()
{
    return u"Kavro"_s + QStringView(KAVRO_PROGRAM_SUFFIX);
}

CheckSetup CheckSetup::forProgram(CheckMode mode)
{
    CheckSetup setup;
    setup.mode = mode;
    setup.programFolder = web::programFolder();
    QString service = web::setting(web::keys::MakerServer);
    // Every trailing slash goes, e.g. "svc//" becomes "svc", so ListAddress can append "/2/..."
    // without doubling the slash.
    while (service.endsWith(u'/'))
        service.chop(1);
    setup.serviceAddress = service;
    setup.iniFile = web::settingsFile();
    setup.publicKey = UpdatePublicKey();
#ifdef Q_OS_LINUX
    // Only on Linux are names ending in "so" registered after their download.
    setup.soLibraries = true;
#endif
    setup.runProgram = modules::RunProgram;
    setup.fetchList = [](const QString &address) { return web::HttpGet(address, {}, {}, web::caps::kUpdateList); };
    return setup;
}

namespace {

// Each skipped line costs these two short waits, read from CheckTimings at each call.
QCoro::Task<> skipWaits()
{
    co_await web::WaitMs(CheckTimings::skipFirstMs);
    co_await web::WaitMs(CheckTimings::skipSecondMs);
}

} // namespace

QCoro::Task<CheckOutcome> RunUpdateCheck(CheckSetup setup, std::shared_ptr<CheckView> view)
{
    const CheckMode mode = setup.mode;
    co_await web::WaitMs(0);
    const QString text = co_await setup.fetchList(ListAddress(mode, setup.serviceAddress, web::Clock::timeText()));
    // An empty reply counts as no answer. The updater stops at once with its message; the host
    // shows its message and waits serviceErrorMs before returning. Both return ServiceFailed.
    if (text.isEmpty()) {
        if (mode == CheckMode::Updater) {
            view->setBarText(u"链接服务器失败,请关闭后重试。"_s);
            co_return CheckOutcome::ServiceFailed;
        }
        view->setBarText(u"服务连接错误"_s);
        co_await web::WaitMs(CheckTimings::serviceErrorMs);
        co_return CheckOutcome::ServiceFailed;
    }

    // Nothing of a list is used before its signature and its release time check out.
    const std::optional<VerifiedList> list = VerifyList(text, setup.publicKey);
    if (!list) {
        view->showError(SignatureInvalidText());
        co_return CheckOutcome::ListRefused;
    }
    // A list older than the last applied one is refused; an equal release time passes, so the same
    // list can be applied again.
    if (list->released < LastAppliedRelease(setup.iniFile)) {
        view->showError(OlderListText());
        co_return CheckOutcome::ListRefused;
    }

    const QDir folder(setup.programFolder);
    DownLoad downloader(mode == CheckMode::Host ? DownloadRole::Host : DownloadRole::Updater);
    qint64 total = 0;
    bool completed = false;
    bool registers = false;
    QString shownName;
    const QString progressPrefix = mode == CheckMode::Host ? u"更新:"_s : u"下载"_s;
    // total is this file's Content-Length; when it is missing it reads as 0 and no progress is
    // shown. Example: received 512 of total 2048 gives 25, shown as the prefix, the display name
    // and "25%". The bar is capped at 100 but the text is not.
    QObject::connect(&downloader, &DownLoad::GetData, [&](qint64 received) {
        if (total <= 0)
            return;
        const int percent = int(received * 100 / total);
        view->setBarValue(qMin(percent, 100));
        view->setBarText(progressPrefix + shownName + QString::number(percent) + u'%');
    });
    QObject::connect(&downloader, &DownLoad::ErrMassage,
                     [&](const QString &description) { view->showError(ErrorBoxText(mode, description)); });
    // completed is set only for a file that will be registered, so it means a registrable download
    // finished; it is reset before each download.
    QObject::connect(&downloader, &DownLoad::DownLoadOver, [&] {
        if (registers)
            completed = true;
    });

    // An error box for one line does not end the loop; only RunUpdata ends the walk early.
    for (const QString &line : list->lines) {
        view->setBarValue(0);
        // The updater ignores RunUpdata. The host starts the updater from the program folder, with
        // the path quoted and in native separators, without waiting. It then returns at once:
        // later lines are not handled and no release time is stored.
        if (line == kRunUpdataLine) {
            if (mode == CheckMode::Updater)
                continue;
            setup.runProgram(modules::quoteArgument(QDir::toNativeSeparators(folder.filePath(UpdaterProgramName()))),
                             modules::WindowStyle::NormalFocus, false, false);
            co_return CheckOutcome::StartedUpdater;
        }
        const FileLine file = ParseFileLine(line);
        view->setBarText(u"检测"_s + file.modName);
        // A line without a file (an empty line, the release time) names the program
        // folder itself, whose version is empty: nothing to do.
        if (file.fileName.isEmpty() && file.ver.isEmpty()) {
            co_await skipWaits();
            continue;
        }
        // A name IsSafeFileName refuses, such as "..\x.dll" or "C:x", never becomes a path under
        // folder.
        if (!IsSafeFileName(file.fileName)) {
            view->showError(ErrorBoxText(mode, UnsafeFileNameText(file.fileName)));
            continue;
        }
        const QString relative = PortableFileName(file.fileName);
        const QString target = folder.filePath(relative);
        // An existing file is kept when its Ver is "no" (presence is enough) or equals the file's
        // product version; a missing file goes on to download.
        if (QFileInfo::exists(target)) {
            if (file.ver == u"no" || file.ver == ProductVersionOf(target)) {
                co_await skipWaits();
                continue;
            }
        }
        // These values are read by the signal handlers, so they are set before this file's
        // download starts.
        registers = NeedsRegistration(file.fileName, setup.soLibraries);
        completed = false;
        shownName = DisplayName(file);
        // A missing or malformed Sha256 stops this file before any folder is created or anything
        // is downloaded.
        const std::optional<QByteArray> sha256 = Sha256FromHex(file.sha256);
        if (!sha256) {
            view->showError(ErrorBoxText(mode, MissingHashText(file.fileName)));
            continue;
        }
        // A nested name such as "plugins/a.dll" needs its folder "plugins" created first.
        if (relative.contains(u'/'))
            folder.mkpath(relative.left(relative.lastIndexOf(u'/')));
        // What an interrupted download left beside its target goes before a new one.
        files::removeLeftoverTemporaries(QFileInfo(target).path());

        downloader.setURL(file.downUrl);
        downloader.setSaveFile(target);
        downloader.setExpectedSha256(*sha256);
        co_await downloader.Execute();
        // total is read between Execute and StartDownLoad, so the progress handler sees this
        // file's length and not the previous one.
        total = downloader.GetHeader(u"Content-Length"_s).toLongLong();
        co_await downloader.StartDownLoad();
        // Registration runs hidden and is waited for, and happens only after a registrable file's
        // download reported it was over.
        if (completed && registers) {
            setup.runProgram(modules::registrationCommand(setup.programFolder, relative),
                             modules::WindowStyle::Hide, true, false);
        }
    }
    view->setBarText(u"全部完成"_s);
    // qMax keeps the later of this list's and the stored release time, so the stored value never
    // goes down. Lines that failed above do not stop it from being stored.
    StoreAppliedRelease(setup.iniFile, qMax(list->released, LastAppliedRelease(setup.iniFile)));
    downloader.Cancel();
    co_return CheckOutcome::Finished;
}

} // namespace kavro::updater
