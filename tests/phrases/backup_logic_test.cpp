// Phrase backup and restore without windows: the request bodies, the upload form of the
// phrase file and back, the judgement of restore replies, the replacement of the phrase
// file (its previous content kept, a failed write leaving it as it was) and the three
// request sequences with their status texts, against a post the test answers.
#include "phrase_file_fixture.h"
#include "support/http/raw_reply_server.h"
#include "support/http/run_task.h"
#include "support/print/shown.h"

#include "files/file_bytes.h"
#include "phrases/backup_flow.h"
#include "phrases/backup_logic.h"
#include "phrases/phrase_library.h"
#include "web/body_decode.h"
#include "web/http.h"
#include "web/reply_caps.h"

#include <QCoro/QCoroTimer>
#include <QTcpServer>

#include <chrono>

using namespace kavro::phrases;
using namespace Qt::StringLiterals;
using kavro::test::runTask;
using kavro::testsupport::shown;

namespace {

// ---------------------------------------------------------------- request bodies

struct BodyCase {
    // Case name printed by PrintTo in the parameter list and on failure.
    const char *what;
    const char16_t *user;
    const char16_t *password;
    const char16_t *newPassword;
    const char *restore;        // expected restore body
    const char *changePassword; // expected change-password body
};

// Lets gtest name each case by its what text instead of dumping the raw pointers.
void PrintTo(const BodyCase &c, std::ostream *os)
{
    *os << c.what;
}

class BodyTest : public testing::TestWithParam<BodyCase> {};

// Restore and change-password bodies share the User and Mima fields; change password adds its Mod
// value and a NewPass field.
TEST_P(BodyTest, EncodesAccountAndPasswords)
{
    const BodyCase &c = GetParam();
    const QString user = QString::fromUtf16(c.user);
    const QString password = QString::fromUtf16(c.password);
    // The expected bodies are pure ASCII, so a Latin-1 view compares them exactly; a blank turns
    // into "+", while "+", "%", "&" and "=" in a password become percent escapes.
    EXPECT_EQ(restoreBody(user, password), QLatin1StringView(c.restore));
    EXPECT_EQ(changePasswordBody(user, password, QString::fromUtf16(c.newPassword)),
              QLatin1StringView(c.changePassword));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Bodies, BodyTest, testing::Values(
    BodyCase{"ascii", u"shop1", u"abc123", u"xyz",
             "User=shop1&Mima=abc123&Mod=Read",
             "User=shop1&Mima=abc123&Mod=Changepassword&NewPass=xyz"},
    // Each two-byte character as its two code-page bytes; letters, digits and the "=" of
    // the folder name unchanged.
    BodyCase{"chinese account", u"文具小铺=kf2", u"pw", u"pw2",
             "User=%CE%C4%BE%DF%D0%A1%C6%CC=kf2&Mima=pw&Mod=Read",
             "User=%CE%C4%BE%DF%D0%A1%C6%CC=kf2&Mima=pw&Mod=Changepassword&NewPass=pw2"},
    // Passwords are form values: "&" and "=" cannot end them or start a field.
    BodyCase{"ampersand and equals", u"s", u"a&b=c", u"&Mod=Read",
             "User=s&Mima=a%26b%3Dc&Mod=Read",
             "User=s&Mima=a%26b%3Dc&Mod=Changepassword&NewPass=%26Mod%3DRead"},
    BodyCase{"blank plus percent", u"s", u"a b+c%", u"1 2",
             "User=s&Mima=a+b%2Bc%25&Mod=Read",
             "User=s&Mima=a+b%2Bc%25&Mod=Changepassword&NewPass=1+2"},
    BodyCase{"chinese password", u"s", u"密码", u"新",
             "User=s&Mima=%C3%DC%C2%EB&Mod=Read",
             "User=s&Mima=%C3%DC%C2%EB&Mod=Changepassword&NewPass=%D0%C2"}));
// clang-format on

// ---------------------------------------------------------------- the file on the way

class UploadTest : public PhraseFileTest {
protected:
    // Two categories, phrases with line breaks, blanks, quotes and brackets.
    void writeTwoCategories() const
    {
        // Category numbers 1001 and 2002 are the keys the phrase lists are then saved under.
        ASSERT_TRUE(
            SaveList(msgFile(), QList<Category>{{u"售后"_s, u"退换 货"_s, 1001}, {u"问候"_s, {}, 2002}}));
        // Phrase text holding CRLF, blanks, quotes, angle brackets, "&" and "%": characters the
        // upload form must carry unharmed.
        ASSERT_TRUE(SaveList(msgFile(), u"1001"_s,
                             QList<Phrase>{{u"亲，七天\r\n无理由 \"退换\" <哦>"_s, u"退换"_s, 0xFF},
                                           {u"&H0, 100%"_s, {}, 0}}));
        ASSERT_TRUE(SaveList(msgFile(), u"2002"_s, QList<Phrase>{{u"在的"_s, {}, 0}}));
    }
};

TEST_F(UploadTest, BackupBodyCarriesTheFileAsWordsAndComesBackByteForByte)
{
    writeTwoCategories();
    const QByteArray file = bytes();
    // The file opens with a blank and CRLF before the category section, which the prefix check
    // below depends on.
    ASSERT_TRUE(file.startsWith(" \r\n<Class>"));

    // The file text follows ListMsg= after the account, password and Write fields.
    const QString body = backupBody(u"shop1"_s, u"pw"_s, file);
    const QString prefix = u"User=shop1&Mima=pw&Mod=Write&ListMsg="_s;
    ASSERT_TRUE(body.startsWith(prefix));
    const QString d = body.mid(prefix.size());
    // In the uploaded text each CRLF appears as the word vbCrLf and each blank as Space.
    EXPECT_TRUE(d.startsWith(u"SpacevbCrLf<Class>vbCrLf<Name=\""_s)) << d.left(40).toStdString();
    // Nothing in it that a form would cut or decode.
    for (const QChar c : {u' ', u'\r', u'\n', u'&', u'%', u'+'})
        EXPECT_FALSE(d.contains(c)) << "holds " << QString(c).toStdString();
    // Blanks inside a tag are replaced too, not only those between lines.
    EXPECT_TRUE(d.contains(u"<ListboxSpacename=\""_s));

    // What a server that keeps the text gives back turns into the same bytes.
    const QString back = withLineBreaks(d);
    EXPECT_EQ(judgeRestoreReply(back), RestoreReply::PhraseFile);
    EXPECT_EQ(phraseFileFromReply(back), file);
}

TEST(BackupAddressTest, ListPageUnderTheMakerServer)
{
    // The list page is appended under the server address without doubling a trailing slash.
    EXPECT_EQ(backupServiceAddress(u"http://127.0.0.1:8080"_s), u"http://127.0.0.1:8080/2/List.asp");
    EXPECT_EQ(backupServiceAddress(u"https://service.example/"_s), u"https://service.example/2/List.asp");
}

TEST(PasswordBoxTest, PromptsAndEmptyHoldNoPassword)
{
    // The empty box and all three prompt texts count as no password.
    for (const QString &none : {QString(), kPasswordPrompt, kOldPasswordPrompt, kNewPasswordPrompt})
        EXPECT_FALSE(holdsPassword(none)) << none.toStdString();
    // Any other text counts, a lone blank included.
    for (const QString &some : {u"a"_s, u" "_s, u"输入操作"_s, u"quorbelsty"_s})
        EXPECT_TRUE(holdsPassword(some)) << some.toStdString();
}

// ---------------------------------------------------------------- restore replies

struct ReplyCase {
    const char *what;
    const char16_t *reply; // as it came, "vbCrLf" and "Space" still in
    // Expected judgement of the reply once its words are turned back into line breaks.
    RestoreReply kind;
};

void PrintTo(const ReplyCase &c, std::ostream *os)
{
    *os << c.what;
}

class JudgeReplyTest : public testing::TestWithParam<ReplyCase> {};

// A reply is a phrase file when a capitalised Class section closes and holds either nothing
// readable as a broken line or at least one readable category line; the tag present but cut,
// closed before it opens or with no readable line gives Damaged; text without the capitalised tag
// is a Message.
TEST_P(JudgeReplyTest, TellsPhraseFileFromMessage)
{
    EXPECT_EQ(judgeRestoreReply(withLineBreaks(QString::fromUtf16(GetParam().reply))), GetParam().kind)
        << shown(GetParam().reply);
}

// E("a") is "5839", E("1") is "0839".
// clang-format off
INSTANTIATE_TEST_SUITE_P(Replies, JudgeReplyTest, testing::Values(
    ReplyCase{"wrong password", u"操作密码错误", RestoreReply::Message},
    ReplyCase{"time-out", u"错误:60秒超时", RestoreReply::Message},
    ReplyCase{"server busy", u"服务器太忙,请稍等1分钟后重试。", RestoreReply::Message},
    ReplyCase{"empty", u"", RestoreReply::Message},
    ReplyCase{"class in lower case", u"<class>vbCrLf</class>", RestoreReply::Message},
    ReplyCase{"one category", u"SpacevbCrLf<Class>vbCrLf<Name=\"5839\",Tag=\"\",MsgMd5=\"0839\",>vbCrLf</Class>",
              RestoreReply::PhraseFile},
    ReplyCase{"empty section", u"SpacevbCrLf<Class>vbCrLf</Class>", RestoreReply::PhraseFile},
    ReplyCase{"section of one blank line", u"<Class>vbCrLfSpacevbCrLf</Class>", RestoreReply::PhraseFile},
    ReplyCase{"a bad line beside a good one",
              u"<Class>vbCrLf<Name=\"5839\",Tag=\"\",MsgMd5=\"zz\",>vbCrLf"
              u"<Name=\"5839\",Tag=\"\",MsgMd5=\"0839\",>vbCrLf</Class>",
              RestoreReply::PhraseFile},
    // Cut off on the way: the section never closes.
    ReplyCase{"cut off", u"SpacevbCrLf<Class>vbCrLf<Name=\"5839\",Tag=\"\",MsgMd5=\"08", RestoreReply::Damaged},
    ReplyCase{"closing tag before", u"</Class><Class>vbCrLf<Name=\"5839\",Tag=\"\",MsgMd5=\"0839\",>vbCrLf",
              RestoreReply::Damaged},
    ReplyCase{"no line reads", u"<Class>vbCrLfhello worldvbCrLf</Class>", RestoreReply::Damaged},
    ReplyCase{"an error page naming the tag", u"<html>unexpected <Class></html>", RestoreReply::Damaged}));
// clang-format on

// ---------------------------------------------------------------- replacing the file

class ApplyRestoreTest : public PhraseFileTest {
protected:
    // The injected replace failure is cleared after every test so it cannot reach the next one.
    void TearDown() override { kavro::files::clearReplaceFailure(); }

