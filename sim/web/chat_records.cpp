/*
 * Renders the online chat-record service's pages as HTML strings and produces the default
 * conversations they list. Every page goes through page(), which wraps a title, body attributes
 * and body in the common document head and turns each line end into CR LF. SearchStateOf picks
 * which of three search pages ChatSearchHtml renders, and the password form is shared with
 * ChatWrongPasswordHtml, which adds the error line. ContactListHtml and ChatDetailHtml take
 * conversations the caller has already picked for a day, such as those DefaultConversations
 * builds.
 */
#include "chat_records.h"

#include "shop_pages.h"

using namespace Qt::StringLiterals;

namespace kavro::simweb {

namespace {

QString page(const QString &title, const QString &bodyAttributes, const QString &body)
{
    // CR LF line ends, as the service's servers send.
    QString html = u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<html>\n<head>\n"
                   u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\" />\n<title>"_s
        + title + u"</title>\n<link rel=\"stylesheet\" href=\"/webim/css/online.css\" />\n</head>\n<body"_s
        + bodyAttributes + u">\n"_s + body + u"</body>\n</html>\n"_s;
    // Runs after the parts are joined, so it also converts line ends inside the title and body:
    // callers write bare "\n", and a "\r\n" already in a part would come out as "\r\r\n".
    return html.replace(u"\n"_s, u"\r\n"_s);
}

QString passwordForm(const SimShop &shop, const QString &error)
{
    // With an empty error no error paragraph is written at all; the form submits by GET to the
    // password path, with the shop's nick behind the account prefix in u_id.
    return u"<div class=\"security\">\n"_s
        + (error.isEmpty() ? QString() : u"<p class=\"error\">"_s + error + u"</p>\n"_s)
        + u"<form action=\"/webim/online/security/login.htm\" method=\"get\">\n"
          u"<input type=\"hidden\" name=\"action\" value=\"online/SecurityAction\" />\n"
          u"<input type=\"hidden\" name=\"event_submit_do_login\" value=\"true\" />\n"
          u"<input type=\"hidden\" name=\"u_id\" value=\"cntaobao"_s
        + Escaped(shop.nick)
        + u"\" />\n<input type=\"hidden\" name=\"type\" value=\"1\" />\n"
          u"<label>您的聊天记录设置了查看密码，请输入您的查看密码：</label>"
          u"<input type=\"password\" name=\"password\" maxlength=\"20\" />\n"
          u"<button type=\"submit\">确定</button>\n</form>\n</div>\n"_s;
}

QString searchForm(const SimShop &shop)
{
    // The list offers every account first, then the shop's own nick, then one entry per
    // sub-account named nick:sub, the sub name being the first of its pair; each value carries the
    // account prefix.
    QString accounts = u"<option value=\"all\">全部帐号</option>"_s;
    accounts += u"<option value=\"cntaobao"_s + Escaped(shop.nick) + u"\">"_s + Escaped(shop.nick) + u"</option>"_s;
    for (const auto &sub : shop.subAccounts) {
        const QString name = shop.nick + u':' + sub.first;
        accounts += u"<option value=\"cntaobao"_s + Escaped(name) + u"\">"_s + Escaped(name) + u"</option>"_s;
    }
    return u"<form id=\"searchForm\" action=\"/webim/online/contact_user_list.htm\" method=\"post\" "
           u"target=\"contactFrame\">\n<select name=\"uId\">"_s
        + accounts
        + u"</select>\n<input type=\"text\" name=\"queryDate\" class=\"date\" />\n"
          u"<input type=\"hidden\" name=\"totalPage\" value=\"7\" />\n<button type=\"submit\">查询</button>\n</form>\n"
          u"<iframe name=\"contactFrame\" width=\"200\" height=\"500\"></iframe>"
          u"<iframe name=\"chatFrame\" width=\"560\" height=\"500\"></iframe>\n"_s;
}

QString turnHtml(const SimChatTurn &turn)
{
    // The text goes as it is: "&nbsp;" and the emoticon placeholders are the page's own.
    return u"<tr>\n  <td class=\"name\">"_s + Escaped(turn.speaker) + u"：（"_s + turn.time
        + u"）</td>\n  <td class=\"msg\"><span class=\"text\">"_s + turn.text + u"</span></td>\n</tr>\n"_s;
}

} // namespace

QString SignInSuccessHtml(const QString &account, const QString &successUrl)
{
    return page(u"登录成功"_s, QString(),
                u"<div class=\"success\">\n<input type=\"hidden\" id=\"successUrl\" value=\""_s + Escaped(successUrl)
                    + u"\" />\n<form id=\"J_GoOn\" action=\""_s + Escaped(successUrl)
                    + u"\" method=\"get\"><button type=\"submit\">继续</button></form>\n  "_s
                    + Escaped(account) + u"(淘宝网)，您好！您已成功登录。\n<p><a href=\""_s
                    + Escaped(successUrl) + u"\">如果页面没有自动跳转，请点击这里</a></p>\n</div>\n"_s);
}

QString ChatManagerHtml(const QString &account)
{
    return page(u"E客服在线管理"_s, QString(),
                u"<div class=\"manager\"><h2>E客服在线管理</h2>\n<p class=\"user\">"_s + Escaped(account)
                    + u"</p>\n<ul><li><a href=\"/webim/online/chat_record_search_b.htm\">聊天记录查询</a></li>"
                      u"<li><a href=\"/webim/online/sub_account.htm\">子帐号管理</a></li></ul>\n</div>\n"_s);
}

ChatSearchState SearchStateOf(const SimShop &shop, bool unlocked)
{
    // The checks run in this order, so a shop without the service gets NoService even if it has a
    // password, and an empty password leaves the search open whether or not unlocked is set.
    if (!shop.chatService)
        return ChatSearchState::NoService;
    if (!shop.chatPassword.isEmpty() && !unlocked)
        return ChatSearchState::PasswordRequired;
    return ChatSearchState::Open;
}

QString ChatSearchHtml(const SimShop &shop, ChatSearchState state)
{
    // Open breaks out of the switch and falls through to the search form below.
    switch (state) {
    case ChatSearchState::NoService:
        return page(u"聊天记录查询"_s, QString(),
                    u"<div class=\"notice\"><p>您还没有开通“Ｅ客服”服务或者“Ｅ客服”服务已过期，"
                    u"<a href=\"/webim/online/manager.htm\">立即开通</a></p></div>\n"_s);
    case ChatSearchState::PasswordRequired:
        return page(u"聊天记录查询"_s, QString(), passwordForm(shop, QString()));
    case ChatSearchState::Open:
        break;
    }
    return page(u"聊天记录查询"_s, QString(), searchForm(shop));
}

QString ChatWrongPasswordHtml(const SimShop &shop)
{
    return page(u"聊天记录查询"_s, QString(), passwordForm(shop, u"您填写的密码不正确，请重新填写。"_s));
}

QString ContactListHtml(const QString &day, const QList<const SimConversation *> &conversations)
{
    QStringList accounts;
    // Accounts are collected without duplicates in the order their first conversation appears,
    // which fixes the order of the blocks.
    for (const SimConversation *c : conversations) {
        if (!accounts.contains(c->account))
            accounts.append(c->account);
    }
    // What comes before the first account block holds one span only.
    QString body = u"<table class=\"contacts\" width=\"100%\">\n<tr><td class=\"head\">聊天日期 <span class=\"date\">"_s
        + day + u"</span></td></tr>\n"_s;
    for (const QString &account : accounts) {
        // A name too long for the column is cut, with the whole name in the title.
        const bool shortened = account.size() > 8;
        body += u"<tr><td style=\"cursor:hand\" onclick=\"toggle(this)\"><img src=\"/webim/img/open.gif\" /> "_s;
        if (shortened)
            body += u"<span class=\"style4\" title=\""_s + Escaped(account) + u"\">"_s + Escaped(account.left(6))
                + u"...</span>"_s;
        else
            body += u"<span class=\"style4\">"_s + Escaped(account) + u"</span>"_s;
        body += u"</td></tr>\n"_s;
        // Each account block rescans the whole list, so every conversation lands under its own
        // account and keeps the list's order within that block.
        for (const SimConversation *c : conversations) {
            if (c->account != account)
                continue;
            // The row id and the showChat argument are both the account prefix followed by the
            // buyer's nick.
            const QString id = kChatIdPrefix.toString() + c->buyer;
            body += u"<tr style=\"cursor:pointer\" id=\""_s + Escaped(id) + u"\"  onclick=\"showChat('"_s
                + Escaped(id) + u"')\"><td class=\"buyer\"><span>"_s + Escaped(c->buyer) + u"</span></td></tr>\n"_s;
        }
    }
    body += u"</table>\n<div class=\"pages\">共 1 页</div>\n"_s;
    return page(u"联系人"_s, u" leftmargin=\"0\" topmargin=\"0\""_s, body);
}

QString ChatDetailHtml(const QString &day, const SimConversation *conversation)
{
    QString body = u"<table class=\"chat\" width=\"100%\" cellpadding=\"2\">\n"_s;
    // A null conversation yields a single "no chat records" row in place of the turns; the day
    // footer follows either way.
    if (conversation) {
        for (const SimChatTurn &turn : conversation->turns)
            body += turnHtml(turn);
    } else {
        body += u"<tr><td class=\"empty\">该日没有聊天记录</td></tr>\n"_s;
    }
    body += u"<tr><td colspan=\"2\" class=\"day\">▲日期："_s + day + u"</td></tr>\n</table>\n"_s;
    // Below the footer: the legend, written like a turn; it is not part of the chat.
    body += u"<table class=\"legend\">\n<tr>\n  <td class=\"name\">说明：（图例）</td>\n"
            u"  <td class=\"msg\">蓝色为买家，绿色为卖家</td>\n</tr>\n</table>\n"
            u"<div class=\"pages\"><a href=\"#\">上一天</a> <a href=\"#\">下一天</a></div>\n"_s;
    return page(u"聊天记录"_s, QString(), body);
}

QList<SimConversation> DefaultConversations(const SimShop &shop, int shopIndex, const QDate &today)
{
    enum Who { Buyer, Main, Sub };
    struct Line {
        Who who;
        const char16_t *text;
    };
    // Each script is one conversation; who answers for the shop is its account.
    static const QList<QList<Line>> kScripts = {
        // Two buyer turns in a row, one answer.
        {{Buyer, u"在吗"}, {Buyer, u"有货吗"}, {Sub, u"有的，亲"}},
        // The seller opens; two questions, two answers, the last one in two turns.
        {{Sub, u"亲，欢迎光临"}, {Buyer, u"这款笔记本多少钱？"}, {Sub, u"12元一本"}, {Buyer, u"包邮吗"},
         {Sub, u"满99包邮哦"}, {Sub, u"今天下单明天发"}},
        // A lone emoticon (an empty turn once the placeholder goes), then a question with
        // blanks and "&nbsp;" in it.
        {{Buyer, u"［自定义表情未显示］"}, {Main, u"亲，请问有什么可以帮您"}, {Buyer, u"A4 纸&nbsp;有现货吗"},
         {Main, u"有现货 放心拍"}},
        // An emoticon inside a question; the buyer's thanks stay unanswered.
        {{Buyer, u"签字笔能开发票吗［自定义表情未显示］"}, {Main, u"可以开的"}, {Buyer, u"好的谢谢"}},
    };
    static const char16_t *const kBuyers[] = {u"王小明", u"lisi_2012", u"李娜娜", u"陈静怡", u"tb_zhang3"};
    // Turns marked Sub use the shop's first sub-account as nick:sub, or the shop's own nick when
    // it has no sub-accounts.
    const QString sub = shop.subAccounts.isEmpty() ? shop.nick : shop.nick + u':' + shop.subAccounts.first().first;

    QList<SimConversation> out;
    // Days 12 back to 1, skipping 5, give eleven days; count = 1 + back % 3 gives 1, 2 or 3
    // conversations a day, 21 in all (back 12 gives 1, 11 gives 3, 10 gives 2).
    for (int back = 12; back >= 1; --back) {
        if (back == 5)
            continue; // a day without chats
        const int count = 1 + back % 3;
        for (int j = 0; j < count; ++j) {
            // Script and buyer rotate with the day and the conversation's place in it: for back 11
            // and j 1 the script is (11+1)%4 = 0 and the buyer is (11+2)%5 = 3.
            const QList<Line> &script = kScripts[(back + j) % kScripts.size()];
            SimConversation c;
            c.shop = shopIndex;
            c.day = today.addDays(-back);
            c.buyer = QString::fromUtf16(kBuyers[(back + 2 * j) % 5]);
            for (const Line &line : script) {
                // The conversation's account is whoever first answers for the shop, Main or Sub; a
                // script with buyer lines only would leave it empty.
                if (line.who != Buyer) {
                    c.account = line.who == Main ? shop.nick : sub;
                    break;
                }
            }
            // The first turn starts at 9, 12 or 15 o'clock by j, at minute 5 * (back % 12): back
            // 11 and j 1 give 12:55:00, and each later turn comes 37 seconds after the one before.
            QTime time(9 + j * 3, 5 * (back % 12), 0);
            for (const Line &line : script) {
                const QString speaker = line.who == Buyer ? c.buyer : c.account;
                c.turns.append(SimChatTurn{speaker, time.toString(u"HH:mm:ss"_s), QString::fromUtf16(line.text)});
                time = time.addSecs(37);
            }
            out.append(c);
        }
    }
    return out;
}

} // namespace kavro::simweb
