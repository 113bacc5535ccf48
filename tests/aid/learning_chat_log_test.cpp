/*
 * Checks the pure helpers behind learning from the chat-record service: filtering text to word
 * characters, cutting a chat-detail page into speaker turns, pairing buyer questions with the
 * following answers into robot rows, building row ids, reading a day's contact list and the
 * signed-in nick, probing the search page, working out the learning range, and building request
 * addresses and bodies. Small helpers build each page with just the markup the parsers look for,
 * so each case changes one thing at a time. Each function takes text and returns values.
 */
#include "aid/chat_log.h"

#include "print.h"

#include <gtest/gtest.h>

using namespace kavro::aid;
using namespace Qt::StringLiterals;

namespace {

// Turns a char16_t literal into a QString, so the parameter structs can hold plain pointers.
QString S(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// --- KeepWordChars ---

struct KeepCase {
    const char16_t *text;
    const char16_t *expected;
};

class KeepWordCharsTest : public testing::TestWithParam<KeepCase> {};

TEST_P(KeepWordCharsTest, KeepsLettersDigitsAndIdeographs)
{
    EXPECT_EQ(KeepWordChars(S(GetParam().text)), S(GetParam().expected));
}

// Only ASCII letters and digits and the ideographs from U+4E00 to U+9FA5 stay; full-width letters
// and digits, U+9FA6, U+3007 and both halves of an emoji's surrogate pair are dropped.
INSTANTIATE_TEST_SUITE_P(Chars, KeepWordCharsTest, testing::Values(
    KeepCase{u"", u""},
    KeepCase{u"在吗？有货吗!", u"在吗有货吗"},
    KeepCase{u"abcXYZ019", u"abcXYZ019"},
    KeepCase{u"a_b-c d\r\n", u"abcd"},
    KeepCase{u"Ａ全角１", u"全角"},          // full-width letters and digits go
    KeepCase{u"\u4e00\u9fa5\u9fa6\u3007", u"\u4e00\u9fa5"}, // the range's ends, just outside, 〇
    KeepCase{u"好😀的", u"好的"}));

// --- a chat-detail page ---

// One turn as the service writes it: the name cell with the speaker and the time, then
// the message cell.
QString Turn(const QString &speaker, const QString &time, const QString &text)
{
    // The parser cuts on the full-width colon and opening parenthesis between the speaker and the
    // time, and on the name and msg cells.
    return u"<tr>\r\n<td class=\"name\">"_s + speaker + u"：（"_s + time + u"）</td>\r\n<td class=\"msg\">"_s + text
        + u"</td></tr>\r\n"_s;
}

QString Footer(const QString &day)
{
    // The day footer closes a day's text; ChatMessages keeps only what comes before the last
    // footer.
    return u"<tr><td>▲日期："_s + day + u"</td></tr>"_s;
}

QString Page(const QString &turns)
{
    return u"<html><body><table>"_s + turns + u"</table></body></html>"_s;
}

struct MessagesCase {
    const char *name;
    QString page;
    QList<ChatMessage> expected;
};

void PrintTo(const MessagesCase &c, std::ostream *os)
{
    *os << c.name;
}

class ChatMessagesTest : public testing::TestWithParam<MessagesCase> {};

TEST_P(ChatMessagesTest, CutsAndMergesTurns)
{
    const QList<ChatMessage> got = ChatMessages(GetParam().page);
    ASSERT_EQ(got.size(), GetParam().expected.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].speaker, GetParam().expected[i].speaker) << i;
        EXPECT_EQ(got[i].text, GetParam().expected[i].text) << i;
    }
}

