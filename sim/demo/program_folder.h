#pragma once
// The demo's own program folder and settings, so the host it runs never touches the
// build's program folder, the user's settings or the user's component registrations.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace kavro::demo {

struct DemoFolders {
    QString output;       // <build>/demo: screenshots and the component registry
    QString program;      // <build>/demo/program: plugins, kavro-regsvr, Kavro.ini, accounts
    QString settingsFile; // <build>/demo/program/Kavro.ini
    QString registryFile; // <build>/demo/registry.ini
};

// The folders for a build whose programs are in binFolder (<build>/bin).
DemoFolders DemoFoldersFor(const QString &binFolder);

using Settings = QList<QPair<QString, QString>>;

// Makes the program folder ready for a run: the module plugins (Kavro*.so), the
// registration program and the data files of binFolder/Library are copied there from
// binFolder, Kavro.ini gets ProgramFolder
// and the given settings, and the registry starts empty, so the host registers each
// plugin it creates. With freshAccounts the account folders of earlier runs go too.
// Returns the file names copied, or an error text in `error`.
struct PreparedFolder {
    QStringList copied;
    QString error;
};
PreparedFolder PrepareProgramFolder(const QString &binFolder, const DemoFolders &folders,
                                    const Settings &settings, bool freshAccounts);

// Points this process's settings and component registry at the demo's files. Call it
// before anything reads a setting.
void UseDemoFolders(const DemoFolders &folders);

} // namespace kavro::demo
