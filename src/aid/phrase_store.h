#pragma once
// The typing aid's copy of the account's phrase file, reloaded whenever the file changes.
#include "aid/phrase_table.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace kavro::aid {

// Tells whether the phrase file changed since it was last read. A change of modification
// time or size counts; so does a rewrite that keeps both, which can happen while the last
// read is closer to the modification time than the file system's time resolution: until
// then every look compares the content too.
class PhraseFileWatch {
public:
    // Coarsest modification-time step of the file systems we meet (FAT: 2 s).
    static constexpr qint64 kTimeResolutionMs = 2000;

    // Reads the file (an empty file reads as one blank) and remembers what was read.
    // Nothing when the file is missing or cannot be read.
    std::optional<QByteArray> Read(const QString &path, const QDateTime &now);
    // The file's content when it may differ from the last read; nothing otherwise.
    std::optional<QByteArray> ReadIfChanged(const QString &path, const QDateTime &now);

private:
    bool m_known = false;
    QDateTime m_modified;
    qint64 m_size = 0;
    QByteArray m_content;
    QDateTime m_readAt;
};

class PhraseStore {
public:
    // program folder / account folder / "Msg.xml"
    static QString MsgFilePath(const QString &programFolder, const QString &userName);

    // Reloads the table from the file; a missing or unreadable file keeps the current one.
    // Returns whether the table was reloaded.
    bool LoadUserMsgData(const QString &path, const QDateTime &now);
    // The watch loop's refresh: reloads only when the file changed since the last load.
    bool RefreshIfChanged(const QString &path, const QDateTime &now);

    const PhraseTable &table() const { return m_table; }
    // Set once any phrase line was loaded; never cleared.
    bool phrasesLoaded() const { return m_phrasesLoaded; }

private:
    void load(const QByteArray &bytes);

    PhraseTable m_table;
    bool m_phrasesLoaded = false;
    PhraseFileWatch m_watch;
};

} // namespace kavro::aid
