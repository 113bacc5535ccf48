/*
 * Loads and saves the quick-memo list in a fixed file name inside the given folder, using the
 * encoding in memo_rules. A missing file is written out with the default memos. An existing file
 * that cannot be opened or read yields the defaults marked unreadable and is not rewritten.
 */
#include "quick_memo_file.h"

#include "files/file_bytes.h"
#include "memo_rules.h"

#include <QFile>
#include <QFileInfo>

namespace kavro::orders {

namespace {

QString filePath(const QString &folder)
{
    return folder + u'/' + texts::kQuickMemoFile;
}

} // namespace

QuickMemoLoad LoadQuickMemos(const QString &folder)
{
    const QString path = filePath(folder);
    if (!QFileInfo::exists(path)) {
        const QStringList defaults = DefaultQuickMemos();
        files::WriteFileBytes(EncodeQuickMemoFile(defaults), path);
        return {defaults, false};
    }
    QFile file(path);
    // Open and read failures both give the defaults with unreadable set, leaving the file as it
    // is.
    if (!file.open(QIODevice::ReadOnly))
        return {DefaultQuickMemos(), true};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {DefaultQuickMemos(), true};
    return {DecodeQuickMemoFile(bytes), false};
}

bool SaveQuickMemos(const QString &folder, const QStringList &memos)
{
    return files::WriteFileBytes(EncodeQuickMemoFile(memos), filePath(folder));
}

} // namespace kavro::orders
