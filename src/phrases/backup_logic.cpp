#include "phrases/backup_logic.h"

#include "files/file_bytes.h"
#include "phrases/xml_store.h"
#include "web/codepage.h"
#include "web/encoders.h"

#include <QFileInfo>

#include <optional>

using namespace Qt::StringLiterals;

namespace kavro::phrases {

namespace {

const QString kCrLf = u"\r\n"_s;
const QString kLineBreakWord = u"vbCrLf"_s;
const QString kBlankWord = u"Space"_s;
const QString kClassOpen = u"<Class>"_s;
const QString kClassClose = u"</Class>"_s;

// The lines of the category section as the store reads them: after the opening tag's
// line break, up to the line break before the closing tag. Empty when the section is not
// whole (no closing tag after the opening one).
std::optional<QString> categorySection(const QString &text)
{
    const qsizetype open = text.indexOf(kClassOpen);
    if (open < 0)
        return std::nullopt;
    const qsizetype content = open + kClassOpen.size();
    const qsizetype close = text.indexOf(kClassClose, content);
    if (close < 0)
        return std::nullopt;
    QString lines = text.mid(content, close - content);
    const qsizetype lastBreak = lines.lastIndexOf(kCrLf);
    lines = lastBreak < 0 ? QString() : lines.left(lastBreak);
    const qsizetype firstBreak = lines.indexOf(kCrLf);
    return firstBreak < 0 ? QString() : lines.mid(firstBreak + kCrLf.size());
}

bool blankSection(const QString &section)
{
    return section.isEmpty() || section == u" "_s;
}

} // namespace

QString backupServiceAddress(const QString &makerServer)
{
    QString base = makerServer;
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + u"/2/List.asp"_s;
}

bool holdsPassword(const QString &boxText)
{
    return !boxText.isEmpty() && boxText != kPasswordPrompt && boxText != kOldPasswordPrompt &&
           boxText != kNewPasswordPrompt;
}

QString uploadText(const QByteArray &phraseFile)
{
    QString text = web::FromAnsi(phraseFile);
    text.replace(kCrLf, kLineBreakWord);
    text.replace(u' ', kBlankWord);
    return text;
}

QString withLineBreaks(const QString &reply)
{
    QString text = reply;
    return text.replace(kLineBreakWord, kCrLf);
}

QByteArray phraseFileFromReply(const QString &replyWithLineBreaks)
{
    QString text = replyWithLineBreaks;
    return web::ToAnsi(text.replace(kBlankWord, u" "_s));
}

QString backupBody(const QString &userName, const QString &password, const QByteArray &phraseFile)
{
    return u"User="_s + web::UrlEncodeGbk(userName) + u"&Mima="_s + web::FormEncodeGbk(password) +
           u"&Mod=Write&ListMsg="_s + uploadText(phraseFile);
}

QString restoreBody(const QString &userName, const QString &password)
{
    return u"User="_s + web::UrlEncodeGbk(userName) + u"&Mima="_s + web::FormEncodeGbk(password) +
           u"&Mod=Read"_s;
}

QString changePasswordBody(const QString &userName, const QString &password, const QString &newPassword)
{
    return u"User="_s + web::UrlEncodeGbk(userName) + u"&Mima="_s + web::FormEncodeGbk(password) +
           u"&Mod=Changepassword&NewPass="_s + web::FormEncodeGbk(newPassword);
}

RestoreReply judgeRestoreReply(const QString &replyWithLineBreaks)
{
    if (!replyWithLineBreaks.contains(kClassOpen))
        return RestoreReply::Message;
    // The blanks of the section come back before the file is written; judge what the
    // file will hold.
    QString text = replyWithLineBreaks;
    const std::optional<QString> section = categorySection(text.replace(kBlankWord, u" "_s));
    if (!section)
        return RestoreReply::Damaged;
    if (blankSection(*section))
        return RestoreReply::PhraseFile;
    // Lines that do not read are skipped on loading; a section where none reads is not a
    // phrase file's.
    return parseCategories(*section, BadLine::Skip).isEmpty() ? RestoreReply::Damaged
                                                              : RestoreReply::PhraseFile;
}

QString previousFilePath(const QString &msgFile)
{
    return msgFile + u".bak"_s;
}

RestoreResult applyRestoreReply(const QString &replyWithLineBreaks, const QString &msgFile,
                                const StatusShown &statusShown)
{
    RestoreResult result;
    const auto show = [&statusShown](const QString &text) {
        if (statusShown)
            statusShown(text);
    };
    const auto finish = [&](RestoreOutcome outcome, const QString &text) {
        result.outcome = outcome;
        result.statusText = text;
        return result;
    };

    switch (judgeRestoreReply(replyWithLineBreaks)) {
    case RestoreReply::Message:
        return finish(RestoreOutcome::Message, replyWithLineBreaks);
    case RestoreReply::Damaged:
        return finish(RestoreOutcome::Damaged, kRestoreDamagedText);
    case RestoreReply::PhraseFile:
        break;
    }

    show(kRestoreReceivedText);
    const QByteArray restored = phraseFileFromReply(replyWithLineBreaks);
    // The previous file goes beside it first: a restore of the wrong backup can be undone.
    // Without that copy the file is not replaced.
    if (QFileInfo::exists(msgFile)) {
        bool readOk = false;
        const QByteArray previous = files::ReadFileBytes(msgFile, &readOk);
        if (!readOk || !files::WriteFileBytes(previous, previousFilePath(msgFile)))
            return finish(RestoreOutcome::WriteFailed, kRestoreWriteFailedText);
    }
    if (!files::WriteFileBytes(restored, msgFile))
        return finish(RestoreOutcome::WriteFailed, kRestoreWriteFailedText);

    show(kRestoreSavedText);
    const QString section = Xml::ReadItem(msgFile, u"Class"_s, {}, {});
    if (blankSection(section))
        return finish(RestoreOutcome::NoCategory, kNoBackupText);
    result.categories = parseCategories(section, BadLine::Skip);
    return finish(RestoreOutcome::Restored, kRestoreDoneText);
}

} // namespace kavro::phrases
