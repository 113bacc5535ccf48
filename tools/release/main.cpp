// kavro-release: makes the maker's signing key pair (--keygen), and signs the update list
// of a release folder for kavro-server to serve.
#include "release_list.h"

#include "platform/program_info.h"
#include "server/release_layout.h"
#include "updater/update_list.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <optional>
#include <string>

using namespace Qt::StringLiterals;
using kavro::platform::WriteToConsole;

namespace {

// Holds the name, the summary, the usage and the option help that main passes to AnswerInfoOption
// before QCoreApplication is created.
const kavro::platform::ProgramInfo kInfo{
    "kavro-release",
    "Makes the key pair for signing Kavro update lists, and signs the update list of a release folder.",
    "--keygen <folder> | --secret-key <file> --url <address> [options] <release folder>",
    "  --keygen <folder>       writes a new key pair: <folder>/public.key and <folder>/secret.key\n"
    "                          (the secret one readable by its owner only; keep it outside any\n"
    "                          repository); build Kavro with -DKAVRO_UPDATE_PUBLIC_KEY=<public key>\n"
    "  --secret-key <file>     the secret key that signs the list\n"
    "  --url <address>         where kavro-server serves the release's files, e.g.\n"
    "                          https://updates.example.com/2/files/\n"
    "  --host-build <number>   the host's build number in this release: hosts that report an\n"
    "                          older one are sent to the updater (\"RunUpdata\")\n"
    "  --released <seconds>    the release time (seconds since 1970 UTC; default now); never\n"
    "                          older than the list already in the folder\n"
    "The release folder holds Updata.htm and files/ (the program files as they lie in the\n"
    "program folder); list.txt (and with --host-build list-runupdata.txt and host-build.txt)\n"
    "are written beside them.\n",
};

// Returns 1 so that callers can end with return fail(...) and pass the exit code straight up.
int fail(const QString &text)
{
    WriteToConsole(stderr, QString(u"kavro-release: "_s + text + u'\n').toStdString());
    return 1;
}

// QSaveFile replaces the file at path only on commit, so a failed open, a short write or a failed
// commit leaves any earlier file as it was.
bool writeAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// An empty string means the option was not given; the optionals keep an absent number apart from
// 0.
struct Arguments {
    QString keygen;
    QString secretKey;
    QString url;
    std::optional<qint64> hostBuild;
    std::optional<qint64> released;
    QString releaseFolder;
};

// Each option takes the next argument as its value, whatever it looks like. After "--", every
// argument counts as the folder. A repeated option keeps its last value. On failure, why holds the
// reason.
std::optional<Arguments> parse(const QStringList &args, QString &why)
{
    Arguments parsed;
    bool optionsEnd = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (!optionsEnd && arg == u"--") {
            optionsEnd = true;
            continue;
        }
        // Anything not starting with "--", for example "-x", is taken as the release folder.
        if (optionsEnd || !arg.startsWith(u"--")) {
            if (!parsed.releaseFolder.isEmpty()) {
                why = u"one release folder only"_s;
                return std::nullopt;
            }
            parsed.releaseFolder = arg;
            continue;
        }
        if (i + 1 >= args.size()) {
            why = arg + u" needs a value"_s;
            return std::nullopt;
        }
        // Consumed even when it looks like an option: "--url --keygen" sets url to "--keygen".
        const QString value = args[++i];
        const auto number = [&](std::optional<qint64> &target) {
            bool ok = false;
            const qint64 n = value.toLongLong(&ok);
            // toLongLong accepts a leading '+', so that is rejected here: "12" passes, while
            // "+12", "-1" and "1.5" fail.
            if (!ok || n < 0 || value.startsWith(u'+')) {
                why = arg + u" takes a whole number"_s;
                return false;
            }
            target = n;
            return true;
        };
        if (arg == u"--keygen")
            parsed.keygen = value;
        else if (arg == u"--secret-key")
            parsed.secretKey = value;
        else if (arg == u"--url")
            parsed.url = value;
        else if (arg == u"--host-build") {
            if (!number(parsed.hostBuild))
                return std::nullopt;
        } else if (arg == u"--released") {
            if (!number(parsed.released))
                return std::nullopt;
        } else {
            why = u"unknown option "_s + arg + u" (see --help)"_s;
            return std::nullopt;
        }
    }
    return parsed;
}

int keygen(const QString &folder)
{
    QByteArray publicKey;
    QString why;
    if (!kavro::release::WriteKeyPair(folder, publicKey, why))
        return fail(why);
    // Made absolute so the printed secret key path holds whatever the working folder is.
    const QString dir = QDir(folder).absolutePath();
    WriteToConsole(
        stdout, QString(u"Public key:  "_s + QString::fromLatin1(publicKey.toHex()) + u"\nSecret key:  "_s +
                        dir + u"/secret.key (keep it private and outside any repository)\nBuild with:  "_s +
                        u"-DKAVRO_UPDATE_PUBLIC_KEY="_s + QString::fromLatin1(publicKey.toHex()) + u'\n')
                    .toStdString());
    return 0;
}

