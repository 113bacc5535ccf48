/*
 * Reads the chat service's record pages and builds the addresses and form bodies used to sign in
 * and fetch them. ChatMessages cuts one chat's detail reply into speaker turns, merging
 * consecutive turns of the same speaker. PairChatMessages then pairs each buyer turn with the turn
 * after it into learned rows. DayContacts reads the contacts of a day, ReadSignedInNick and
 * ProbeChatService read the sign-in and search pages, and LearningRangeFor decides how many past
 * days to learn.
 */
#include "chat_log.h"

#include "aid/clean_text.h"
#include "aid/transcript.h"
#include "browser/marker_text.h"
#include "web/encoders.h"
#include "web/text_between.h"


namespace kavro::aid {

using namespace Qt::StringLiterals;

namespace {

// fromUtf16 without a size reads up to the terminating null, so each marker must be
// null-terminated.
QString s(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// ASCII letters and digits plus the CJK range U+4E00 to U+9FA5. Punctuation, spaces and every
// other character fail the test.
bool IsWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
        || (u >= 0x4e00 && u <= 0x9fa5);
}

} // namespace

QString KeepWordChars(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (IsWordChar(c))
            out.append(c);
    }
    return out;
}

QList<ChatMessage> ChatMessages(const QString &reply)
{
    // Every space is removed from the whole text, including spaces inside the messages, before it
    // is split.
    QString t = web::TextBetween(reply, QString(), s(kDayFooter));
    t.remove(u' ');
    t.remove(u"&nbsp;"_s);
    t.remove(s(kUnshownEmoticon));
    t.remove(u'\t');

    const QStringList pieces = t.split(s(kNameCell));
    // The list starts with one empty message and so is never empty: a reply without a name cell
    // gives one empty ChatMessage. The first real turn overwrites it. Piece 0, the text before the
    // first name cell, is skipped.
    QList<ChatMessage> messages{ChatMessage{}};
    QString prev;
    for (qsizetype k = 1; k < pieces.size(); ++k) {
        QString line = StripTags(pieces[k]);
        line.remove(u"\r\n"_s);
        const QString speaker = web::TextBetween(line, QString(), s(kSpeakerEnd));
        const QString content = web::TextBetween(line, s(kTimeEnd), QString());
        // Texts of the same speaker are joined with no separator: speakers A, A, B give [A: t1 +
        // t2, B: t3]. prev starts empty, so a first turn with an empty speaker is appended to the
        // placeholder.
        if (speaker == prev)
            messages.last().text.append(content);
        else if (k == 1)
            messages.first() = ChatMessage{speaker, content};
        else
            messages.append(ChatMessage{speaker, content});
        prev = speaker;
    }
    return messages;
}

QList<RobotRow> PairChatMessages(const QList<ChatMessage> &messages, const QString &mainNick,
                                 const QString &day, const std::function<QString()> &newId)
{
    QList<RobotRow> rows;
    const auto withoutCrLf = [](QString text) { return text.remove(u"\r\n"_s); };
    qsizetype i = 0;
    while (i < messages.size()) {
        const ChatMessage &ask = messages[i];
        // QString::contains returns true for an empty needle, so an empty mainNick skips every
        // turn and yields no rows.
        if (ask.speaker.contains(mainNick)) {
            ++i; // a seller-side turn
            continue;
        }
        if (i + 1 >= messages.size() || messages[i + 1].text.isEmpty()
            || withoutCrLf(ask.text).isEmpty() || withoutCrLf(messages[i + 1].text).isEmpty()) {
            // The turn and the next one are consumed together even when no row is made, so a
            // skipped pair never shifts the pairing.
            i += 2;
            continue;
        }
        const ChatMessage &reply = messages[i + 1];
        // The question keeps only word characters, upper-cased ("hi, ok?" becomes "HIOK"); the
        // reply text is kept whole.
        rows.append(RobotRow{newId(), day, ask.speaker, KeepWordChars(ask.text).toUpper(),
                             reply.speaker, reply.text, 0});
        i += 2;
    }
    return rows;
}

QString LearnedRowId(const QDateTime &localNow, int extra)
{
    // The local wall-clock time counted as if it were UTC, as the row ids always were.
    const QDateTime wall(localNow.date(), localNow.time(), Qt::UTC);
    // A local 00:00:05 on 1970-01-01 with extra 3 gives "5003": seconds times 1000, plus extra in
    // the millisecond places.
    return QString::number(1000 * wall.toSecsSinceEpoch() + extra);
}

QList<DayContact> DayContacts(const QString &reply)
{
    QList<DayContact> contacts;
    const QString list = web::TextBetween(reply, s(kContactBodyStart), s(kContactBodyEnd));
    const QStringList blocks = list.split(s(kAccountBlock));
    for (const QString &block : blocks) {
        QString account = web::TextBetween(block, s(kAccountNameStart), s(kAccountNameEnd));
        if (account.isEmpty())
            account = web::TextBetween(block, s(kAccountTitleStart), s(kAccountTitleEnd));
        const QStringList parts = block.split(s(kPartSeparator));
        // The first and last parts of each block are skipped, so a block split into four parts
        // gives two contacts.
        for (qsizetype k = 1; k + 1 < parts.size(); ++k)
            contacts.append(DayContact{account, web::TextBetween(parts[k], s(kContactIdStart), s(kContactIdEnd))});
    }
    return contacts;
}

