/*
 * Reads and rewrites one top-level key of INI text byte for byte. linesOf splits the text into
 * lines, findKey finds the key outside every section except [General], and IniValue and
 * WithIniValue read or splice its value. The file functions use these to keep the last applied
 * release time. Only the value bytes of the matched line change; every other byte, line breaks
 * included, is copied as is.
 */
#include "updater/release_state.h"

#include "files/file_bytes.h"

#include <QFile>
#include <QFileInfo>

namespace kavro::updater {

namespace {

struct Line {
    qsizetype start = 0;  // first byte
    qsizetype end = 0;    // before the line break
};

QList<Line> linesOf(const QByteArray &ini)
{
    QList<Line> lines;
    qsizetype start = 0;
    while (start < ini.size()) {
        qsizetype end = ini.indexOf('\n', start);
        const qsizetype next = end < 0 ? ini.size() : end + 1;
        if (end < 0)
            end = ini.size();
        // A CR before the LF is excluded from the line's end, so CRLF text compares and splices as
        // LF text does, and the CR itself stays in place.
        if (end > start && ini[end - 1] == '\r')
            --end;
        lines.append({start, end});
        start = next;
    }
    return lines;
}

// The line holding the key at top level, and where its value starts.
std::optional<std::pair<Line, qsizetype>> findKey(const QByteArray &ini, const QByteArray &key)
{
    bool topLevel = true;
    for (const Line &line : linesOf(ini)) {
        const QByteArray text = ini.mid(line.start, line.end - line.start);
        const QByteArray trimmed = text.trimmed();
        if (trimmed.startsWith('[')) {
            // Any other section hides the keys that follow it; a later [General] header makes keys
            // visible again.
            topLevel = trimmed.compare("[General]", Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!topLevel)
            continue;
        const qsizetype equals = text.indexOf('=');
        // The key must match exactly, letter case included, after trimming the spaces around it.
        // The first match wins.
        if (equals < 0 || text.left(equals).trimmed() != key)
            continue;
        return std::pair{line, line.start + equals + 1};
    }
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> IniValue(const QByteArray &ini, const QByteArray &key)
{
    const auto found = findKey(ini, key);
    if (!found)
        return std::nullopt;
    return ini.mid(found->second, found->first.end - found->second).trimmed();
}

QByteArray WithIniValue(const QByteArray &ini, const QByteArray &key, const QByteArray &value)
{
    if (const auto found = findKey(ini, key)) {
        QByteArray out = ini;
        // Example: in "UpdateReleased = 5\r\n", the bytes " 5" between the '=' and the CR are
        // replaced with "123", giving "UpdateReleased =123\r\n".
        out.replace(found->second, found->first.end - found->second, value);
        return out;
    }
    // A new first line uses CRLF when the text already has one, or is empty, and LF otherwise.
    const QByteArray lineBreak = ini.contains("\r\n") || ini.isEmpty() ? "\r\n" : "\n";
    return key + '=' + value + lineBreak + ini;
}

qint64 LastAppliedRelease(const QString &iniFile)
{
    QFile file(iniFile);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    // A missing key becomes empty bytes, which fail to convert, so the result is 0.
    const qint64 value = IniValue(file.readAll(), kReleasedKey).value_or(QByteArray()).toLongLong(&ok);
    return ok ? value : 0;
}

bool StoreAppliedRelease(const QString &iniFile, qint64 released)
{
    QByteArray ini;
    // A missing file starts from empty text. An existing file that cannot be read returns false,
    // rather than being replaced by a file holding only this one key.
    if (QFileInfo::exists(iniFile)) {
        QFile file(iniFile);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        ini = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return false;
    }
    return files::WriteFileBytes(WithIniValue(ini, kReleasedKey, QByteArray::number(released)), iniFile);
}

} // namespace kavro::updater