int sign(const Arguments &args)
{
    using namespace kavro;
    QString why;
    if (args.releaseFolder.isEmpty() || args.secretKey.isEmpty() || args.url.isEmpty())
        return fail(u"give --secret-key, --url and the release folder (see --help)"_s);
    const std::optional<QByteArray> secretKey = release::ReadSecretKey(args.secretKey, why);
    if (!secretKey)
        return fail(why);
    const std::optional<QString> baseUrl = release::NormalizedBaseUrl(args.url, why);
    if (!baseUrl)
        return fail(why);
    const QDir folder(args.releaseFolder);
    const QString filesFolder = folder.filePath(QString::fromLatin1(release::kFilesFolder));
    if (!QFileInfo(filesFolder).isDir())
        return fail(u"no folder "_s + filesFolder + u" with the release's program files"_s);

    const QString listPath = folder.filePath(QString::fromLatin1(release::kListFile));
    // When no time is given, the current time is used; it goes through the same not-older check
    // below.
    const qint64 released = args.released.value_or(QDateTime::currentSecsSinceEpoch());
    QFile previous(listPath);
    // When there is no list, or it cannot be read, or it carries no release time, the check is
    // skipped. An equal time passes.
    if (previous.open(QIODevice::ReadOnly)) {
        const std::optional<qint64> before = release::ReleasedOf(previous.readAll());
        // Clients that applied the published list refuse an older one whole.
        if (before && released < *before)
            return fail(u"the release time "_s + QString::number(released) +
                        u" is older than the published list's ("_s + QString::number(*before) + u")"_s);
    }

    const release::BuiltList built = release::BuildListLines({filesFolder, *baseUrl, released});
    // Every problem is reported at once, and nothing is written.
    if (!built.problems.isEmpty())
        return fail(u"nothing written:\n  "_s + built.problems.join(u"\n  "_s));

    const QByteArray list = updater::SignList(built.lines, *secretKey);
    const QByteArray publicKey = release::PublicKeyOf(*secretKey);
    // Checked with the update check's own verifier before anything is published.
    if (list.isEmpty() || !updater::VerifyList(QString::fromUtf8(list), publicKey))
        return fail(u"the signed list does not verify; is the secret key whole?"_s);

    const QString runUpdataPath = folder.filePath(QString::fromLatin1(release::kRunUpdataListFile));
    const QString hostBuildPath = folder.filePath(QString::fromLatin1(release::kHostBuildFile));
    if (args.hostBuild) {
        // The RunUpdata list holds the same lines with one "RunUpdata" line put first, and is
        // signed separately.
        const QByteArray runUpdata = updater::SignList(QByteArray("RunUpdata\r\n") + built.lines, *secretKey);
        // host-build.txt is written last, after both lists; the first write that fails stops the
        // rest.
        if (!writeAtomically(runUpdataPath, runUpdata) || !writeAtomically(listPath, list) ||
            !writeAtomically(hostBuildPath, QByteArray::number(*args.hostBuild) + '\n'))
            return fail(u"cannot write the lists into "_s + folder.absolutePath());
    } else {
        // The build number goes first, so no old host is sent to the updater for a list
        // of an earlier release.
        if ((QFileInfo::exists(hostBuildPath) && !QFile::remove(hostBuildPath)) ||
            (QFileInfo::exists(runUpdataPath) && !QFile::remove(runUpdataPath)) ||
            !writeAtomically(listPath, list))
            return fail(u"cannot write the list into "_s + folder.absolutePath());
    }

    QString report = u"Signed "_s + QString::number(built.files) + u" files, released "_s +
                     QString::number(released) + u", with public key "_s +
                     QString::fromLatin1(publicKey.toHex()) + u'\n';
    // A key mismatch only adds a note: the lists are already written and the exit code stays 0.
    if (publicKey != updater::UpdatePublicKey())
        report += u"Note: this kavro-release was built with another public key; programs of that build "
                  u"refuse this list.\n"_s;
    WriteToConsole(stdout, report.toStdString());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Handled before QCoreApplication exists; a returned code ends the program right away.
    if (const auto code = kavro::platform::AnswerInfoOption(argc, argv, kInfo))
        return *code;
    QCoreApplication app(argc, argv);
    QString why;
    // mid(1) drops the program's own name.
    const std::optional<Arguments> args = parse(app.arguments().mid(1), why);
    if (!args)
        return fail(why);
    if (!args->keygen.isEmpty()) {
        // Only these three are checked; a --host-build or --released given with --keygen is
        // ignored.
        if (!args->secretKey.isEmpty() || !args->url.isEmpty() || !args->releaseFolder.isEmpty())
            return fail(u"--keygen takes only its folder"_s);
        return keygen(args->keygen);
    }
    // With no arguments at all, sign reports which ones are missing.
    return sign(*args);
}