SignedInNick ReadSignedInNick(const QString &html)
{
    const QString nick = browser::findMarkerText(html, s(kNickLinkStart), s(kNickLinkEnd));
    if (nick.contains(u':'))
        return SignedInNick{true, {}};
    if (!nick.isEmpty())
        return SignedInNick{false, nick};
    const QString area = browser::findMarkerText(html, s(kSuccessAreaStart), s(kSuccessAreaEnd));
    const QString name = browser::findMarkerText(area, s(kSuccessNameStart), s(kSuccessNameEnd));
    // Only when the link gives no nick is the name read from the success area, cleaned in Compare
    // mode.
    return SignedInNick{false, CleanText(name, CleanMode::Compare)};
}

ChatService ProbeChatService(const QString &searchPage)
{
    // The no-service text is checked first, so a page holding both texts counts as NoService.
    if (searchPage.contains(s(kNoServiceText)))
        return ChatService::NoService;
    if (searchPage.contains(s(kPasswordRequiredText)))
        return ChatService::PasswordRequired;
    return ChatService::Open;
}

std::optional<LearningRange> LearningRangeFor(const std::optional<QString> &lastDay, const QDate &today)
{
    const QDate yesterday = today.addDays(-1);
    LearningRange range;
    // With no last day, the range covers kMaxLearningDays back from today.
    if (!lastDay) {
        range.line1 = u"上次学习到的时间是:无"_s;
        range.line2 = u"你还没有学习任何内容,点击自动学习我们将会帮您自动学习90天前的所有内容"_s;
        range.days = kMaxLearningDays;
        range.startDay = today.addDays(-kMaxLearningDays);
        return range;
    }
    // Only the first ten characters are parsed as yyyy-MM-dd; anything unparsable gives nothing.
    const QDate last = QDate::fromString(lastDay->left(10), u"yyyy-MM-dd"_s);
    if (!last.isValid())
        return std::nullopt;
    // A last day three days before yesterday gives a gap of 3 and a start day of today minus 3.
    // The text shows the uncapped gap even when the days are capped.
    const qint64 gap = last.daysTo(yesterday);
    range.line1 = u"上次学习到的时间是:"_s + *lastDay;
    range.line2 = u"即将学习"_s + last.toString(u"yyyy-MM-dd"_s) + u" 至 "_s + yesterday.toString(u"yyyy-MM-dd"_s)
        + u" (截至昨日) \r\n总共"_s + QString::number(gap) + u"天内容"_s;
    // A last day of yesterday or later counts as up to date, with zero days and today as the start
    // day.
    if (gap <= 0) {
        range.upToDate = true;
        range.days = 0;
    } else {
        range.days = int(std::min<qint64>(gap, kMaxLearningDays));
    }
    range.startDay = today.addDays(-range.days);
    return range;
}

QString SignInAddress(const QString &loginHost, const QString &tradeHost)
{
    return u"http://"_s + loginHost + u"/member/login.jhtml?style=minisimple&redirectURL=http%3A%2F%2F"_s
        + tradeHost + u"%2Ftrade%2Fitemlist%2Flist_sold_items.htm"_s;
}

QString MainAccountSignInAddress(const QString &loginHost, const QString &eServiceHost)
{
    // The redirect here is percent-encoded twice ("%253A"), unlike SignInAddress, which encodes it
    // once.
    return u"http://"_s + loginHost + u"/member/login.jhtml?style=minisimple&redirectURL=http%253A%252F%252F"_s
        + eServiceHost + u"%252Fwebim%252Fonline%252Fmanager.htm"_s;
}

QString ChatSearchAddress(const QString &eServiceHost, const QString &mainNick)
{
    return u"http://"_s + eServiceHost + u"/webim/online/chat_record_search_b.htm?u_id=cntaobao"_s
        + web::UrlEncodeGbk(mainNick);
}

QString PasswordAddress(const QString &eServiceHost, const QString &mainNick, const QString &password)
{
    // The nick is URL-encoded as GBK, and the password goes through PercentBytes into the query
    // string.
    return u"http://"_s + eServiceHost
        + u"/webim/online/security/login.htm?action=online%2FSecurityAction&event_submit_do_login=true&tId=&u_id=cntaobao"_s
        + web::UrlEncodeGbk(mainNick) + u"&type=1&password="_s + web::PercentBytes(password);
}

QString ContactsAddress(const QString &eServiceHost)
{
    return u"http://"_s + eServiceHost + u"/webim/online/contact_user_list.htm"_s;
}

QString ContactsBody(const QString &day)
{
    // The page count is fixed at 7 whatever the day holds.
    return u"uId=all&tId=&queryDate="_s + day + u"&totalPage=7&isOUser=y"_s;
}

QString ChatDetailAddress(const QString &eServiceHost)
{
    return u"http://"_s + eServiceHost + u"/webim/online/chat_detail.htm"_s;
}

QString ChatDetailBody(const QString &meName, const QString &kehuName, const QString &day)
{
    // Both names and the day are inserted unencoded into the form body.
    return u"uId=cntaobao"_s + meName + u"&tId="_s + kehuName + u"&date="_s + day + u"&next=y&uName=cntaobao"_s
        + meName + u"&tName="_s + kehuName + u"&showType=2&searchAll=&newtype=new"_s;
}

} // namespace kavro::aid