    // Raw file bytes are put into the wire form (CRLF as vbCrLf, blank as Space) and back through
    // withLineBreaks, the same round trip a server reply goes through; progress texts are
    // collected in seen.
    RestoreResult apply(const QByteArray &backup)
    {
        return applyRestoreReply(
            withLineBreaks(
                QString::fromLatin1(backup).replace(u"\r\n"_s, u"vbCrLf"_s).replace(u' ', u"Space"_s)),
            msgFile(), [this](const QString &text) { seen << text; });
    }
    // Where the previous content of the phrase file is kept.
    QString bak() const { return previousFilePath(msgFile()); }

    static QByteArray twoCategories()
    {
        // Every field is written through E, as the phrase file stores it.
        return " \r\n<Class>\r\n<Name=\"" + E("售后") + "\",Tag=\"" + E("退换") + "\",MsgMd5=\"" + E("1001") +
               "\",>\r\n<Name=\"" + E("问候") + "\",Tag=\"\",MsgMd5=\"" + E("2002") + "\",>\r\n</Class>\r\n" +
               "<Listbox name=\"" + E("1001") + "\">\r\n<Msg=\"" + E("亲 在的") + "\",Tag=\"\",TagColor=\"" +
               E("0") + "\",>\r\n</Listbox>";
    }
    // The file in place before a restore; it reads back as one category named 旧 with number 7.
    const QByteArray old =
        " \r\n<Class>\r\n<Name=\"" + E("旧") + "\",Tag=\"\",MsgMd5=\"" + E("7") + "\",>\r\n</Class>";
    QStringList seen;
};

TEST_F(ApplyRestoreTest, ReplacesTheFileKeepsTheOldOneAndReadsTheCategories)
{
    put(old);
    // The restore reads the old file, keeps it at the previous-file path, writes the new one and
    // reads its categories.
    const RestoreResult r = apply(twoCategories());
    EXPECT_EQ(r.outcome, RestoreOutcome::Restored);
    EXPECT_EQ(r.statusText, u"短语恢复完成");
    // Two progress texts go out before the final status, which comes back in the result.
    EXPECT_EQ(seen, (QStringList{u"获取成功,正在保存."_s, u"保存完成,重新载入短语"_s}));
    EXPECT_EQ(bytes(), twoCategories());
    EXPECT_EQ(bytes(bak()), old);
    EXPECT_EQ(r.categories, (QList<Category>{{u"售后"_s, u"退换"_s, 1001}, {u"问候"_s, {}, 2002}}));
}

TEST_F(ApplyRestoreTest, NoPreviousFileNoCopy)
{
    // Without an earlier file no previous copy is made, and the restore still succeeds.
    const RestoreResult r = apply(twoCategories());
    EXPECT_EQ(r.outcome, RestoreOutcome::Restored);
    EXPECT_EQ(bytes(), twoCategories());
    EXPECT_FALSE(QFileInfo::exists(bak()));
}

TEST_F(ApplyRestoreTest, SectionWithoutCategoryReplacesTheFileAndSaysSo)
{
    put(old);
    // A section without categories still replaces the file and keeps the old one, but reports
    // NoCategory with its own status text.
    const RestoreResult r = apply(" \r\n<Class>\r\n</Class>");
    EXPECT_EQ(r.outcome, RestoreOutcome::NoCategory);
    EXPECT_EQ(r.statusText, u"服务器中没有备份短语");
    EXPECT_TRUE(r.categories.isEmpty());
    EXPECT_EQ(bytes(), " \r\n<Class>\r\n</Class>");
    EXPECT_EQ(bytes(bak()), old);
}

TEST_F(ApplyRestoreTest, BadCategoryLineIsSkippedAndTheNextOneRead)
{
    // The first category's number field reads from E("x") and is dropped, while the second line
    // still counts, so the outcome stays Restored with one category.
    const QByteArray backup = " \r\n<Class>\r\n<Name=\"" + E("a") + "\",Tag=\"\",MsgMd5=\"" + E("x") +
                              "\",>\r\n<Name=\"" + E("b") + "\",Tag=\"\",MsgMd5=\"" + E("2") +
                              "\",>\r\n</Class>";
    const RestoreResult r = apply(backup);
    EXPECT_EQ(r.outcome, RestoreOutcome::Restored);
    EXPECT_EQ(r.categories, (QList<Category>{{u"b"_s, {}, 2}}));
}

TEST_F(ApplyRestoreTest, MessageOrDamagedReplyLeavesEverything)
{
    put(old);
    struct {
        QString reply;
        RestoreOutcome outcome;
        QString status;
    } const cases[] = {
        {u"操作密码错误"_s, RestoreOutcome::Message, u"操作密码错误"_s},
        {u"错误:60秒超时"_s, RestoreOutcome::Message, u"错误:60秒超时"_s},
        {u" \r\n<Class>\r\n<Name=\"58"_s, RestoreOutcome::Damaged, kRestoreDamagedText},
    };
    for (const auto &c : cases) {
        seen.clear();
        // Called directly because these replies are not file bytes to be put into wire form.
        const RestoreResult r =
            applyRestoreReply(c.reply, msgFile(), [this](const QString &t) { seen << t; });
        EXPECT_EQ(r.outcome, c.outcome) << c.reply.toStdString();
        EXPECT_EQ(r.statusText, c.status);
        // Message and damaged replies send no progress texts, write nothing and leave no previous
        // copy.
        EXPECT_TRUE(seen.isEmpty());
        EXPECT_EQ(bytes(), old);
        EXPECT_FALSE(QFileInfo::exists(bak()));
    }
}

TEST_F(ApplyRestoreTest, FailedWriteLeavesTheOldFile)
{
    using kavro::files::ReplaceFailure;
    // The copy of the old file fails, or the new file itself (as a full disk, as a crash).
    struct {
        const char *what;
        ReplaceFailure how;
        // Skip 0 makes the first replace fail, the copy of the old file; skip 1 lets the copy
        // through and fails the write of the new file, either outright or by stopping before the
        // rename.
        int skip;
    } const cases[] = {
        {"copy", ReplaceFailure::Fail, 0},
        {"file", ReplaceFailure::Fail, 1},
        {"file, crash before rename", ReplaceFailure::StopBeforeRename, 1},
    };
    for (const auto &c : cases) {
        put(old);
        seen.clear();
        kavro::files::failNextReplace(c.how, c.skip);
        const RestoreResult r = apply(twoCategories());
        EXPECT_EQ(r.outcome, RestoreOutcome::WriteFailed) << c.what;
        EXPECT_EQ(r.statusText, u"恢复失败:短语文件写入失败,原有短语没有改变。") << c.what;
        EXPECT_TRUE(r.categories.isEmpty()) << c.what;
        // The file keeps its bytes and still loads as the old category, and the result carries no
        // categories.
        EXPECT_EQ(bytes(), old) << c.what;
        EXPECT_EQ(LoadUserMsgList(msgFile()), (QList<Category>{{u"旧"_s, {}, 7}})) << c.what;
    }
}

// ---------------------------------------------------------------- the sequences

// Records what the panel would show, in order.
class Recorder : public BackupSink {
public:
    // Each sink call becomes one event string, so a whole sequence is compared at once.
    void statusShown(const QString &text) override { events << u"status " + text; }
    void busyChanged(bool busy) override { events << (busy ? u"busy"_s : u"idle"_s); }
    void replyReceived(const QString &reply) override { events << u"reply " + reply; }
    void phrasesReplaced(const QList<Category> &categories) override
    {
        QStringList names;
        for (const Category &c : categories)
            names << c.name;
        events << u"lists [" + names.join(u',') + u']';
    }
    QStringList events;
};

// A service answered by the test: each post waits a few milliseconds (as the network
// does) and gives the next reply.
class FlowTest : public PhraseFileTest {
protected:
    // Records each address and body with the cap it was given, takes the next queued reply or an
    // empty one, and sleeps 5 ms so a request is really pending while the test looks.
    FormPost post()
    {
        return [this](QString address, QString body, qint64 cap) -> QCoro::Task<QString> {
            posts << address + u' ' + body;
            caps << cap;
            const QString reply = replies.isEmpty() ? QString() : replies.takeFirst();
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
            co_return reply;
        };
    }
    // The account is a non-ASCII user name, whose encoded User field is the user member below.
    std::unique_ptr<BackupFlow> makeFlow()
    {
        auto flow = std::make_unique<BackupFlow>(sink, post());
        flow->setAccount(u"http://backup.test/2/List.asp"_s, u"文具小铺"_s, msgFile());
        return flow;
    }

