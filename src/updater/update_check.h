#pragma once
// The update check: asks the maker's service for the signed list of the files that make
// up the current release, downloads each file that is missing or whose version differs,
// registers downloaded component libraries, and tells its caller how it ended. The
// host's start-up window and the updater both run it; they differ in the request, the
// texts and what "RunUpdata" does. No widgets here: the window shows what the sequence
// reports through CheckView, and tests record it.
#include "modules/run_program.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace kavro::updater {

enum class CheckMode { Host, Updater };

enum class CheckOutcome {
    Finished,         // every line was handled: the tray (or the "完    成" button) follows
    StartedUpdater,   // the list asked for the updater, which was started: the host ends
    ServiceFailed,    // no list came
    ListRefused,      // the list's signature or release time did not check out
};

// What the check shows.
class CheckView
{
public:
    virtual ~CheckView() = default;
    virtual void setBarValue(int value) = 0;
    virtual void setBarText(const QString &text) = 0;
    // A critical-error message box titled "错误"; returns when it was closed.
    virtual void showError(const QString &text) = 0;
};

// Starts a program (RunProgram's signature): the seam through which tests see what the
// check starts and registers.
using ProgramRunner = std::function<qint64(const QString &commandLine, modules::WindowStyle windowStyle,
                                           bool wait, bool pumpEvents)>;
// Fetches the list (HttpGet by default): empty text when the service did not answer.
using ListFetcher = std::function<QCoro::Task<QString>(const QString &address)>;

struct CheckSetup {
    CheckMode mode = CheckMode::Host;
    QString programFolder;  // absolute
    QString serviceAddress; // the maker's service, without a trailing "/"
    QString iniFile;        // where the last applied release time is kept
    QByteArray publicKey;   // the maker's Ed25519 public key
    bool soLibraries = false; // names ending in "so" are libraries to register too
    ProgramRunner runProgram;
    ListFetcher fetchList;

    // The product's setup for this program: settings, the built-in key, RunProgram, HttpGet.
    static CheckSetup forProgram(CheckMode mode);
};

// Waits in milliseconds; tests shorten them.
struct CheckTimings {
    static int serviceErrorMs; // "服务连接错误" stays this long
    static int skipFirstMs;    // a file that needs no update: the two short waits
    static int skipSecondMs;
};

// The texts of the check.
QString ListAddress(CheckMode mode, const QString &serviceAddress, const QString &timeText);
QString ErrorBoxText(CheckMode mode, const QString &description);
QString SignatureInvalidText();   // "更新列表签名无效,本次没有更新任何文件。"
QString OlderListText();
QString UnsafeFileNameText(const QString &fileName);
QString MissingHashText(const QString &fileName);
// The updater program and the host program in the program folder.
QString UpdaterProgramName();
QString HostProgramName();

// The view is shared: a window that goes away while the check runs leaves it working on
// a view that shows nothing.
QCoro::Task<CheckOutcome> RunUpdateCheck(CheckSetup setup, std::shared_ptr<CheckView> view);

} // namespace kavro::updater
