#include "file_bytes.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kavro::files {

QByteArray ReadFileBytes(const QString &path, bool *ok)
{
    if (ok)
        *ok = false;
    QFile file(path);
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
    const bool complete = file.error() == QFileDevice::NoError && bytes.size() == file.size();
    if (ok)
        *ok = complete;
    if (complete && bytes.isEmpty())
        return QByteArrayLiteral(" ");
    return bytes;
}

bool WriteFileBytes(const QByteArray &bytes, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    // commit() flushes to disk before renaming, and discards the temporary on failure.
    return file.commit();
}

} // namespace kavro::files