// Runs of one speaker merge into one message, while different seller accounts stay apart; blanks,
// &nbsp;, tabs and the custom-emoticon placeholder go, even in speaker names; a full-width
// parenthesis inside a message survives.
INSTANTIATE_TEST_SUITE_P(Pages, ChatMessagesTest, testing::Values(
    MessagesCase{"consecutive turns of one speaker merged, time stamps dropped",
        Page(Turn(u"买家A"_s, u"10:01:02"_s, u"在吗"_s) + Turn(u"买家A"_s, u"10:01:05"_s, u"有货吗"_s)
             + Turn(u"店铺:客服1"_s, u"10:02:00"_s, u"有的"_s) + Footer(u"2026-12-10"_s)),
        {{u"买家A"_s, u"在吗有货吗"_s}, {u"店铺:客服1"_s, u"有的"_s}}},
    MessagesCase{"two seller-side accounts are two speakers",
        Page(Turn(u"买家A"_s, u"09:00:00"_s, u"包邮吗"_s) + Turn(u"店铺:客服1"_s, u"09:00:10"_s, u"稍等"_s)
             + Turn(u"店铺:客服2"_s, u"09:01:00"_s, u"包邮的"_s) + Turn(u"店铺:客服2"_s, u"09:01:02"_s, u"亲"_s)
             + Footer(u"2026-12-10"_s)),
        {{u"买家A"_s, u"包邮吗"_s}, {u"店铺:客服1"_s, u"稍等"_s}, {u"店铺:客服2"_s, u"包邮的亲"_s}}},
    MessagesCase{"blanks, &nbsp;, tabs and unshown custom emoticons removed",
        Page(Turn(u"买家 A"_s, u"10:00:00"_s, u"有 货&nbsp;吗\t［自定义表情未显示］"_s) + Footer(u"2026-12-10"_s)),
        {{u"买家A"_s, u"有货吗"_s}}},
    MessagesCase{"an emoticon-only turn still counts as a turn, with empty text",
        Page(Turn(u"买家A"_s, u"10:00:00"_s, u"［自定义表情未显示］"_s)
             + Turn(u"店铺"_s, u"10:00:09"_s, u"您好"_s) + Footer(u"2026-12-10"_s)),
        {{u"买家A"_s, QString()}, {u"店铺"_s, u"您好"_s}}},
    MessagesCase{"only the text before the last day footer; an earlier one stays in its turn",
        Page(Turn(u"买家A"_s, u"10:00:00"_s, u"一"_s) + Footer(u"2026-12-09"_s)
             + Turn(u"买家B"_s, u"10:00:00"_s, u"二"_s) + Footer(u"2026-12-10"_s)
             + Turn(u"买家C"_s, u"10:00:00"_s, u"三"_s)),
        {{u"买家A"_s, u"一▲日期：2026-12-09"_s}, {u"买家B"_s, u"二"_s}}},
    MessagesCase{"a parenthesis in the message stays",
        Page(Turn(u"买家A"_s, u"10:00:00"_s, u"尺码（M）有吗"_s) + Footer(u"2026-12-10"_s)),
        {{u"买家A"_s, u"尺码（M）有吗"_s}}},
    MessagesCase{"no day footer: nothing", Page(Turn(u"买家A"_s, u"10:00:00"_s, u"在吗"_s)), {{}}},
    MessagesCase{"a time-out text: nothing", u"错误:60秒超时"_s, {{}}}));

// --- pairing ---

struct PairCase {
    const char *name;
    QList<ChatMessage> messages;
    QList<std::pair<QString, QString>> expected; // (AskMsg, ReplyMsg)
};

void PrintTo(const PairCase &c, std::ostream *os)
{
    *os << c.name;
}

class PairTest : public testing::TestWithParam<PairCase> {};

TEST_P(PairTest, PairsBuyerTurnsWithTheNextTurn)
{
    // The id generator counts up from 1, so the ids show it was called once per row, in order.
    int next = 0;
    const QList<RobotRow> rows =
        PairChatMessages(GetParam().messages, u"店铺"_s, u"2026-12-10"_s, [&] { return QString::number(++next); });
    ASSERT_EQ(rows.size(), GetParam().expected.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].AskMsg, GetParam().expected[i].first) << i;
        EXPECT_EQ(rows[i].ReplyMsg, GetParam().expected[i].second) << i;
        EXPECT_EQ(rows[i].id, QString::number(i + 1));
        EXPECT_EQ(rows[i].DataDate, u"2026-12-10"_s);
    }
}

