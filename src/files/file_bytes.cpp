/*
 * Replaces a file by writing a uniquely named temporary beside it, syncing it to disk and renaming
 * it over the target, so the target holds either its old or its new content. The same steps are
 * split in two for callers that write the temporary themselves: OpenTemporaryFor, then
 * CommitTemporary or DiscardTemporary. Temporaries a crash left behind are found by their marker
 * and six-character suffix and removed once old enough. Shared atomics form a test seam that makes
 * a chosen later replacement fail.
 */
#include "file_bytes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace kavro::files {

namespace {

constexpr int kRandomLength = 6;
constexpr char kRandomChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// -1: no failure pending; otherwise how many replacements still succeed before it.
std::atomic<int> g_failAfter{-1};
std::atomic<ReplaceFailure> g_failHow{ReplaceFailure::Fail};

// Whether this replacement is the one the test seam makes fail.
bool failureDue()
{
    // Counts down with compare-and-swap, so concurrent replacements each take one step. After
    // failNextReplace(how, 2), the third replacement fails and the counter ends at -1, which
    // disarms the seam.
    int left = g_failAfter.load();
    while (left >= 0) {
        if (g_failAfter.compare_exchange_weak(left, left - 1))
            return left == 0;
    }
    return false;
}

QString randomSuffix()
{
    QString suffix;
    for (int i = 0; i < kRandomLength; ++i)
        suffix.append(QLatin1Char(kRandomChars[QRandomGenerator::global()->bounded(int(sizeof kRandomChars - 1))]));
    return suffix;
}

bool isTemporaryName(const QString &name)
{
    const QStringView marker(kTemporaryMarker);
    // The name must be longer than marker plus suffix; at <= 0 rejects a name made of nothing
    // else.
    const qsizetype at = name.size() - kRandomLength - marker.size();
    if (at <= 0 || QStringView(name).sliced(at, marker.size()) != marker)
        return false;
    for (const QChar c : QStringView(name).last(kRandomLength)) {
        const char16_t u = c.unicode();
        if (!((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')))
            return false;
    }
    return true;
}

// A new file beside target, named with the marker; never one that exists already.
bool openTemporary(const QString &target, QFile &temp)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp.setFileName(target + QStringView(kTemporaryMarker) + randomSuffix());
        // NewOnly fails on an existing name, so a clash just draws another suffix, for up to 100
        // attempts.
        if (temp.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        if (!temp.exists())
            return false; // the folder is missing or refuses the file
    }
    return false;
}

bool syncToDisk(QFile &file)
{
    // flush only hands the data to the system; the commit or sync call that follows puts it on
    // disk before the rename.
    if (!file.flush())
        return false;
#if defined(Q_OS_WIN)
    return ::_commit(file.handle()) == 0;
#elif defined(Q_OS_LINUX)
    return ::fdatasync(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

// Renames from over to in one step: to holds either its old or its new content.
bool renameOver(const QString &from, const QString &to)
{
#ifdef Q_OS_WIN
    return ::MoveFileExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(from).utf16()),
                         reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(to).utf16()),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
        != 0;
#else
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

} // namespace

QByteArray ReadFileBytes(const QString &path, bool *ok)
{
    if (ok)
        *ok = false;
    QFile file(path);
    // A missing file is created empty first, so reading it succeeds.
    if (!QFileInfo::exists(path)) {
        // NewOnly: never truncate a file that appeared in the meantime.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return {};
        file.close();
    } else if (!QFileInfo(path).isFile()) {
        return {};
    }
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    // A short read, where fewer bytes arrive than the file's size, leaves ok false.
    const bool complete = file.error() == QFileDevice::NoError && bytes.size() == file.size();
    if (ok)
        *ok = complete;
    // An empty file that was read completely comes back as one blank, so a result with ok true is
    // never empty.
    if (complete && bytes.isEmpty())
        return QByteArrayLiteral(" ");
    return bytes;
}

bool WriteFileBytes(const QByteArray &bytes, const QString &path)
{
    // A link stays a link: what it points at is replaced.
    const QFileInfo info(path);
    // The temporary goes beside the file the link points at, so the rename stays inside that
    // file's folder.
    const QString target = info.isSymLink() ? info.symLinkTarget() : path;
    const QFileInfo targetInfo(target);
    if (targetInfo.exists() && !targetInfo.isFile())
        return false;

    QFile temp;
    if (!openTemporary(target, temp))
        return false;
    bool written = temp.write(bytes) == bytes.size() && syncToDisk(temp);
    // The new content keeps the old file's permissions; a new file keeps the temporary's own.
    if (written && targetInfo.exists())
        temp.setPermissions(targetInfo.permissions());
    temp.close();
    written = written && temp.error() == QFileDevice::NoError;
    // StopBeforeRename returns with the temporary left in place, as a crash between writing and
    // renaming would leave it; Fail removes it below.
    if (written && failureDue()) {
        if (g_failHow.load() == ReplaceFailure::StopBeforeRename)
            return false;
        written = false;
    }
    if (written && renameOver(temp.fileName(), target))
        return true;
    temp.remove();
    return false;
}

namespace {

// What a link points at is replaced, never the link itself.
QString replacedFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isSymLink() ? info.symLinkTarget() : path;
}

} // namespace

bool OpenTemporaryFor(const QString &target, QFile &temp)
{
    const QFileInfo targetInfo(replacedFile(target));
    if (targetInfo.exists() && !targetInfo.isFile())
        return false;
    return openTemporary(targetInfo.filePath(), temp);
}

bool CommitTemporary(QFile &temp, const QString &target)
{
    const QFileInfo targetInfo(replacedFile(target));
    // The caller has already written into temp; only the sync, the target check and the rename
    // remain.
    bool written = temp.isOpen() && syncToDisk(temp) && !(targetInfo.exists() && !targetInfo.isFile());
    if (written && targetInfo.exists())
        temp.setPermissions(targetInfo.permissions());
    temp.close();
    written = written && temp.error() == QFileDevice::NoError;
    if (written && failureDue()) {
        if (g_failHow.load() == ReplaceFailure::StopBeforeRename)
            return false;
        written = false;
    }
    if (written && renameOver(temp.fileName(), targetInfo.filePath()))
        return true;
    temp.remove();
    return false;
}

void DiscardTemporary(QFile &temp)
{
    temp.close();
    temp.remove();
}

int removeLeftoverTemporaries(const QString &folder)
{
    const QDir dir(folder);
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-kLeftoverAgeSecs);
    // The wildcard matches any six characters; isTemporaryName then keeps only names ending in
    // letters and digits.
    const QString pattern = u'*' + QStringView(kTemporaryMarker) + QString(kRandomLength, u'?');
    int removed = 0;
    const QFileInfoList found =
        dir.entryInfoList({pattern}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo &file : found) {
        // Files modified within the last kLeftoverAgeSecs are kept, since a write may still be
        // using them.
        if (!isTemporaryName(file.fileName()) || file.lastModified().toUTC() > before)
            continue;
        if (QFile::remove(file.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

void failNextReplace(ReplaceFailure how, int skip)
{
    g_failHow.store(how);
    // A negative skip counts as 0, so the very next replacement fails.
    g_failAfter.store(qMax(0, skip));
}

void clearReplaceFailure()
{
    g_failAfter.store(-1);
}

} // namespace kavro::files