    Recorder sink;
    QStringList replies;
    QList<qint64> caps; // the cap each post was given
    QStringList posts;
    // The encoded account field each expected body starts with.
    const QString user = u"User=%CE%C4%BE%DF%D0%A1%C6%CC"_s;
};

TEST_F(FlowTest, NoPasswordNoRequest)
{
    const auto flow = makeFlow();
    // Backup and restore with an empty box or the prompt each show the same status: four events in
    // all, no busy or idle, no post.
    for (const QString &box : {QString(), kPasswordPrompt}) {
        runTask(flow->backup(box));
        runTask(flow->restore(box));
    }
    EXPECT_EQ(sink.events, QStringList(4, u"status 请先输入备份密码"_s));
    EXPECT_TRUE(posts.isEmpty());
}

TEST_F(FlowTest, BackupSendsTheFileAndShowsTheReply)
{
    put(" \r\n<Class>\r\n</Class>");
    replies << u"短语备份成功"_s;
    const auto flow = makeFlow();
    // The task starts at once and stops at the post's sleep, so the upload status is already shown
    // and one request is pending.
    auto task = flow->backup(u"p&w"_s);
    // Waiting: the panel shows the upload.
    EXPECT_EQ(flow->pending(), 1);
    EXPECT_EQ(sink.events.last(), u"status 备份中,稍等片刻.(上传本地数据)");
    runTask(std::move(task));
    EXPECT_EQ(flow->pending(), 0);
    // Busy, two progress statuses, the reply shown as status and handed on, then idle.
    EXPECT_EQ(sink.events, (QStringList{u"busy"_s, u"status 备份中,稍等片刻.(读取本地数据)"_s,
                                        u"status 备份中,稍等片刻.(上传本地数据)"_s, u"status 短语备份成功"_s,
                                        u"reply 短语备份成功"_s, u"idle"_s}));
    // The password goes out as p%26w and the file in its wire form.
    EXPECT_EQ(posts, QStringList{u"http://backup.test/2/List.asp "_s + user +
                                 u"&Mima=p%26w&Mod=Write&ListMsg=SpacevbCrLf<Class>vbCrLf</Class>"_s});
}

TEST_F(FlowTest, BackupOfAFileThatCannotBeReadSendsNothing)
{
    // A folder where the file should be: nothing reads from it.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"Msg.xml"_s));
    const auto flow = makeFlow();
    runTask(flow->backup(u"pw"_s));
    EXPECT_TRUE(posts.isEmpty());
    EXPECT_EQ(sink.events, (QStringList{u"busy"_s, u"status 备份中,稍等片刻.(读取本地数据)"_s,
                                        u"status "_s + kBackupReadFailedText, u"idle"_s}));
}

TEST_F(FlowTest, RestoreReplacesTheListsWithTheBackup)
{
    put(" ");
    const QString backup =
        u"SpacevbCrLf<Class>vbCrLf<Name=\"5839\",Tag=\"\",MsgMd5=\"0839\",>vbCrLf</Class>"_s;
    // The category name field is E("a"), so the lists event names a.
    replies << backup;
    const auto flow = makeFlow();
    runTask(flow->restore(u"pw"_s));
    // The reply is handed on before it is applied, then the two progress texts, the new lists and
    // the final status.
    EXPECT_EQ(sink.events, (QStringList{u"busy"_s, u"status 恢复中,稍等片刻."_s, u"reply "_s + backup,
                                        u"status 获取成功,正在保存."_s, u"status 保存完成,重新载入短语"_s,
                                        u"lists [a]"_s, u"status 短语恢复完成"_s, u"idle"_s}));
    EXPECT_EQ(posts, QStringList{u"http://backup.test/2/List.asp "_s + user + u"&Mima=pw&Mod=Read"_s});
    // The written file has the words turned back into CRLF and blanks.
    EXPECT_EQ(bytes(), " \r\n<Class>\r\n<Name=\"5839\",Tag=\"\",MsgMd5=\"0839\",>\r\n</Class>");
}

TEST_F(FlowTest, RestoreReplyWithoutClassIsOnlyShown)
{
    put(" ");
    // The time-out and busy texts of the web module are treated like any message: shown, never
    // written.
    for (const QString &reply :
         {u"操作密码错误"_s, kavro::web::postTimeoutText(), kavro::web::serverBusyText()}) {
        sink.events.clear();
        replies << reply;
        // A new flow each round, so nothing from the previous reply is left over.
        const auto flow = makeFlow();
        runTask(flow->restore(u"pw"_s));
        EXPECT_EQ(sink.events, (QStringList{u"busy"_s, u"status 恢复中,稍等片刻."_s, u"reply "_s + reply,
                                            u"status "_s + reply, u"idle"_s}));
        EXPECT_EQ(bytes(), " ");
    }
}

TEST_F(FlowTest, ChangePasswordChecksBothBoxesAndStaysIdle)
{
    const auto flow = makeFlow();
    struct {
        QString password, newPassword, shown;
    } const refused[] = {
        {u"old"_s, {}, u"新密码不能为空哦！"_s},
        {u"old"_s, kNewPasswordPrompt, u"新密码不能为空哦！"_s},
        {kOldPasswordPrompt, u"new"_s, u"请先输入备份密码"_s},
        {{}, u"new"_s, u"请先输入备份密码"_s},
    };
    for (const auto &c : refused) {
        sink.events.clear();
        runTask(flow->changePassword(c.password, c.newPassword));
        EXPECT_EQ(sink.events, QStringList{u"status "_s + c.shown});
    }
    EXPECT_TRUE(posts.isEmpty());

    sink.events.clear();
    replies << u"操作密码修改成功"_s;
    // Both passwords are form encoded, and a password change shows its submitting status and the
    // reply without busy or idle events.
    runTask(flow->changePassword(u"o=1"_s, u"n&2"_s));
    EXPECT_EQ(sink.events, (QStringList{u"status 新密码提交中"_s, u"status 操作密码修改成功"_s,
                                        u"reply 操作密码修改成功"_s}));
    EXPECT_EQ(posts, QStringList{u"http://backup.test/2/List.asp "_s + user +
                                 u"&Mima=o%3D1&Mod=Changepassword&NewPass=n%262"_s});
}

TEST_F(FlowTest, EndedRequestChangesNothing)
{
    put(" ");
    // A reply that would otherwise restore, so only the ended request keeps it from being applied.
    const QString backup =
        u"SpacevbCrLf<Class>vbCrLf<Name=\"5839\",Tag=\"\",MsgMd5=\"0839\",>vbCrLf</Class>"_s;
    // A new account while the reply is on its way, or the panel gone.
    for (const bool destroyed : {false, true}) {
        sink.events.clear();
        replies << backup;
        // Held non-const so it can be reset while its task is still running.
        auto flow = makeFlow();
        auto task = flow->restore(u"pw"_s);
        if (destroyed)
            flow.reset();
        else
            flow->setAccount(u"http://backup.test/2/List.asp"_s, u"other"_s, path(u"Other.xml"_s));
        // The reply still arrives, but after the account change or the flow's end it is dropped:
        // only the first two events stay and the file is untouched.
        runTask(std::move(task));
        EXPECT_EQ(sink.events, (QStringList{u"busy"_s, u"status 恢复中,稍等片刻."_s})) << destroyed;
        EXPECT_EQ(bytes(), " ");
        // A flow that lives on has nothing pending once the dropped reply is in.
        if (flow) {
            EXPECT_EQ(flow->pending(), 0);
        }
    }
}

// --- the maker's service failing, through the real form POST ---

class BackupFaultTest : public FlowTest {
protected:
    void SetUp() override
    {
        // The post time-out shrinks to 150 ms so the silent-server case ends quickly; TearDown
        // puts the saved value back.
        saved = kavro::web::HttpTimeouts::postMs;
        kavro::web::HttpTimeouts::postMs = 150;
        ASSERT_TRUE(server.start());
    }
    void TearDown() override { kavro::web::HttpTimeouts::postMs = saved; }