// Speakers starting with the main nick, such as 店铺:客服1 or 店铺X, are taken as the seller. A buyer
// turn's text goes through KeepWordChars and is upper-cased, so xl becomes XL, while the reply
// stays as written. A pair is dropped when either side is empty or only line breaks, and an empty
// reply is used up together with its question instead of being skipped over.
INSTANTIATE_TEST_SUITE_P(Conversations, PairTest, testing::Values(
    PairCase{"question and answer", {{u"买家A"_s, u"在吗有货吗"_s}, {u"店铺:客服1"_s, u"有的"_s}},
             {{u"在吗有货吗"_s, u"有的"_s}}},
    PairCase{"question reduced to word characters and upper-cased, answer as written",
             {{u"买家A"_s, u"有货吗？xl码"_s}, {u"店铺"_s, u"有的, 亲！"_s}}, {{u"有货吗XL码"_s, u"有的, 亲！"_s}}},
    PairCase{"a conversation that starts with the seller",
             {{u"店铺:客服1"_s, u"欢迎光临"_s}, {u"买家A"_s, u"在吗"_s}, {u"店铺:客服1"_s, u"在的"_s}},
             {{u"在吗"_s, u"在的"_s}}},
    PairCase{"a buyer turn followed by nothing", {{u"店铺"_s, u"你好"_s}, {u"买家A"_s, u"在吗"_s}}, {}},
    PairCase{"a buyer turn followed by an empty turn, which is skipped with it",
             {{u"买家A"_s, u"在吗"_s}, {u"店铺"_s, QString()}, {u"买家A"_s, u"发货了吗"_s}, {u"店铺"_s, u"发了"_s}},
             {{u"发货了吗"_s, u"发了"_s}}},
    PairCase{"a question of line breaks only", {{u"买家A"_s, u"\r\n"_s}, {u"店铺"_s, u"您好"_s}}, {}},
    PairCase{"an answer of line breaks only", {{u"买家A"_s, u"在吗"_s}, {u"店铺"_s, u"\r\n\r\n"_s}}, {}},
    PairCase{"the answer's speaker is not checked",
             {{u"买家A"_s, u"在吗"_s}, {u"买家B"_s, u"我也问"_s}}, {{u"在吗"_s, u"我也问"_s}}},
    PairCase{"two seller-side accounts answering in turn",
             {{u"买家A"_s, u"包邮吗"_s}, {u"店铺:客服1"_s, u"稍等"_s}, {u"店铺:客服2"_s, u"包邮的"_s},
              {u"买家A"_s, u"好的"_s}, {u"店铺:客服2"_s, u"谢谢"_s}},
             {{u"包邮吗"_s, u"稍等"_s}, {u"好的"_s, u"谢谢"_s}}},
    PairCase{"the main nick is matched case-sensitively",
             {{u"店铺X"_s, u"hi"_s}, {u"x店铺"_s, u"ok"_s}}, {}},
    PairCase{"an empty conversation", {{}}, {}}));

TEST(PairChatMessages, NamesComeFromBothTurns)
{
    // AskName and ReplyName are the two turns' speakers, copied unchanged.
    const QList<RobotRow> rows = PairChatMessages({{u"买家A"_s, u"在吗"_s}, {u"店铺:客服1"_s, u"在"_s}}, u"店铺"_s,
                                                  u"2026-12-10"_s, [] { return u"7"_s; });
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].AskName, u"买家A"_s);
    EXPECT_EQ(rows[0].ReplyName, u"店铺:客服1"_s);
}

