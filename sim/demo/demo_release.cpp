/*
 * Prepares the demo's release folder and then signs its update list, as two separate calls.
 * PrepareDemoRelease wipes the folder, copies the plugin into its files folder and writes the
 * release page. SignDemoRelease lists that files folder against the service address and writes the
 * signed list beside it. Both report failure as text and stop at the first failed step, so
 * SignDemoRelease writes nothing unless every check before the write passes.
 */
#include "demo/demo_release.h"

#include "release_list.h"
#include "server/release_layout.h"
#include "updater/file_version.h"
#include "updater/update_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace kavro::demo {

namespace {

QString Latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// QSaveFile writes to a temporary file and only commit() puts it in place, so a failed open or
// short write leaves no half-written file at path; any failed step gives false.
bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

PreparedRelease PrepareDemoRelease(const QString &folder, const QString &newerPlugin)
{
    PreparedRelease result;
    const QString version = updater::ProductVersionOf(newerPlugin);
    // The version is checked before the folder is wiped, so a plugin without one leaves an earlier
    // release folder untouched.
    if (version.isEmpty()) {
        result.error = newerPlugin + u" is missing or carries no version"_s;
        return result;
    }
    // A list left from an earlier run would name other files or an older address.
    QDir(folder).removeRecursively();
    const QDir root(folder);
    const QString files = root.filePath(Latin1(release::kFilesFolder));
    if (!QDir().mkpath(files)) {
        result.error = u"cannot create "_s + files;
        return result;
    }
    const QString name = QFileInfo(newerPlugin).fileName();
    // QFile::copy refuses to overwrite an existing file; the folder was just removed, so the
    // target cannot already be there.
    if (!QFile::copy(newerPlugin, QDir(files).filePath(name))) {
        result.error = u"cannot copy "_s + newerPlugin + u" to "_s + files;
        return result;
    }
    const QString page = root.filePath(Latin1(release::kReleasePage));
    if (!WriteFile(page, "<html><head><meta charset=\"utf-8\"><title>Kavro</title></head>"
                         "<body><p>Kavro demo release</p></body></html>\n")) {
        result.error = u"cannot write "_s + page;
        return result;
    }
    // The folder is kept as an absolute path, resolved against the current directory now, so
    // SignDemoRelease finds it even if the working directory changes later.
    result.release = {QFileInfo(folder).absoluteFilePath(), name, version};
    return result;
}

QString SignDemoRelease(const DemoRelease &release, const QString &serviceAddress, const QString &secretKeyFile,
                        qint64 released)
{
    QString why;
    const std::optional<QByteArray> secretKey = kavro::release::ReadSecretKey(secretKeyFile, why);
    if (!secretKey)
        return u"no signing key in "_s + secretKeyFile + u": "_s + why;
    const std::optional<QString> base =
        kavro::release::NormalizedBaseUrl(serviceAddress + Latin1(kavro::release::kFilesPath), why);
    if (!base)
        return why;
    const QDir root(release.folder);
    const kavro::release::BuiltList built = kavro::release::BuildListLines(
        {root.filePath(Latin1(kavro::release::kFilesFolder)), *base, released});
    if (!built.problems.isEmpty())
        return built.problems.join(u"; "_s);
    if (built.files == 0)
        return u"the release folder holds no files"_s;
    const QString list = root.filePath(Latin1(kavro::release::kListFile));
    if (!WriteFile(list, updater::SignList(built.lines, *secretKey)))
        return u"cannot write "_s + list;
    return QString();
}

} // namespace kavro::demo
