#include "phrase_store.h"

#include <QFile>
#include <QFileInfo>

namespace kavro::aid {

using namespace Qt::StringLiterals;

namespace {

std::optional<QByteArray> readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    if (bytes.isEmpty())
        bytes = QByteArray(" ");
    return bytes;
}

} // namespace

std::optional<QByteArray> PhraseFileWatch::Read(const QString &path, const QDateTime &now)
{
    // Modification time before the content: a rewrite in between shows as a change next time.
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    const QDateTime modified = info.lastModified();
    const qint64 size = info.size();
    std::optional<QByteArray> bytes = readWhole(path);
    if (!bytes)
        return std::nullopt; // try again on the next look rather than forget the phrases
    m_known = true;
    m_modified = modified;
    m_size = size;
    m_content = *bytes;
    m_readAt = now;
    return bytes;
}

std::optional<QByteArray> PhraseFileWatch::ReadIfChanged(const QString &path, const QDateTime &now)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    if (!m_known || info.lastModified() != m_modified || info.size() != m_size)
        return Read(path, now);
    // Same time and size: a rewrite since the last read can hide only while that read lies
    // within the time resolution of the modification time.
    if (m_modified.msecsTo(m_readAt) > kTimeResolutionMs)
        return std::nullopt;
    std::optional<QByteArray> bytes = readWhole(path);
    if (!bytes)
        return std::nullopt;
    if (*bytes == m_content) {
        m_readAt = now;
        return std::nullopt;
    }
    m_content = *bytes;
    m_readAt = now;
    return bytes;
}

QString PhraseStore::MsgFilePath(const QString &programFolder, const QString &userName)
{
    return programFolder + u'/' + userName + u"/Msg.xml"_s;
}

bool PhraseStore::LoadUserMsgData(const QString &path, const QDateTime &now)
{
    const std::optional<QByteArray> bytes = m_watch.Read(path, now);
    if (!bytes)
        return false;
    load(*bytes);
    return true;
}

bool PhraseStore::RefreshIfChanged(const QString &path, const QDateTime &now)
{
    const std::optional<QByteArray> bytes = m_watch.ReadIfChanged(path, now);
    if (!bytes)
        return false;
    load(*bytes);
    return true;
}

void PhraseStore::load(const QByteArray &bytes)
{
    m_table = PhraseTable::FromFileBytes(bytes);
    if (m_table.hasPhraseLines())
        m_phrasesLoaded = true;
}

} // namespace kavro::aid