    std::unique_ptr<BackupFlow> realFlow(const QString &address)
    {
        // The real form POST, so replies come from the raw server through the web layer and its
        // caps.
        auto flow = std::make_unique<BackupFlow>(sink, FormPost(kavro::web::PostForm));
        flow->setAccount(address, u"文具小铺"_s, msgFile());
        return flow;
    }
    // A 200 reply with a Content-Length matching the body.
    static QByteArray ok(const QByteArray &body, const QByteArray &type = "text/plain; charset=utf-8")
    {
        return "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(body.size())
            + "\r\n\r\n" + body;
    }
    // The address of a port nobody listens on.
    static QString refusedAddress()
    {
        // Port 0 lets the system pick a free port; the probe closes on return, so nothing listens
        // there afterwards.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return u"http://127.0.0.1:"_s + QString::number(probe.serverPort()) + u"/2/List.asp"_s;
    }

    kavro::test::RawReplyServer server;
    int saved = 0;
};

// A restore reply and the phrase file it writes; its text outside ASCII in the code page.
const QByteArray kRestoreReply = QByteArray("SpacevbCrLf<Class>vbCrLf<Name=\"") + QByteArray::fromHex("CADBBAF3")
    + "\",Tag=\"\",MsgMd5=\"0839\",>vbCrLf</Class>";
// The file a whole restore writes: words back to CRLF, the non-ASCII bytes as sent.
const QByteArray kRestoredFile = QByteArray(" \r\n<Class>\r\n<Name=\"") + QByteArray::fromHex("CADBBAF3")
    + "\",Tag=\"\",MsgMd5=\"0839\",>\r\n</Class>";

TEST_F(BackupFaultTest, ARestoreThatFailsLeavesThePhraseFileByteForByte)
{
    // Starts with a byte-order mark, so any rewrite of the file would show in the byte comparison.
    const QByteArray old = "\xEF\xBB\xBF old phrases \r\n<Class>\r\n</Class>";
    QByteArray garbage(3000, '\0');
    // Fixed filler bytes, the same on every run.
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919 + 13) % 251);
    // Cut to 200 bytes, well short of its announced length.
    const QByteArray cut = ok(kRestoreReply + QByteArray(4000, ' ')).left(200);
    // One byte over the restore cap, announced in the header.
    const qint64 overCap = kavro::web::caps::kRestoreReply + 1;
    const struct {
        const char *name;
        std::function<void(kavro::test::RawReplyServer &)> serve;
        bool refused;    // no server at all
        QString status;  // the last status line
        QByteArray file; // Msg.xml afterwards
    } cases[] = {
        {"no answer within the time-out", [](auto &s) { s.setSilent(); }, false, kavro::web::postTimeoutText(), old},
        {"connection refused", {}, true, QString(), old},
        {"closed before a reply", [](auto &s) { s.setBytes({}); }, false, QString(), old},
        {"cut in the body", [cut](auto &s) { s.setBytes(cut); }, false, QString(), old},
        {"error 500",
         [](auto &s) { s.setBytes("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 11\r\n\r\n<b>oops</b>"); },
         false, u"<b>oops</b>"_s, old},
        {"garbage", [garbage](auto &s) { s.setBytes(ok(garbage)); }, false, kavro::web::DecodeBody(garbage), old},
        {"larger than the server ever stores, announced",
         [overCap](auto &s) {
             // The header alone announces more than the cap, and 64 KiB of the body are streamed.
             s.setStream("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(overCap) + "\r\n\r\n" + kRestoreReply,
                         64 * 1024);
         },
         false, QString(), old},
        {"a whole backup", [](auto &s) { s.setBytes(ok(kRestoreReply, "text/plain; charset=GBK")); }, false,
         kRestoreDoneText, kRestoredFile},
        {"a whole backup labelled UTF-8", [](auto &s) { s.setBytes(ok(kRestoreReply)); }, false, kRestoreDoneText,
         kRestoredFile},
        // Far over what a backup or password reply may be, well within a restore's.
        {"a large backup", [](auto &s) { s.setBytes(ok(kRestoreReply + QByteArray(1 << 20, ' '))); }, false,
         kRestoreDoneText, kRestoredFile + QByteArray(1 << 20, ' ')},
    };
    // Each case starts from the old file and no previous copy, so a partial write would show.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        put(old);
        QFile::remove(previousFilePath(msgFile()));
        sink.events.clear();
        // The refused case has no server behaviour to set.
        if (c.serve)
            c.serve(server);
        const auto flow = realFlow(c.refused ? refusedAddress() : server.url(u"/2/List.asp"_s));
        runTask(flow->restore(u"pw"_s));
        ASSERT_FALSE(sink.events.isEmpty());
        // Every case ends idle, with the line before it the expected status; refused, closed, cut
        // and over-cap replies show an empty one.
        EXPECT_EQ(sink.events.last(), u"idle"_s);
        EXPECT_EQ(sink.events.at(sink.events.size() - 2), u"status "_s + c.status);
        // Both labels give the same file, so the restored bytes do not follow the reply's charset
        // label.
        EXPECT_EQ(bytes(), c.file);
    }
}

