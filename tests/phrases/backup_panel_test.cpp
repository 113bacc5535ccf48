// The backup panel through its widgets, against a real kavro-server on a free loopback
// port: what the seller sees of backup, restore and the password change, the password
// boxes and their prompts in both modes, and the diagnostic reply box.
#include "panel_fixture.h"

#include "controls/link_label.h"
#include "controls/skin_button.h"
#include "controls/tooltip_multiline.h"
#include "controls/translucent_overlay.h"
#include "files/file_bytes.h"
#include "phrases/backup_logic.h"
#include "phrases/backup_panel.h"
#include "server/list_service.h"
#include "server/testing/server_process.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>

#include <filesystem>

using namespace kavro::phrases;
using namespace kavro::phrases::test;
using namespace Qt::StringLiterals;
namespace reply = kavro::server::reply;

// GoogleTest uses this overload to print QString values in failed expectations as quoted UTF-8
// text. It sits at global scope, beside QString, so GoogleTest's printer lookup finds it.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Builds the QString from the view's pointer and explicit length, so a view without a terminating
// null still converts exactly. The tests use it to compare the status line and reply box with the
// server's reply constants.
QString text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// Reads a whole file for byte-for-byte comparison. A file that cannot be opened yields the marker
// "<missing>" rather than an empty array, so a missing file is not taken for an empty one.
QByteArray fileBytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Each test gets the base fixture's fresh folder, an account subfolder inside it, and its own
// server process whose data and log also live in that folder.
class BackupPanelTest : public PanelTest {
protected:
    // A Chinese account name with the "=" of a sub-account, letters and digits.
    const QString account = u"文具小铺=kf2"_s;

    void SetUp() override
    {
        PanelTest::SetUp();
        // The account folder must exist before its phrase file can be saved into it.
        ASSERT_TRUE(QDir(dir.path()).mkpath(account));
        const std::filesystem::path root(dir.path().toStdString());
        std::string error;
        // A fatal failure here stops the test before its body runs, and the server's own error
        // text is printed with it.
        ASSERT_TRUE(server.start({"--data", (root / "server-data").string()}, root / "server.log", &error))
            << error;
    }
    void TearDown() override
    {
        // Any injected replace failure still pending is cleared, so it cannot reach the next test.
        // The server is stopped before the base fixture's own teardown.
        kavro::files::clearReplaceFailure();
        server.stop();
        PanelTest::TearDown();
    }

    QString accountFile() const { return msgFilePath(QDir(dir.path()).filePath(account)); }
    std::string serverLog() const
    {
        // The log is read afresh on each call. Tests that need everything the server wrote stop it
        // first; one test instead polls the log while the server runs.
        return kavro::server::testing::readFile(std::filesystem::path(dir.path().toStdString()) /
                                                "server.log");
    }

    // The two example categories in the account's file, the panel started on it and the
    // backup panel opened with "同步".
    void openPanel()
    {
        // The category list is saved first, then the phrases of each category under its code, 1001
        // and 2002.
        ASSERT_TRUE(SaveList(accountFile(), kTwoCategories));
        ASSERT_TRUE(SaveList(accountFile(), u"1001"_s, kAfterSalesPhrases));
        ASSERT_TRUE(SaveList(accountFile(), u"2002"_s, kGreetingPhrases));
        form->Start(programFolder(), account);
        container.show();
        container.activateWindow();
        // The window must be active before the clicks, so that mouse clicks and focus changes
        // reach the widgets.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&container));
        QTest::mouseClick(form->syncButton(), Qt::LeftButton);
        panel = form->backupPanel();
        // The address is set after the panel opens, so every request goes to this test's own
        // server.
        panel->setServerAddress(QString::fromStdString(server.url()));
    }