TEST(LearnedRowId, CountsTheLocalWallClockFrom1970)
{
    // The same wall-clock time gives the same id in any time zone.
    EXPECT_EQ(LearnedRowId(QDateTime(QDate(1970, 1, 2), QTime(0, 0, 0)), 7), u"86400007"_s);
    EXPECT_EQ(LearnedRowId(QDateTime(QDate(2026, 12, 13), QTime(12, 0, 1)), 999), u"1797163201999"_s);
}

// --- a day's contacts ---

QString AccountBlock(const QString &nameSpan, const QStringList &buyers)
{
    // Copies one account's block: a clickable name cell, then one row per buyer whose id attribute
    // holds the full buyer id and whose span shows it without its first eight characters.
    QString block = u"<td style=\"cursor:hand\" onclick=\"toggle()\">"_s + nameSpan + u"</td></tr>\r\n"_s;
    for (const QString &b : buyers)
        block += u"<tr style=\"cursor:pointer\" id=\""_s + b + u"\"  onclick=\"show(this)\"><td><span>"_s + b.mid(8)
            + u"</span></td></tr>\r\n"_s;
    return block;
}

QString ContactPage(const QString &blocks)
{
    return u"<html><head></head><body leftmargin=\"0\" topmargin=\"0\"><table>"_s + blocks
        + u"</table></body></html>"_s;
}

struct ContactsCase {
    const char *name;
    QString page;
    QList<DayContact> expected;
};

void PrintTo(const ContactsCase &c, std::ostream *os)
{
    *os << c.name;
}

class DayContactsTest : public testing::TestWithParam<ContactsCase> {};

TEST_P(DayContactsTest, ListsEveryAccountsBuyers)
{
    // Pairs of account and buyer id must come back in page order.
    EXPECT_EQ(DayContacts(GetParam().page), GetParam().expected);
}

// The account name comes from the span's title when it has one, since the visible text may be cut
// short with dots; an account with no buyer rows adds nothing, and a page without the list, or an
// empty reply, gives an empty list.
INSTANTIATE_TEST_SUITE_P(Pages, DayContactsTest, testing::Values(
    ContactsCase{"two accounts, the second's name only in its title",
        ContactPage(AccountBlock(u"<span class=\"style4\">店铺</span>"_s, {u"cntaobao买家A"_s, u"cntaobao买家B"_s})
                    + AccountBlock(u"<span class=\"style4\" title=\"店铺:客服1\">店铺:客...</span>"_s,
                                   {u"cntaobao买家C"_s})),
        {{u"店铺"_s, u"cntaobao买家A"_s}, {u"店铺"_s, u"cntaobao买家B"_s}, {u"店铺:客服1"_s, u"cntaobao买家C"_s}}},
    ContactsCase{"an account without conversations",
        ContactPage(AccountBlock(u"<span class=\"style4\">店铺</span>"_s, {})), {}},
    ContactsCase{"no list body", u"<html>错误:60秒超时</html>"_s, {}},
    ContactsCase{"an empty reply", QString(), {}}));

// --- the sign-in landing page ---

struct NickCase {
    const char *name;
    QString html;
    bool subAccount;
    QString mainNick;
};

void PrintTo(const NickCase &c, std::ostream *os)
{
    *os << c.name;
}

class SignedInNickTest : public testing::TestWithParam<NickCase> {};

TEST_P(SignedInNickTest, TellsMainFromSubAccounts)
{
    const SignedInNick got = ReadSignedInNick(GetParam().html);
    EXPECT_EQ(got.subAccount, GetParam().subAccount);
    EXPECT_EQ(got.mainNick, GetParam().mainNick);
}