TEST_F(BackupFaultTest, BackupAndPasswordRepliesOverTheirCapAreRefused)
{
    const QByteArray file = " \r\n<Class>\r\n</Class>";
    const struct {
        const char *name;
        QByteArray head;
        qint64 streamed;
        QString status;
    } cases[] = {
        {"the service's short reply", ok(QByteArray("短语备份成功")), 0, u"短语备份成功"_s},
        {"a reply far over a status line", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n短语备份成功",
         kavro::web::caps::kBackupReply * 4, QString()},
        {"a reply cut in the body", ok(QByteArray("短语备份成功") + QByteArray(500, ' ')).left(90), 0, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        put(file);
        // A streamed case sends the header and then the given number of bytes.
        if (c.streamed > 0)
            server.setStream(c.head, c.streamed);
        else
            server.setBytes(c.head);
        // Backup and password change share the same reply caps, so each case runs both.
        for (const bool password : {false, true}) {
            sink.events.clear();
            const auto flow = realFlow(server.url(u"/2/List.asp"_s));
            runTask(password ? flow->changePassword(u"old"_s, u"new"_s) : flow->backup(u"pw"_s));
            // Over-cap and cut replies show an empty status; neither request ever writes the
            // phrase file.
            EXPECT_TRUE(sink.events.contains(u"status "_s + c.status)) << sink.events.join(u" | ").toStdString();
            EXPECT_EQ(bytes(), file);
        }
    }
}

} // namespace
