#pragma once
// The IM client's signed-in accounts as the tray pop-up lists them.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kavro::bridge {
class AliwangwangSDK;
}

namespace kavro::host {

// State texts of an account caption.
inline const QString kStateOpen = QStringLiteral("点击后开启");
inline const QString kStateNoWorkbench = QStringLiteral("打开工作台");

struct AccountEntries {
    QStringList List1; // captions: account + " [" + state + "]"
    QStringList List2; // the matching chat workbench window handles (empty text when none)
};

// One entry per client process with a main window; processes without one are skipped.
AccountEntries ReadAccounts(bridge::AliwangwangSDK &sdk);

QString accountCaption(const QString &account, bool workbenchOpen);
// The tag of an account button: its chat window handle, or kStateNoWorkbench.
QString accountTag(const QString &caption, const QString &handle);
// The account of a caption: the text before its last " [", so names holding " [" survive.
QString accountFromCaption(const QString &caption);

// The title of the account's chat workbench window, in the window manager's bytes; the
// account may be in its folder form ("=" standing for ":").
QByteArray chatWindowTitle(const QString &account);

} // namespace kavro::host
