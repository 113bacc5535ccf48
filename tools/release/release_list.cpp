/*
 * Turns a release folder into the unsigned lines of an update list and handles the libsodium key
 * files that sign it. BuildListLines walks the folder, hashes and versions each regular file, and
 * appends one "&"-separated line per file after the release line. Files that cannot be listed are
 * collected as problems, and the walk goes on past them. DownloadAddress only joins the base with
 * the encoded path, so the base should first pass NormalizedBaseUrl. ReleasedOf reads the release
 * time back from a list, and the key functions create, read and split keys kept as hex text.
 */
#include "release_list.h"

#include "updater/file_version.h"
#include "updater/update_list.h"
#include "web/text_between.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace kavro::release {

namespace {

// The list's fields end at "&" and its keys are found by search anywhere in the line, so
// a value must hold neither "&" nor "=", nor a line break.
bool fitsField(const QString &value)
{
    return std::none_of(value.begin(), value.end(), [](QChar c) {
        // Codes below 0x20 and DEL are refused as well, which covers CR and LF, the list's line
        // end.
        return c == u'&' || c == u'=' || c.unicode() < 0x20 || c.unicode() == 0x7f;
    });
}

std::optional<QByteArray> sha256Of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData returns false when reading the device fails partway, so a half-read file yields no
    // hash at all.
    if (!hash.addData(&file))
        return std::nullopt;
    return hash.result();
}

bool writeNewFile(const QString &path, const QByteArray &bytes, mode_t mode)
{
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL makes the open fail when the file already exists, even if it appeared after the
    // caller's own check. The mode applies only at creation.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    // A short write counts as failure. The close result is still checked, so a failed close also
    // reports false.
    const bool ok = ::write(fd, bytes.constData(), std::size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && ok;
}

} // namespace

std::optional<QString> NormalizedBaseUrl(const QString &url, QString &why)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || (parsed.scheme() != u"http" && parsed.scheme() != u"https") ||
        parsed.host().isEmpty()) {
        why = u"the download address must be an http or https address"_s;
        return std::nullopt;
    }
    // "?" and "#" are refused because the file paths appended later would otherwise land in a
    // query or fragment.
    if (!fitsField(url) || url.contains(u' ') || url.contains(u'?') || url.contains(u'#')) {
        why = u"the download address may hold no \"&\", \"=\", \"?\", \"#\", blank or control character"_s;
        return std::nullopt;
    }
    return url.endsWith(u'/') ? url : url + u'/';
}

QString DownloadAddress(const QString &baseUrl, const QString &relativePath)
{
    QStringList parts;
    // The path is split before encoding, so its "/" separators survive while each segment is
    // escaped: "sub dir/a.dll" gives "sub%20dir/a.dll".
    for (const QString &part : relativePath.split(u'/'))
        parts.append(QString::fromLatin1(QUrl::toPercentEncoding(part)));
    return baseUrl + parts.join(u'/');
}

