/*
 * Reads, checks and writes the signed update list. VerifyList takes the last line as a hex Ed25519
 * signature over the UTF-8 bytes before it, checks it with libsodium, and yields the signed lines
 * together with their single release time. ParseFileLine splits a file line into its fields, and
 * the checking helpers judge each field. On the maker's side SignList, MakeUpdateKeyPair and
 * ReleasedLine produce the same layout: CR LF–terminated lines with one release line, then the
 * signature line that VerifyList reads. libsodium is initialised once, by whichever function first
 * needs it.
 */
#include "updater/update_list.h"

#include "update_public_key.h"
#include "web/text_between.h"

#include <sodium.h>

using namespace Qt::StringLiterals;

namespace kavro::updater {

namespace {

const QString kAmp = u"&"_s;

// Returns the text between key and the next "&" as web::TextBetween finds it; e.g. key "Ver=" in
// "Ver=2.1&" gives "2.1".
QString field(const QString &line, const QString &key)
{
    return web::TextBetween(line, key, kAmp);
}

bool sodiumReady()
{
    // sodium_init runs once, on the first call, and its result is kept; a negative result makes
    // every sign, verify or key call fail early.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::optional<QByteArray> fromHex(QStringView hex, qsizetype bytes)
{
    // The length must be exactly two digits per byte, so a 32-byte hash needs 64 digits. Either
    // case is accepted: e.g. "3F" gives high 3, low 15, byte 0x3F. Any other character gives
    // nothing.
    if (hex.size() != bytes * 2)
        return std::nullopt;
    QByteArray out;
    out.reserve(bytes);
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        const auto digit = [](QChar c) {
            const char16_t u = c.unicode();
            if (u >= u'0' && u <= u'9')
                return int(u - u'0');
            if (u >= u'a' && u <= u'f')
                return int(u - u'a' + 10);
            if (u >= u'A' && u <= u'F')
                return int(u - u'A' + 10);
            return -1;
        };
        const int high = digit(hex[i]), low = digit(hex[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out.append(char((high << 4) | low));
    }
    return out;
}

const QString kReleasedKey = u"Released="_s;
const QString kSignatureKey = u"Signature="_s;

} // namespace

FileLine ParseFileLine(const QString &line)
{
    return FileLine{
        field(line, u"modName="_s),
        field(line, u"fileName="_s),
        field(line, u"Ver="_s),
        field(line, u"DownUrl="_s),
        field(line, u"Sha256="_s),
    };
}

QString DisplayName(const FileLine &line)
{
    // E.g. modName "Chat" with Ver "1.2" shows "Chat(1.2)".
    if (line.ver == u"no")
        return line.modName;
    return line.modName + u'(' + line.ver + u')';
}

bool NeedsRegistration(const QString &fileName, bool soLibraries)
{
    // Compared with exact case: "a.DLL" is not registered.
    const QStringView last3 = QStringView(fileName).right(3);
    if (last3 == u"dll" || last3 == u"ocx")
        return true;
    return soLibraries && fileName.endsWith(u"so");
}

bool IsSafeFileName(const QString &fileName)
{
    if (fileName.isEmpty())
        return false;
    for (const QChar c : fileName) {
        // Control characters, DEL and ":" are refused anywhere, which rules out drive letters such
        // as "C:".
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == u':')
            return false;
    }
    if (fileName.startsWith(u'\\') || fileName.startsWith(u'/'))
        return false;
    // Both separators split, so "a\..\b" and "a//b" fail on their ".." or empty piece, while
    // "plugins\a.dll" passes.
    for (const QStringView part : QStringView(fileName).split(u'\\')) {
        for (const QStringView piece : part.split(u'/')) {
            if (piece.isEmpty() || piece == u"." || piece == u"..")
                return false;
        }
    }
    return true;
}

QString PortableFileName(const QString &fileName)
{
    QString name = fileName;
    name.replace(u'\\', u'/');
    return name;
}

std::optional<QByteArray> Sha256FromHex(const QString &hex)
{
    return fromHex(hex, 32);
}

std::optional<VerifiedList> VerifyList(const QString &text, const QByteArray &publicKey)
{
    // A key of any size other than crypto_sign_PUBLICKEYBYTES (32) is refused before any parsing.
    if (!sodiumReady() || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return std::nullopt;
    // The signature line is the last line; only an empty line (the closing CR LF) may
    // follow it.
    QString body = text;
    // E.g. "A\r\nSignature=..&\r\n\r\n" loses both trailing CR LFs, the last remaining CR LF ends
    // "A", and signatureAt points at "Signature=". With no CR LF at all, the whole text is the
    // signature line and the signed part is empty.
    while (body.endsWith(u"\r\n"_s))
        body.chop(2);
    const qsizetype lineStart = body.lastIndexOf(u"\r\n"_s);
    const qsizetype signatureAt = lineStart < 0 ? 0 : lineStart + 2;
    const QString signatureLine = body.mid(signatureAt);
    if (!signatureLine.startsWith(kSignatureKey) || !signatureLine.endsWith(kAmp))
        return std::nullopt;
    // The digits between "Signature=" and the final "&" must decode to exactly crypto_sign_BYTES
    // (64) bytes, which is 128 hex digits.
    const std::optional<QByteArray> signature =
        fromHex(QStringView(signatureLine).sliced(kSignatureKey.size(), signatureLine.size() - kSignatureKey.size() - 1),
                crypto_sign_BYTES);
    if (!signature)
        return std::nullopt;
    // The signed part keeps the CR LF that ends the line before the signature, just as SignList
    // signs the list bytes with their final CR LF.
    const QByteArray message = text.left(signatureAt).toUtf8();
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature->constData()),
                                    reinterpret_cast<const unsigned char *>(message.constData()),
                                    std::size_t(message.size()),
                                    reinterpret_cast<const unsigned char *>(publicKey.constData()))
        != 0)
        return std::nullopt;

