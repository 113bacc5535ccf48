/*
 * Turns an account name into a folder name by replacing characters, then creates that folder and
 * clears old temporary files from it. The steps run in a fixed order: colons first, then unsafe
 * characters, then trailing dots and blanks. Last, an empty name or a device name gets a leading
 * underscore.
 */
#include "account_folder.h"

#include "file_bytes.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace kavro::files {

namespace {

bool unsafeChar(char16_t c)
{
    switch (c) {
    case u'/': case u'\\': case u'<': case u'>': case u'"': case u'|': case u'?': case u'*':
        return true;
    default:
        return c < 0x20 || c == 0x7F;
    }
}

// Windows opens the device, not a file, for these names with or without an extension.
bool deviceName(const QString &name)
{
    // Only the part before the first dot counts, and blanks around it are ignored, so "com1.txt"
    // and " nul" both name devices.
    const QString base = name.section(u'.', 0, 0).trimmed().toUpper();
    static const QStringList devices = {u"CON"_s, u"PRN"_s, u"AUX"_s, u"NUL"_s, u"CONIN$"_s, u"CONOUT$"_s};
    if (devices.contains(base))
        return true;
    return base.size() == 4 && (base.startsWith(u"COM"_s) || base.startsWith(u"LPT"_s))
        && base.at(3) >= u'0' && base.at(3) <= u'9';
}

} // namespace

QString accountFolderName(const QString &accountName)
{
    QString name = accountName;
    name.replace(u':', u'=');
    for (QChar &c : name) {
        if (unsafeChar(c.unicode()))
            c = u'_';
    }
    // Trailing dots and blanks are replaced from the end back to the first other character: "a. ."
    // becomes "a___" and ".." becomes "__".
    for (qsizetype i = name.size() - 1; i >= 0 && (name.at(i) == u'.' || name.at(i) == u' '); --i)
        name[i] = u'_';
    if (name.isEmpty() || deviceName(name))
        name.prepend(u'_');
    return name;
}

QString makeAccountFolder(const QString &programFolder, const QString &accountName)
{
    const QDir program(programFolder);
    const QString folderName = accountFolderName(accountName);
    program.mkpath(folderName);
    const QString folder = program.filePath(folderName);
    removeLeftoverTemporaries(folder);
    return folder;
}

} // namespace kavro::files
