/*
 * Gives fuzz targets one scratch folder per process and helpers around it. ScratchDir creates the
 * folder on its first call, under /dev/shm when that is a writable folder and otherwise under the
 * system temp path. WriteScratchFile and ClearScratchDir both reach the folder through ScratchDir.
 * A folder that cannot be made or a file that cannot be fully written aborts the process.
 */
#include "common/fuzz_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace kavro::fuzz {

QByteArray InputBytes(const uint8_t *data, size_t size)
{
    // fromRawData points at the fuzzer's buffer instead of copying it, so the array must not
    // outlive data.
    return QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
}

namespace {

std::unique_ptr<QTemporaryDir> makeScratch()
{
    // Many thousand small writes a second: keep them off the disk when memory can hold them.
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString base = shm.isDir() && shm.isWritable() ? shm.absoluteFilePath() : QDir::tempPath();
    auto dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/kavro-fuzz-XXXXXX"));
    if (!dir->isValid()) {
        std::fprintf(stderr, "fuzz: no scratch folder under %s\n", qPrintable(base));
        std::abort();
    }
    return dir;
}

} // namespace

const QString &ScratchDir()
{
    // Destroyed at exit, which removes the folder with what is in it.
    static const std::unique_ptr<QTemporaryDir> dir = makeScratch();
    // Kept in a static so the returned reference stays valid for the whole process.
    static const QString path = dir->path();
    return path;
}

QString WriteScratchFile(const QString &name, const QByteArray &bytes)
{
    const QString path = ScratchDir() + u'/' + name;
    QFile file(path);
    // A short write counts as a failure, the same as a failed open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}

void ClearScratchDir()
{
    QDir dir(ScratchDir());
    const auto entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // A symlink to a folder is removed as a link and not followed, so nothing outside the
        // scratch folder is deleted.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(entry.absoluteFilePath());
    }
}

} // namespace kavro::fuzz
