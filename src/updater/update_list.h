#pragma once
// The maker's update list: its lines, the per-line rules, and its signature.
//
// The list is text lines separated by CR LF: "RunUpdata", file lines of "key=value&"
// fields ("modName=", "fileName=", "Ver=", "DownUrl=", and "Sha256=" with the file's
// SHA-256 in hex), the release time ("Released=<seconds since 1970 UTC>&") and, last,
// "Signature=<Ed25519 signature in hex>&" over the UTF-8 bytes of everything before that
// line. The release time and signature lines have no file keys, so a reader that knows
// only the file lines skips them as lines without a file.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace kavro::updater {

inline constexpr QStringView kRunUpdataLine = u"RunUpdata";

// One file line's fields, each the text between its key and the next "&" (empty when
// the key is missing).
struct FileLine {
    QString modName;
    QString fileName;
    QString ver;
    QString downUrl;
    QString sha256; // hex as written

    bool operator==(const FileLine &) const = default;
};

FileLine ParseFileLine(const QString &line);

// What the progress shows for the file: the module name, with "(" + Ver + ")" when Ver
// is not "no".
QString DisplayName(const FileLine &line);

// Whether the downloaded file is registered afterwards: its name ends in "dll" or "ocx"
// (exactly, lower case), and where libraries end in "so" (Linux) in "so" as well.
bool NeedsRegistration(const QString &fileName, bool soLibraries);

// Whether fileName names a file inside the program folder: relative, not empty, without
// "." or ".." parts or empty parts, no drive letter or other ":", no control characters.
// Both "\" and "/" separate folders.
bool IsSafeFileName(const QString &fileName);

// fileName with "/" between its parts, as the program folder's file system takes it.
QString PortableFileName(const QString &fileName);

// The 32 bytes of a hex SHA-256, or nothing when the text is not one.
std::optional<QByteArray> Sha256FromHex(const QString &hex);

// A list whose signature checked out: its lines before the signature line, and its
// release time.
struct VerifiedList {
    QStringList lines;
    qint64 released = 0;
};

// Checks the list's last non-empty line as the signature over everything before it,
// with the maker's 32-byte Ed25519 public key; the signed part must carry exactly one
// release time. Nothing when any of that fails.
std::optional<VerifiedList> VerifyList(const QString &text, const QByteArray &publicKey);

// Signs a list (its lines, each ending in CR LF, the release time among them) with the
// 64-byte libsodium secret key: the list with its signature line appended.
QByteArray SignList(const QByteArray &list, const QByteArray &secretKey);

// A new Ed25519 key pair for signing lists (libsodium's 32-byte public and 64-byte
// secret key).
struct UpdateKeyPair {
    QByteArray publicKey;
    QByteArray secretKey;
};
UpdateKeyPair MakeUpdateKeyPair();

// The public key every list must be signed with: the maker's, given when the program
// was built, or the build folder's own.
QByteArray UpdatePublicKey();

// "Released=<seconds>&" for a list.
QByteArray ReleasedLine(qint64 secondsSinceEpoch);

} // namespace kavro::updater
