#pragma once
// Phrase backup and restore without the windows: the texts of the backup panel, the form
// bodies it posts to the maker's backup service, the upload form of the phrase file and
// back, and the decision whether a restore reply may replace the phrase file.
//
//   backup:          User=U&Mima=P&Mod=Write&ListMsg=D
//   restore:         User=U&Mima=P&Mod=Read
//   change password: User=U&Mima=P&Mod=Changepassword&NewPass=N
//
// U is the account folder name through UrlEncodeGbk; P and N are form-encoded (a password
// may hold "&" or "=", which would otherwise end its value or start another field); D is
// the phrase file with its line breaks and blanks written as words, sent as it is (every
// value in the file is encoded, so it holds no "&" or "%").
#include "phrases/phrase_records.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace kavro::phrases {

// The texts of the backup panel.
inline const QString kBackupTitle = QStringLiteral(u"云端备份");
inline const QString kPasswordPrompt = QStringLiteral(u"输入操作密码");
inline const QString kOldPasswordPrompt = QStringLiteral(u"输入旧操作密码");
inline const QString kNewPasswordPrompt = QStringLiteral(u"输入新操作密码");
inline const QString kChangeModeLink = QStringLiteral(u"修改");
inline const QString kCancelModeLink = QStringLiteral(u"取消");
inline const QString kBackupCaption = QStringLiteral(u"备份短语");
inline const QString kRestoreCaption = QStringLiteral(u"恢复短语");
inline const QString kChangePasswordCaption = QStringLiteral(u"修改密码");
inline const QString kBackupButtonTip =
    QStringLiteral(u"备份短语") + QStringLiteral("\r\n") + QStringLiteral(u"描述:本地的短语数据备份到网络.");
inline const QString kRestoreButtonTip = QStringLiteral(u"还原短语") + QStringLiteral("\r\n") +
                                         QStringLiteral(u"描述:将网络中备份的短语恢复到本地") +
                                         QStringLiteral("\r\n") +
                                         QStringLiteral(u"*还原后会替换掉本地数据。");

inline const QString kFirstUseText =
    QStringLiteral(u"第一次使用该功能的用户,请输入一个操作密码,并备份一次短语。");
inline const QString kNoPasswordText = QStringLiteral(u"请先输入备份密码");
inline const QString kReadingLocalText = QStringLiteral(u"备份中,稍等片刻.(读取本地数据)");
inline const QString kUploadingText = QStringLiteral(u"备份中,稍等片刻.(上传本地数据)");
inline const QString kRestoringText = QStringLiteral(u"恢复中,稍等片刻.");
inline const QString kRestoreReceivedText = QStringLiteral(u"获取成功,正在保存.");
inline const QString kRestoreSavedText = QStringLiteral(u"保存完成,重新载入短语");
inline const QString kRestoreDoneText = QStringLiteral(u"短语恢复完成");
inline const QString kNoBackupText = QStringLiteral(u"服务器中没有备份短语");
inline const QString kNewPasswordEmptyText = QStringLiteral(u"新密码不能为空哦！");
inline const QString kNewPasswordSendingText = QStringLiteral(u"新密码提交中");
// A restore whose file could not be written (the old one stays).
inline const QString kRestoreWriteFailedText =
    QStringLiteral(u"恢复失败:短语文件写入失败,原有短语没有改变。");
// A restore reply that holds "<Class>" but not a whole category section.
inline const QString kRestoreDamagedText =
    QStringLiteral(u"恢复失败:服务器返回的备份不完整,原有短语没有改变。");
// A backup whose phrase file could not be read whole (a part would replace a good backup).
inline const QString kBackupReadFailedText = QStringLiteral(u"备份失败:短语文件读取失败,没有上传。");

// Typed into the password box, it shows the diagnostic reply box.
inline const QString kDiagnosticPassPhrase = QStringLiteral("quorbelsty");

// The backup service under the maker's server address ("http://host[:port]").
QString backupServiceAddress(const QString &makerServer);

// Whether a password box holds a password: neither empty nor one of its prompts.
bool holdsPassword(const QString &boxText);

// D: the phrase file taken as code-page text, every CR LF as "vbCrLf", then every blank
// as "Space".
QString uploadText(const QByteArray &phraseFile);
// The first step of a restore: every "vbCrLf" of the reply back to CR LF.
QString withLineBreaks(const QString &reply);
// The phrase file a restore writes: every "Space" of the reply (line breaks already
// back) as a blank, in the code page.
QByteArray phraseFileFromReply(const QString &replyWithLineBreaks);

QString backupBody(const QString &userName, const QString &password, const QByteArray &phraseFile);
QString restoreBody(const QString &userName, const QString &password);
QString changePasswordBody(const QString &userName, const QString &password, const QString &newPassword);

// What a restore reply is (its line breaks already back).
enum class RestoreReply {
    Message,   // no "<Class>": a text for the seller
    Damaged,   // "<Class>" without a category section that reads
    PhraseFile // a whole category section, empty or with at least one category line
};
RestoreReply judgeRestoreReply(const QString &replyWithLineBreaks);

// The previous phrase file, kept beside it when a restore replaces it.
QString previousFilePath(const QString &msgFile);

enum class RestoreOutcome { Message, Damaged, WriteFailed, Restored, NoCategory };

struct RestoreResult {
    RestoreOutcome outcome = RestoreOutcome::Message;
    QString statusText;         // the final status line
    QList<Category> categories; // what the lists show after Restored (NoCategory: none)
};

using StatusShown = std::function<void(const QString &statusText)>;

// Applies a restore reply (its line breaks already back) to the phrase file. A message is
// only shown. A phrase file replaces msgFile, the old content kept first as
// previousFilePath(msgFile); when either write fails the phrase file stays as it was.
// Then the category section is read back (lines that do not turn into a category are
// skipped). statusShown sees the texts on the way ("获取成功,正在保存.", then
// "保存完成,重新载入短语"); the final one is the result's, shown once the lists are loaded.
RestoreResult applyRestoreReply(const QString &replyWithLineBreaks, const QString &msgFile,
                                const StatusShown &statusShown = {});

} // namespace kavro::phrases
