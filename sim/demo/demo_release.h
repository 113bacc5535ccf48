#pragma once
// The release the demo's maker's service offers: one module plugin of this build, stamped
// with a newer version, in a release folder that kavro-server serves, with its update list
// signed by the build folder's own key. The host's update check then replaces the plugin
// in the demo's program folder before the tour goes on.
#include <QString>

namespace kavro::demo {

struct DemoRelease {
    QString folder;   // the release folder (kavro-server --release-dir)
    QString fileName; // the plugin's name in the program folder
    QString version;  // the version stamped into it
};

// Makes the release folder afresh: files/<plugin's name> copied from newerPlugin, and the
// release page. The plugin must carry a version (the list names it). Empty error on
// success.
struct PreparedRelease {
    DemoRelease release;
    QString error;
};
PreparedRelease PrepareDemoRelease(const QString &folder, const QString &newerPlugin);

// Writes the signed update list into the release folder: its files downloaded from
// serviceAddress (the maker's service, without a trailing "/"), released at `released`
// (seconds since 1970 UTC), signed with the secret key in secretKeyFile. Empty on
// success, else why not (nothing written then).
QString SignDemoRelease(const DemoRelease &release, const QString &serviceAddress, const QString &secretKeyFile,
                        qint64 released);

} // namespace kavro::demo