// Both the uppercase unquoted markup and the lowercase quoted markup are read; a nick link holding
// a colon is a sub-account and leaves mainNick empty; the success page without a link gives the
// name before the parenthesis, with its blanks removed.
INSTANTIATE_TEST_SUITE_P(Pages, SignedInNickTest, testing::Values(
    NickCase{"main account, first form", u"<DIV>您好，<A href=/my target=_top>店铺</A></DIV>"_s, false, u"店铺"_s},
    NickCase{"main account, engine form", u"<div>您好，<a href=\"/my\" target=\"_top\">店铺</a></div>"_s, false,
             u"店铺"_s},
    NickCase{"sub-account, first form", u"<A href=/my target=_top>店铺:客服1</A>"_s, true, QString()},
    NickCase{"sub-account, engine form", u"<a href=\"/my\" target=\"_top\">店铺:客服1</a>"_s, true, QString()},
    NickCase{"success page without nick link",
             u"<div id=\"successUrl\"><form action=\"/x\"><input type=\"hidden\"></form>店 铺 (淘宝网)，您好</div>"_s,
             false, u"店铺"_s},
    NickCase{"neither", u"<html><body>欢迎</body></html>"_s, false, QString()}));

TEST(ProbeChatService, ReadsTheSearchPage)
{
    // Only the two known messages are recognised; any other page, even an empty one, counts as an
    // open service.
    EXPECT_EQ(ProbeChatService(u"<p>您还没有开通“Ｅ客服”服务或者“Ｅ客服”服务已过期</p>"_s), ChatService::NoService);
    EXPECT_EQ(ProbeChatService(u"<p>请输入您的查看密码</p>"_s), ChatService::PasswordRequired);
    EXPECT_EQ(ProbeChatService(u"<form>聊天记录查询</form>"_s), ChatService::Open);
    EXPECT_EQ(ProbeChatService(QString()), ChatService::Open);
}

// --- the learning range ---

struct RangeCase {
    const char *name;
    std::optional<QString> lastDay;
    bool valid;
    QString line1;
    QString line2;
    bool upToDate;
    int days;
    QDate startDay;
};

void PrintTo(const RangeCase &c, std::ostream *os)
{
    *os << c.name;
}

class LearningRangeTest : public testing::TestWithParam<RangeCase> {};

TEST_P(LearningRangeTest, FromTheLastLearnedDayToYesterday)
{
    const RangeCase &c = GetParam();
    // Today is fixed; startDay is the day after the last learned day, kept between 89 days back
    // and today, and days is capped at 89.
    const std::optional<LearningRange> got = LearningRangeFor(c.lastDay, QDate(2026, 12, 13));
    ASSERT_EQ(got.has_value(), c.valid);
    if (!got)
        return;
    EXPECT_EQ(got->line1, c.line1);
    EXPECT_EQ(got->line2, c.line2);
    EXPECT_EQ(got->upToDate, c.upToDate);
    EXPECT_EQ(got->days, c.days);
    EXPECT_EQ(got->startDay, c.startDay);
}

// line2 shows the raw span from the last day to yesterday, so it can read 194 or even -1 while
// days stays within 0 to 89; upToDate holds once that span is 0 or less. Text that is not a date
// gives no range.
INSTANTIATE_TEST_SUITE_P(Ranges, LearningRangeTest, testing::Values(
    RangeCase{"nothing learned yet", std::nullopt, true, u"上次学习到的时间是:无"_s,
              u"你还没有学习任何内容,点击自动学习我们将会帮您自动学习90天前的所有内容"_s, false, 89,
              QDate(2026, 9, 15)},
    RangeCase{"three days ago", u"2026-12-10"_s, true, u"上次学习到的时间是:2026-12-10"_s,
              u"即将学习2026-12-10 至 2026-12-12 (截至昨日) \r\n总共2天内容"_s, false, 2, QDate(2026, 12, 11)},
    RangeCase{"yesterday: up to date", u"2026-12-12"_s, true, u"上次学习到的时间是:2026-12-12"_s,
              u"即将学习2026-12-12 至 2026-12-12 (截至昨日) \r\n总共0天内容"_s, true, 0, QDate(2026, 12, 13)},
    RangeCase{"today (a clock set back): up to date", u"2026-12-13"_s, true, u"上次学习到的时间是:2026-12-13"_s,
              u"即将学习2026-12-13 至 2026-12-12 (截至昨日) \r\n总共-1天内容"_s, true, 0, QDate(2026, 12, 13)},
    RangeCase{"half a year ago: at most 89 days", u"2026-06-01"_s, true, u"上次学习到的时间是:2026-06-01"_s,
              u"即将学习2026-06-01 至 2026-12-12 (截至昨日) \r\n总共194天内容"_s, false, 89, QDate(2026, 9, 15)},
    RangeCase{"not a date", u"abc"_s, false, {}, {}, false, 0, {}}));

