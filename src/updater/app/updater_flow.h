#pragma once
// What the updater's main button does, apart from the window: the download of every
// line the service names (the host's check in the updater's mode), and at the end the
// host's start from the updater's own folder. The window shows what the flow reports
// through UpdaterView; tests record it.
#include "updater/update_check.h"

#include <QString>

#include <memory>

namespace kavro::updater {

// The main button's two captions.
QString DownloadCaption(); // "下载最新版本"
QString FinishCaption();   // "完    成"

class UpdaterView : public CheckView {
public:
    virtual void setMainButtonVisible(bool visible) = 0;
    virtual void setMainButtonText(const QString &text) = 0;
    virtual void setBarVisible(bool visible) = 0;
};

// "下载最新版本": the button goes and the bar shows while the check runs. When every line
// was handled the button comes back as "完    成" and the bar goes; otherwise (no list,
// a refused list) the window stays as it is, with the failure shown, until it is closed.
QCoro::Task<CheckOutcome> RunUpdaterDownload(CheckSetup setup, std::shared_ptr<UpdaterView> view);

// "完    成": starts the host in a normal window when it lies in ownFolder (the
// updater's own folder); true when it was started. The updater ends either way.
bool StartHostAfterUpdate(const QString &ownFolder, const ProgramRunner &runProgram);

} // namespace kavro::updater
