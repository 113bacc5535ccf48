#pragma once
// Makes a signed update list from a release folder's program files: one file line per
// file with its version, download address and SHA-256, the release time, and the
// signature line that the update check verifies (all of it written and signed by the
// update check's own code in src/updater, so there is one list format).
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace kavro::release {

struct ListSettings {
    QString filesFolder; // the program files as they lie in the program folder
    QString baseUrl;     // where they are downloaded from, ending in "/"
    qint64 released = 0; // seconds since 1970 UTC
};

struct BuiltList {
    QByteArray lines; // unsigned: the release time and one line per file, each ending in CR LF
    int files = 0;
    QStringList problems; // files that cannot go into a list; nothing is written then
};

// The download base as the list uses it (a "/" added at the end), or nothing and why
// when it is not an http or https address that the list's fields can carry.
std::optional<QString> NormalizedBaseUrl(const QString &url, QString &why);

// "<base><each part percent-encoded>/<...>" for a file's path with "/" separators.
QString DownloadAddress(const QString &baseUrl, const QString &relativePath);

BuiltList BuildListLines(const ListSettings &settings);

// The release time a list names (its first "Released=" line), unsigned or not.
std::optional<qint64> ReleasedOf(const QByteArray &list);

// A libsodium secret key written as 128 hex digits (what --keygen and the build folder
// write); nothing when the file does not hold one.
std::optional<QByteArray> ReadSecretKey(const QString &file, QString &why);
// The public key that belongs to a secret key (its second half).
QByteArray PublicKeyOf(const QByteArray &secretKey);

// Writes a new key pair as hex into folder: public.key, and secret.key readable by its
// owner only. Refuses to overwrite an existing key.
bool WriteKeyPair(const QString &folder, QByteArray &publicKey, QString &why);

} // namespace kavro::release
