#pragma once
// Reading the shop's online chat records: the sign-in result, the service probe, the
// learning range, the contacts of one day and one conversation cut into question and
// answer pairs. No windows and no requests here; learning_run.h drives them.
#include "aid/robot_store.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace kavro::aid {

// Texts of the chat-record pages, exact.
inline constexpr char16_t kNickLinkStart[] = u"target=_top>";
inline constexpr char16_t kNickLinkEnd[] = u"</A>";
inline constexpr char16_t kSuccessAreaStart[] = u"id=\"successUrl";
inline constexpr char16_t kSuccessAreaEnd[] = u"网)，您好";
inline constexpr char16_t kSuccessNameStart[] = u"</form>";
inline constexpr char16_t kSuccessNameEnd[] = u"(淘宝";
inline constexpr char16_t kSignInNameField[] = u"TPL_username_1";
inline constexpr char16_t kContactBodyStart[] = u"<body leftmargin=\"0\"";
inline constexpr char16_t kContactBodyEnd[] = u"</body>";
inline constexpr char16_t kAccountBlock[] = u"<td style=\"cursor:hand\"";
inline constexpr char16_t kAccountNameStart[] = u"style4\">";
inline constexpr char16_t kAccountNameEnd[] = u"</span>";
inline constexpr char16_t kAccountTitleStart[] = u"class=\"style4\" title=\"";
inline constexpr char16_t kAccountTitleEnd[] = u"\">";
inline constexpr char16_t kContactIdStart[] = u"<tr style=\"cursor:pointer\" id=\"";
inline constexpr char16_t kContactIdEnd[] = u"\"  ";
inline constexpr char16_t kPartSeparator[] = u"</span>";
inline constexpr char16_t kDayFooter[] = u"▲日期：";
inline constexpr char16_t kUnshownEmoticon[] = u"［自定义表情未显示］";
inline constexpr char16_t kNameCell[] = u"<tdclass=\"name\">";
inline constexpr char16_t kSpeakerEnd[] = u"：（";
inline constexpr char16_t kTimeEnd[] = u"）";
inline constexpr char16_t kNoServiceText[] = u"您还没有开通“Ｅ客服”服务或者“Ｅ客服”服务已过期";
inline constexpr char16_t kPasswordRequiredText[] = u"输入您的查看密码";
inline constexpr char16_t kWrongPasswordText[] = u"您填写的密码不正确";

// The text with every character but ASCII letters, digits and CJK ideographs
// (U+4E00 … U+9FA5) removed.
QString KeepWordChars(const QString &text);

// One speaker turn of a conversation.
struct ChatMessage {
    QString speaker;
    QString text;
    friend bool operator==(const ChatMessage &, const ChatMessage &) = default;
};

// A chat-detail page cut into turns: the text before the last day footer, without blanks,
// "&nbsp;", unshown custom emoticons and tabs, split at the name cells; consecutive turns
// of one speaker merged, time stamps dropped. Starts with one empty turn.
QList<ChatMessage> ChatMessages(const QString &reply);

// The learned pairs of a conversation: each buyer turn (speaker not holding mainNick)
// followed by a turn with text. newId gives each row's id.
QList<RobotRow> PairChatMessages(const QList<ChatMessage> &messages, const QString &mainNick,
                                 const QString &day, const std::function<QString()> &newId);

// 1000 × seconds from 1970-01-01 00:00:00 to the local time now + extra (0 … 999).
QString LearnedRowId(const QDateTime &localNow, int extra);

// One conversation listed on a day's contact page.
struct DayContact {
    QString account; // the seller-side account that talked
    QString buyer;   // the buyer's id as listed ("cntaobao…")
    friend bool operator==(const DayContact &, const DayContact &) = default;
};
QList<DayContact> DayContacts(const QString &reply);

// What the landing page after a sign-in says about the account.
struct SignedInNick {
    bool subAccount = false;
    QString mainNick; // empty for a sub-account
};
// html as the browser serialises it; the nick link is found in both markup forms.
SignedInNick ReadSignedInNick(const QString &html);

enum class ChatService { Open, PasswordRequired, NoService };
ChatService ProbeChatService(const QString &searchPage);

// The learning range (what LoadMdbData shows and sets).
struct LearningRange {
    QString line1;
    QString line2;
    bool upToDate = false; // nothing to learn before tomorrow
    int days = 0;          // 0 … 89
    QDate startDay;
};
inline constexpr int kMaxLearningDays = 89;
inline constexpr char16_t kUpToDateNote[] = u"学习的内容已经是最新的了,明天再来学习吧。";
// lastDay: DataDate of the table's last row, nullopt when nothing is learned yet.
// nullopt when lastDay is not a "yyyy-MM-dd" date.
std::optional<LearningRange> LearningRangeFor(const std::optional<QString> &lastDay, const QDate &today);

// Addresses and bodies of the chat-record service; hosts without scheme.
QString SignInAddress(const QString &loginHost, const QString &tradeHost);
QString MainAccountSignInAddress(const QString &loginHost, const QString &eServiceHost);
QString ChatSearchAddress(const QString &eServiceHost, const QString &mainNick);
// The nick through UrlEncodeGbk and every byte of the password escaped, so "&", "=" and
// "%" in either cannot change the query.
QString PasswordAddress(const QString &eServiceHost, const QString &mainNick, const QString &password);
QString ContactsAddress(const QString &eServiceHost);
QString ContactsBody(const QString &day);
QString ChatDetailAddress(const QString &eServiceHost);
QString ChatDetailBody(const QString &meName, const QString &kehuName, const QString &day);

} // namespace kavro::aid