    // The seller clicks into a box and types over what it held.
    void typeInto(QLineEdit *box, const QString &typed)
    {
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_TRUE(box->hasFocus());
        // Selecting everything makes the typed text replace whatever the box still holds. The
        // assertion below then proves nothing of the old text survived.
        box->selectAll();
        type(box, typed);
        ASSERT_EQ(box->text(), typed);
    }
    void enterPassword(const QString &password)
    {
        typeInto(panel->passwordBox(), password);
        // Moving focus off the box is what lets an empty box take its prompt back, as the prompt
        // test checks.
        panel->setFocus(); // the seller moves on
    }
    void click(QWidget *button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Until every reply is in and shown.
    void waitForReplies() const
    {
        // pending() counts replies not yet handled. The wait gives up after 30 seconds and prints
        // the status line to show where the panel stopped.
        ASSERT_TRUE(QTest::qWaitFor([this] { return panel->pending() == 0; }, 30000))
            << status().toStdString();
    }
    void backup(const QString &password)
    {
        enterPassword(password);
        click(panel->backupButton());
        waitForReplies();
    }
    void restore(const QString &password)
    {
        enterPassword(password);
        click(panel->restoreButton());
        waitForReplies();
    }

    QString status() const { return panel->statusLine()->text(); }
    // The prompt shows in grey and typed text in black, so the colour tells prompt from input.
    static QColor textColour(const QLineEdit *box) { return box->palette().color(QPalette::Text); }
    static bool masked(const QLineEdit *box) { return box->echoMode() == QLineEdit::Password; }
    QStringList categoryNames() const
    {
        QStringList names;
        for (const Category &c : categories().categories())
            names << c.name;
        return names;
    }

    kavro::server::testing::ServerProcess server;
    BackupPanel *panel = nullptr;
    const QColor grey{128, 128, 128};
};

TEST_F(BackupPanelTest, OpensOverTheOverlayInNormalModeAndCloses)
{
    openPanel();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_TRUE(form->overlay()->isVisible());
    EXPECT_EQ(panel->pos(), QPoint(22, 28)); // 330 and 420 twips
    EXPECT_EQ(status(), u"第一次使用该功能的用户,请输入一个操作密码,并备份一次短语。");
    EXPECT_EQ(panel->passwordBox()->text(), u"输入操作密码");
    EXPECT_EQ(textColour(panel->passwordBox()), grey);
    EXPECT_FALSE(masked(panel->passwordBox()));
    EXPECT_EQ(panel->passwordBox()->maxLength(), 10);
    EXPECT_EQ(panel->newPasswordBox()->maxLength(), 10);
    EXPECT_EQ(panel->modeLink()->text(), u"修改");
    EXPECT_EQ(panel->modeLink()->color(), grey);
    EXPECT_EQ(panel->backupButton()->text(), u"备份短语");
    EXPECT_EQ(panel->restoreButton()->text(), u"恢复短语");
    EXPECT_EQ(panel->backupTip()->text(), u"备份短语\r\n描述:本地的短语数据备份到网络.");
    EXPECT_EQ(panel->restoreTip()->text(),
              u"还原短语\r\n描述:将网络中备份的短语恢复到本地\r\n*还原后会替换掉本地数据。");
    // In normal mode the new-password box, the reply box and the busy mark are all hidden; only
    // the close button is shown.
    EXPECT_FALSE(panel->newPasswordBox()->isVisible());
    EXPECT_FALSE(panel->replyBox()->isVisible());
    EXPECT_FALSE(panel->busyMark()->isVisible());
    EXPECT_TRUE(panel->closeButton()->isVisible());

    click(panel->closeButton());
    // Closing the panel also hides the overlay it opened over.
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(form->overlay()->isVisible());
}

TEST_F(BackupPanelTest, PasswordBoxesShowThePromptsOfBothModes)
{
    openPanel();
    QLineEdit *box = panel->passwordBox();
    QLineEdit *newBox = panel->newPasswordBox();

    // Normal mode: the prompt goes on entering, the typing is masked with "*" in black,
    // and an empty box shows the prompt again on leaving.
    typeInto(box, u"ab1"_s);
    EXPECT_EQ(box->text(), u"ab1");
    EXPECT_EQ(box->displayText(), u"***");
    EXPECT_EQ(textColour(box), QColor(Qt::black));
    // Clearing the box and then moving focus away brings the prompt back, unmasked and grey.
    box->clear();
    panel->setFocus();
    EXPECT_EQ(box->text(), u"输入操作密码");
    EXPECT_FALSE(masked(box));
    EXPECT_EQ(textColour(box), grey);

    // "修改": change mode, the new-password box where the backup button was.
    QTest::mouseClick(box, Qt::LeftButton);
    click(panel->modeLink());
    EXPECT_TRUE(panel->changeMode());
    EXPECT_EQ(panel->modeLink()->text(), u"取消");
    EXPECT_EQ(box->text(), u"输入旧操作密码");
    EXPECT_FALSE(masked(box));
    EXPECT_EQ(textColour(box), grey);
    EXPECT_FALSE(panel->backupButton()->isVisible());
    EXPECT_EQ(panel->restoreButton()->text(), u"修改密码");
    ASSERT_TRUE(newBox->isVisible());
    // The new-password box takes the hidden backup button's position, whose geometry is still
    // kept.
    EXPECT_EQ(newBox->geometry().topLeft(), panel->backupButton()->geometry().topLeft());
    EXPECT_EQ(newBox->text(), u"输入新操作密码");
    EXPECT_EQ(textColour(newBox), grey);

    // Left empty in change mode, the old-password box asks for the old password.
    QTest::mouseClick(box, Qt::LeftButton);
    // Entering an empty box in change mode clears the prompt and turns masking on before anything
    // is typed.
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_TRUE(masked(box));
    panel->setFocus();
    EXPECT_EQ(box->text(), u"输入旧操作密码");
    typeInto(newBox, u"n1"_s);
    EXPECT_EQ(newBox->displayText(), u"**");
    newBox->clear();
    panel->setFocus();
    EXPECT_EQ(newBox->text(), u"输入新操作密码");
    EXPECT_EQ(textColour(newBox), grey);

    // "取消": back to normal mode; what was typed gives way to the prompt.
    typeInto(box, u"old"_s);
    // The typed old password is dropped and replaced by the normal-mode prompt.
    click(panel->modeLink());
    EXPECT_FALSE(panel->changeMode());
    EXPECT_EQ(panel->modeLink()->text(), u"修改");
    EXPECT_EQ(box->text(), u"输入操作密码");
    EXPECT_FALSE(masked(box));
    EXPECT_EQ(textColour(box), grey);
    EXPECT_TRUE(panel->backupButton()->isVisible());
    EXPECT_EQ(panel->restoreButton()->text(), u"恢复短语");
    EXPECT_FALSE(newBox->isVisible());
    // After cancelling, entering and leaving the empty box restores the normal-mode prompt, not
    // the change-mode one.
    QTest::mouseClick(box, Qt::LeftButton);
    panel->setFocus();
    EXPECT_EQ(box->text(), u"输入操作密码");
}

// The prompt text sitting in the box is not taken for a password, so neither button sends a
// request.
TEST_F(BackupPanelTest, NoPasswordSendsNothing)
{
    openPanel();
    for (QWidget *button :
         {static_cast<QWidget *>(panel->backupButton()), static_cast<QWidget *>(panel->restoreButton())}) {
        panel->statusLine()->clear();
        click(button);
        EXPECT_EQ(status(), u"请先输入备份密码");
        EXPECT_EQ(panel->pending(), 0);
        EXPECT_FALSE(panel->busy());
    }
    click(panel->modeLink());
    typeInto(panel->passwordBox(), u"old"_s);
    // In change mode an old password with an empty new-password box is refused on the client side.
    click(panel->restoreButton());
    EXPECT_EQ(status(), u"新密码不能为空哦！");
    EXPECT_EQ(panel->pending(), 0);
    // The server is stopped so its log is complete before the check that no request for
    // "/2/List.asp" ever arrived.
    server.stop();
    EXPECT_EQ(serverLog().find("/2/List.asp"), std::string::npos);
}

TEST_F(BackupPanelTest, BackupThenRestoreBringsTheFileBackByteForByte)
{
    openPanel();
    const QByteArray original = fileBytes(accountFile());

    // A password holding "&" and "=". Restoring with the same password, and the later test where
    // the part "a" alone is refused, show it reached the server whole.
    enterPassword(u"a&b=1"_s);
    click(panel->backupButton());
    // Waiting: the seller can neither start another request nor close the panel.
    EXPECT_TRUE(panel->busy());
    EXPECT_TRUE(panel->busyMark()->isVisible());
    EXPECT_FALSE(panel->backupButton()->isEnabled());
    EXPECT_FALSE(panel->restoreButton()->isEnabled());
    EXPECT_FALSE(panel->closeButton()->isVisible());
    EXPECT_EQ(status(), u"备份中,稍等片刻.(上传本地数据)");
    waitForReplies();
    // The status line shows the server's reply text as it came.
    EXPECT_EQ(status(), text(reply::kCreated));
    EXPECT_FALSE(panel->busy());
    EXPECT_FALSE(panel->busyMark()->isVisible());
    EXPECT_TRUE(panel->backupButton()->isEnabled());
    EXPECT_TRUE(panel->restoreButton()->isEnabled());
    EXPECT_TRUE(panel->closeButton()->isVisible());

    // The seller loses a category, then restores.
    QList<Category> left = kTwoCategories;
    // Removes the category at index 0, 售后, from both the file and the list `left`, leaving only
    // 问候.
    ASSERT_TRUE(removeCategory(accountFile(), left, 0));
    const QByteArray changed = fileBytes(accountFile());
    // The form is reloaded so its lists match the changed file before the restore.
    form->LoadUserMsgList();
    ASSERT_EQ(categoryNames(), QStringList{u"问候"_s});

    restore(u"a&b=1"_s);
    EXPECT_EQ(status(), u"短语恢复完成");
    // The restored file matches the original byte for byte. The file as it stood just before the
    // restore is kept at the previous-file path.
    EXPECT_EQ(fileBytes(accountFile()), original);
    EXPECT_EQ(fileBytes(previousFilePath(accountFile())), changed);
    EXPECT_EQ(categoryNames(), (QStringList{u"售后"_s, u"问候"_s}));
    // After the restore the first category, 1001, is selected and its phrases are shown.
    EXPECT_EQ(form->ClassName, u"1001");
    EXPECT_EQ(phrases().phrases(), kAfterSalesPhrases);
    EXPECT_TRUE(panel->restoreButton()->isEnabled());
    EXPECT_TRUE(panel->closeButton()->isVisible());

    // The account arrived as its code-page bytes (the log shows them as text).
    server.stop();
    EXPECT_NE(serverLog().find("account=\"文具小铺=kf2\""), std::string::npos) << serverLog();
}

// Replies that carry no phrase data leave the file untouched, make no previous copy and keep the
// lists.
TEST_F(BackupPanelTest, ReplyWithoutClassLeavesFileAndLists)
{
    openPanel();
    const QByteArray original = fileBytes(accountFile());

    // No backup yet, then a password cut at its "&".
    restore(u"a&b=1"_s);
    EXPECT_EQ(status(), text(reply::kNoBackup));
    backup(u"a&b=1"_s);
    ASSERT_EQ(status(), text(reply::kCreated));
    // Only "a", the part before "&", is sent here. The server refuses it, so the full password
    // stored by the backup was not cut on the way.
    restore(u"a"_s);
    EXPECT_EQ(status(), text(reply::kWrongPassword));

    EXPECT_EQ(fileBytes(accountFile()), original);
    EXPECT_FALSE(QFileInfo::exists(previousFilePath(accountFile())));
    EXPECT_EQ(categoryNames(), (QStringList{u"售后"_s, u"问候"_s}));
    EXPECT_EQ(phrases().phrases(), kAfterSalesPhrases);
}

TEST_F(BackupPanelTest, FailedWriteKeepsTheOldPhrases)
{
    openPanel();
    backup(u"pw"_s);
    // The file now holds only the second category, so a successful restore would change it.
    ASSERT_TRUE(SaveList(accountFile(), QList<Category>{kTwoCategories.at(1)}));
    form->LoadUserMsgList();
    const QByteArray before = fileBytes(accountFile());

    // The copy of the old file goes through; the phrase file itself cannot be written.
    kavro::files::failNextReplace(kavro::files::ReplaceFailure::Fail, 1);
    restore(u"pw"_s);
    EXPECT_EQ(status(), u"恢复失败:短语文件写入失败,原有短语没有改变。");
    // Both the file and the shown categories stay as they were before the restore.
    EXPECT_EQ(fileBytes(accountFile()), before);
    EXPECT_EQ(categoryNames(), QStringList{u"问候"_s});
    EXPECT_TRUE(panel->restoreButton()->isEnabled());
}

// Unlike backup and restore, the password change shows no busy mark. Its buttons stay enabled and
// the close button stays shown while the request waits.
TEST_F(BackupPanelTest, PasswordChangeWithoutAnimation)
{
    openPanel();
    backup(u"old&1"_s);

    click(panel->modeLink());
    typeInto(panel->passwordBox(), u"old&1"_s);
    typeInto(panel->newPasswordBox(), u"new=2"_s);
    click(panel->restoreButton());
    EXPECT_EQ(status(), u"新密码提交中");
    EXPECT_FALSE(panel->busyMark()->isVisible());
    EXPECT_TRUE(panel->restoreButton()->isEnabled());
    EXPECT_TRUE(panel->closeButton()->isVisible());
    waitForReplies();
    EXPECT_EQ(status(), text(reply::kPasswordChanged));

    // Back in normal mode, the old password is now refused and the new one opens the same backup.
    click(panel->modeLink());
    restore(u"old&1"_s);
    EXPECT_EQ(status(), text(reply::kWrongPassword));
    restore(u"new=2"_s);
    EXPECT_EQ(status(), u"短语恢复完成");
}

TEST_F(BackupPanelTest, DiagnosticBoxShowsEveryReplyUntilUnloaded)
{
    openPanel();
    const QByteArray file = fileBytes(accountFile());
    const int height = panel->height();

    // Nine letters leave the reply box hidden. Only the tenth, reaching the box's 10-character
    // limit, makes it appear.
    typeInto(panel->passwordBox(), u"quorbelst"_s);
    EXPECT_FALSE(panel->replyBox()->isVisible());
    type(panel->passwordBox(), u"y"_s);
    ASSERT_TRUE(panel->replyBox()->isVisible());
    // The panel grows to make room for the reply box.
    EXPECT_GT(panel->height(), height);
    EXPECT_TRUE(panel->replyBox()->toPlainText().isEmpty());

    panel->setFocus();
    // The box still holds the ten typed letters, so they serve as the password for this backup and
    // for the following restore.
    click(panel->backupButton());
    waitForReplies();
    EXPECT_EQ(panel->replyBox()->toPlainText(), text(reply::kCreated));

    // The restore reply as it came, line breaks and blanks still as words.
    click(panel->restoreButton());
    waitForReplies();
    // The restore reply shown is the uploaded text form of the file, not the decoded phrases.
    EXPECT_EQ(panel->replyBox()->toPlainText(), uploadText(file));
    EXPECT_EQ(status(), u"短语恢复完成");

    click(panel->modeLink());
    typeInto(panel->passwordBox(), u"wrong"_s);
    typeInto(panel->newPasswordBox(), u"x"_s);
    click(panel->restoreButton());
    waitForReplies();
    // A refused password change replaces the previous reply in the box.
    EXPECT_EQ(panel->replyBox()->toPlainText(), text(reply::kWrongPassword));

    // Closed and opened again, or another password typed: it stays.
    click(panel->closeButton());
    click(form->syncButton());
    EXPECT_TRUE(panel->replyBox()->isVisible());
}

TEST_F(BackupPanelTest, AnotherAccountWhileWaitingDropsTheReply)
{
    openPanel();
    backup(u"pw"_s);
    ASSERT_TRUE(SaveList(accountFile(), QList<Category>{kTwoCategories.at(1)}));
    const QByteArray before = fileBytes(accountFile());

    enterPassword(u"pw"_s);
    click(panel->restoreButton());
    ASSERT_TRUE(panel->busy());
    // The host hands the panel another account before the reply is in.
    form->Start(programFolder(), kAccountFolder);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(form->overlay()->isVisible());
    EXPECT_FALSE(panel->busy());
    EXPECT_TRUE(panel->restoreButton()->isEnabled());
    // isHidden is checked because the panel itself is hidden, which would make isVisible false
    // regardless of the button.
    EXPECT_FALSE(panel->closeButton()->isHidden());
    EXPECT_EQ(panel->pending(), 0);

    // The reply comes (the server logs a request once it has answered it) and changes nothing.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            const std::string log = serverLog();
            // The log line of the read request marks the point at which the server has answered
            // the restore.
            return log.find("mod=Read") != std::string::npos;
        },
        30000));
    // A short further wait lets the late reply reach the panel and be dropped before the checks
    // run.
    QTest::qWait(100);
    EXPECT_EQ(fileBytes(accountFile()), before);
    EXPECT_FALSE(QFileInfo::exists(previousFilePath(accountFile())));
    // Neither the first account's file nor the new account's file gets a previous copy, and the
    // new account shows no categories.
    EXPECT_FALSE(QFileInfo::exists(previousFilePath(msgFile())));
    EXPECT_TRUE(categories().categories().isEmpty());
}

} // namespace