BuiltList BuildListLines(const ListSettings &settings)
{
    BuiltList built;
    built.lines = updater::ReleasedLine(settings.released);

    // An absolute folder path gives relativeFilePath a fixed base, whatever the current directory
    // is.
    const QDir folder(QFileInfo(settings.filesFolder).absoluteFilePath());
    QStringList names;
    QDirIterator it(folder.path(),
                    QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const QString relative = folder.relativeFilePath(info.filePath());
        // The service refuses what leads out of the folder; a link is left out of lists
        // altogether rather than followed.
        if (info.isSymLink()) {
            built.problems.append(relative + u": a link; copy the file itself into the release"_s);
            continue;
        }
        if (info.isFile())
            names.append(relative);
    }
    // Sorting makes the same folder always give the same lines in the same order.
    std::sort(names.begin(), names.end());

    for (const QString &relative : std::as_const(names)) {
        // The list names sub-folders with "\" as the program folder's own system does.
        const QString fileName = QString(relative).replace(u'/', u'\\');
        // A name is checked after the "\" replacement, since that is the form written into the
        // list.
        if (!updater::IsSafeFileName(fileName) || !fitsField(fileName)) {
            built.problems.append(
                relative +
                u": the name cannot go into a list (no \"&\", \"=\", \":\", \"\\\" or control characters)"_s);
            continue;
        }
        const QString path = folder.filePath(relative);
        const std::optional<QByteArray> sha256 = sha256Of(path);
        if (!sha256) {
            built.problems.append(relative + u": cannot be read"_s);
            continue;
        }
        // A file without version strings is delivered only where it is missing.
        QString ver = updater::ProductVersionOf(path);
        if (ver.isEmpty())
            ver = u"no"_s;
        if (!fitsField(ver)) {
            built.problems.append(relative + u": its version \""_s + ver + u"\" cannot go into a list"_s);
            continue;
        }
        // baseName drops the folder and everything from the first dot on, so "sub/a.b.dll" gives
        // "a".
        const QString modName = QFileInfo(relative).baseName();
        const QString line = u"modName="_s + modName + u"&fileName="_s + fileName + u"&Ver="_s + ver +
                             u"&DownUrl="_s + DownloadAddress(settings.baseUrl, relative) + u"&Sha256="_s +
                             QString::fromLatin1(sha256->toHex()) + u"&\r\n"_s;
        built.lines += line.toUtf8();
        ++built.files;
    }
    return built;
}

std::optional<qint64> ReleasedOf(const QByteArray &list)
{
    for (const QString &line : QString::fromUtf8(list).split(u"\r\n"_s)) {
        if (!line.startsWith(u"Released="))
            continue;
        bool ok = false;
        // A line whose value does not parse as a number is skipped, and the search goes on to
        // later lines.
        const qint64 value = web::TextBetween(line, u"Released="_s, u"&"_s).toLongLong(&ok);
        if (ok)
            return value;
    }
    return std::nullopt;
}

std::optional<QByteArray> ReadSecretKey(const QString &file, QString &why)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        why = u"cannot read the secret key "_s + file;
        return std::nullopt;
    }
    // At most 1024 bytes are read, and surrounding whitespace such as the trailing newline written
    // by WriteKeyPair is dropped.
    const QByteArray hex = in.read(1024).trimmed();
    const QByteArray key = QByteArray::fromHex(hex);
    // fromHex skips characters that are not hex digits. The round trip back to lowercase hex
    // therefore refuses any text that holds such characters, even when its length is right.
    if (hex.size() != 128 || key.size() != 64 || key.toHex() != hex.toLower()) {
        why = file + u" does not hold a secret key (128 hex digits, as --keygen writes)"_s;
        return std::nullopt;
    }
    return key;
}

QByteArray PublicKeyOf(const QByteArray &secretKey)
{
    // In libsodium's 64-byte signing secret key, the last 32 bytes are the public key.
    return secretKey.right(32);
}

bool WriteKeyPair(const QString &folder, QByteArray &publicKey, QString &why)
{
    if (!QDir().mkpath(folder)) {
        why = u"cannot make the folder "_s + folder;
        return false;
    }
    const QDir dir(folder);
    const QString publicFile = dir.filePath(u"public.key"_s);
    const QString secretFile = dir.filePath(u"secret.key"_s);
    // Either file already being there stops the whole pair, so a secret key never gets a
    // mismatched public key.
    if (QFileInfo::exists(publicFile) || QFileInfo::exists(secretFile)) {
        why = u"a key is already in "_s + folder + u"; it is never overwritten"_s;
        return false;
    }
    updater::UpdateKeyPair pair = updater::MakeUpdateKeyPair();
    if (pair.secretKey.size() != 64) {
        why = u"libsodium could not make a key pair"_s;
        return false;
    }
    const bool ok = writeNewFile(secretFile, pair.secretKey.toHex() + '\n', 0600) &&
                    writeNewFile(publicFile, pair.publicKey.toHex() + '\n', 0644);
    // The secret bytes are wiped in memory once written, whether or not writing succeeded.
    pair.secretKey.fill('\0');
    if (!ok) {
        why = u"cannot write the key files in "_s + folder;
        return false;
    }
    publicKey = pair.publicKey;
    return true;
}

} // namespace kavro::release