    VerifiedList list;
    // Because the signed part ends in CR LF, the split yields a final empty line, which the check
    // treats as a line without a file.
    list.lines = text.left(signatureAt).split(u"\r\n"_s);
    // Exactly one Released line is allowed. Zero lines, two lines, a non-number or a negative
    // value refuses the whole list; e.g. "Released=12345&" gives 12345.
    int releasedLines = 0;
    for (const QString &line : std::as_const(list.lines)) {
        if (!line.startsWith(kReleasedKey))
            continue;
        ++releasedLines;
        bool ok = false;
        list.released = field(line, kReleasedKey).toLongLong(&ok);
        if (!ok || list.released < 0)
            return std::nullopt;
    }
    if (releasedLines != 1)
        return std::nullopt;
    return list;
}

QByteArray SignList(const QByteArray &list, const QByteArray &secretKey)
{
    // A wrong key size or unusable libsodium gives empty bytes instead of a list.
    if (!sodiumReady() || secretKey.size() != crypto_sign_SECRETKEYBYTES)
        return {};
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char *>(list.constData()),
                         std::size_t(list.size()), reinterpret_cast<const unsigned char *>(secretKey.constData()));
    // toHex writes lower-case digits, which fromHex accepts. The appended line is what VerifyList
    // expects last: "Signature=", 128 digits, "&", CR LF.
    return list + "Signature=" + QByteArray(reinterpret_cast<const char *>(signature), sizeof signature).toHex()
        + "&\r\n";
}

UpdateKeyPair MakeUpdateKeyPair()
{
    UpdateKeyPair pair;
    // When libsodium cannot start, both keys come back empty.
    if (!sodiumReady())
        return pair;
    pair.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    pair.secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(pair.publicKey.data()),
                        reinterpret_cast<unsigned char *>(pair.secretKey.data()));
    return pair;
}

QByteArray UpdatePublicKey()
{
    // The key text built into the program, decoded from hex; VerifyList refuses it unless it
    // decodes to 32 bytes.
    return QByteArray::fromHex(QByteArray(kUpdatePublicKeyHex));
}

QByteArray ReleasedLine(qint64 secondsSinceEpoch)
{
    // E.g. 12345 gives "Released=12345&" and CR LF, the form VerifyList parses.
    return "Released=" + QByteArray::number(secondsSinceEpoch) + "&\r\n";
}

} // namespace kavro::updater