// --- addresses and bodies ---

TEST(ChatRecordAddresses, AreBuiltAsTheServiceExpects)
{
    // The sign-in redirect is percent-encoded once and the main-account one twice, so its slash
    // reads %252F, while the colon before the port is left as it is.
    EXPECT_EQ(SignInAddress(u"login.example.com"_s, u"trade.example.com"_s),
              u"http://login.example.com/member/login.jhtml?style=minisimple&redirectURL="
              "http%3A%2F%2Ftrade.example.com%2Ftrade%2Fitemlist%2Flist_sold_items.htm"_s);
    EXPECT_EQ(MainAccountSignInAddress(u"login.example.com"_s, u"im.example.com:8080"_s),
              u"http://login.example.com/member/login.jhtml?style=minisimple&redirectURL="
              "http%253A%252F%252Fim.example.com:8080%252Fwebim%252Fonline%252Fmanager.htm"_s);
    // The nick is written as percent-encoded bytes after the cntaobao prefix; ChatDetailBody
    // receives ids that are already encoded and only places them.
    EXPECT_EQ(ChatSearchAddress(u"im.example.com"_s, u"店铺"_s),
              u"http://im.example.com/webim/online/chat_record_search_b.htm?u_id=cntaobao%B5%EA%C6%CC"_s);
    EXPECT_EQ(ContactsAddress(u"im.example.com"_s), u"http://im.example.com/webim/online/contact_user_list.htm"_s);
    // totalPage and the other fields are fixed; only the day varies.
    EXPECT_EQ(ContactsBody(u"2026-12-10"_s), u"uId=all&tId=&queryDate=2026-12-10&totalPage=7&isOUser=y"_s);
    EXPECT_EQ(ChatDetailAddress(u"im.example.com"_s), u"http://im.example.com/webim/online/chat_detail.htm"_s);
    EXPECT_EQ(ChatDetailBody(u"%B5%EA%C6%CC"_s, u"cntaobao%C2%F2%BC%D2A"_s, u"2026-12-10"_s),
              u"uId=cntaobao%B5%EA%C6%CC&tId=cntaobao%C2%F2%BC%D2A&date=2026-12-10&next=y"
              "&uName=cntaobao%B5%EA%C6%CC&tName=cntaobao%C2%F2%BC%D2A&showType=2&searchAll=&newtype=new"_s);
}

TEST(ChatRecordAddresses, PasswordCannotChangeTheQuery)
{
    const QString prefix = u"http://im.example.com/webim/online/security/login.htm?action=online%2FSecurityAction"
                           "&event_submit_do_login=true&tId=&u_id=cntaobao%B5%EA%C6%CC&type=1&password="_s;
    // Each byte of the password is percent-encoded, letters included, so a & or = in it stays
    // inside the password value and cannot add or change query fields.
    EXPECT_EQ(PasswordAddress(u"im.example.com"_s, u"店铺"_s, u"abc"_s), prefix + u"%61%62%63"_s);
    EXPECT_EQ(PasswordAddress(u"im.example.com"_s, u"店铺"_s, u"a&type=2=%中 "_s),
              prefix + u"%61%26%74%79%70%65%3D%32%3D%25%D6%D0%20"_s);
}

} // namespace
