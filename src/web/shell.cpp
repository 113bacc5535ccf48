#include "shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QRegularExpression>

namespace kavro::web {

namespace {

void defaultOpener(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

ShellOpener &currentOpener()
{
    static ShellOpener opener = defaultOpener;
    return opener;
}

// "scheme:" of two or more letters; a single letter is a Windows drive ("C:\...").
bool hasScheme(const QString &text)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]+:"));
    return scheme.match(text).hasMatch();
}

// What a seller opens to read or look at: pages, text and pictures. Everything else a
// shell could start (programs, scripts, shortcuts, installers, files of no type) is
// refused, whatever a page or a setting names.
bool isDocument(const QFileInfo &info)
{
    // pages; text; pictures
    static const QStringList kDocumentTypes =
        QStringLiteral("htm html xhtml txt log xml csv png jpg jpeg gif bmp ico").split(u' ');
    return kDocumentTypes.contains(info.suffix(), Qt::CaseInsensitive);
}

QUrl existingFile(const QString &path)
{
    // A network share (\\server\share, //server/share) is not a local file.
    if (path.isEmpty() || path.startsWith(u"\\\\") || path.startsWith(u"//"))
        return {};
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    // A link is judged by its own name and by what it leads to; the target is opened.
    const QFileInfo target(info.canonicalFilePath());
    if (!isDocument(info) || !isDocument(target))
        return {};
    return QUrl::fromLocalFile(target.absoluteFilePath());
}

QUrl acceptedUrl(const QString &text)
{
    if (text.isEmpty())
        return {};
    if (!hasScheme(text))
        return existingFile(text);
    const QUrl url(text);
    if (!url.isValid())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https")
        return url.host().isEmpty() ? QUrl() : url;
    if (scheme == u"file")
        return url.isLocalFile() && url.host().isEmpty() ? existingFile(url.toLocalFile()) : QUrl();
    return {};
}

} // namespace

void OpenWithShell(const QString &fileOrAddress)
{
    const QUrl url = acceptedUrl(fileOrAddress);
    if (url.isEmpty())
        return;
    currentOpener()(url);
}

ShellOpener setShellOpener(ShellOpener opener)
{
    ShellOpener previous = std::move(currentOpener());
    currentOpener() = opener ? std::move(opener) : ShellOpener(defaultOpener);
    return previous;
}

} // namespace kavro::web
