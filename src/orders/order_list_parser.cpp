/*
 * Turns a fetched sold-items page into orders by plain marker search. ParseSoldItemsPage
 * classifies the page, cuts out the list section, splits it at each order marker and hands each
 * block to ParseOrderBlock, which splits the block's items with ParseListItems. The status helpers
 * work as a pair around one request: OnlineStatusNicks gives one nick per order in list order, and
 * ParseOnlineStatus with ApplyOnlineStatus map the reply's values back to orders by position. The
 * order list must therefore keep its order between the two calls.
 */
#include "order_list_parser.h"

#include "page_text.h"

namespace kavro::orders {

namespace {

constexpr QStringView kListBegin = u"<!--begin 订单块list begin -->";
constexpr QStringView kListEnd = u" <!--end 订单块list end -->";
constexpr QStringView kOrderMarker = u"id=\"order";
constexpr QStringView kItemMarker = u"order-item";

// Copies the text between the first a and the next b after it; the result is empty when either
// marker is missing.
QString field(QStringView text, QStringView a, QStringView b)
{
    return Between(text, a, b).toString();
}

// The number at the start of a value as a basic reader of numbers sees it: leading blanks,
// a sign, digits and a fraction; anything after is ignored, no digits give 0.
double leadingNumber(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\r' || text[i] == u'\n'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    double value = 0;
    // Example: "1.5" reads 1, then adds 5 × 0.1, giving 1.5; "-0" gives 0.
    while (i < n && text[i] >= u'0' && text[i] <= u'9')
        value = value * 10 + (text[i++].unicode() - u'0');
    if (i < n && text[i] == u'.') {
        double scale = 0.1;
        for (++i; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i, scale /= 10)
            value += (text[i].unicode() - u'0') * scale;
    }
    return negative ? -value : value;
}

} // namespace

SoldItemsPage ParseSoldItemsPage(QStringView page)
{
    SoldItemsPage out;
    // The token is read before any outcome check, so every outcome sets it, including NoMatch and
    // an empty page. It is empty when the hidden field is absent.
    out.TbToken = field(page, u"tb_token_' type='hidden' value='", u"'>");
    // This runs before the empty-page test and the list-section test, so this text wins even when
    // order blocks are present too.
    if (Contains(page, u"没有符合条件的宝贝")) {
        out.outcome = ListOutcome::NoMatch;
        return out;
    }
    if (page.isEmpty()) {
        out.outcome = ListOutcome::ReAuthorise;
        return out;
    }
    const QStringView list = Between(page, kListBegin, kListEnd);
    if (list.isEmpty()) {
        out.outcome = ListOutcome::NoContent;
        return out;
    }
    out.outcome = ListOutcome::Orders;
    // SplitAt returns the text before the first marker as piece 0, so the loop starts at 1. A list
    // with three markers splits into four pieces and yields three orders; a list with no marker
    // gives one piece and no order.
    const QList<QStringView> blocks = SplitAt(list, kOrderMarker);
    out.orders.reserve(blocks.size() - 1);
    for (qsizetype i = 1; i < blocks.size(); ++i)
        out.orders.append(ParseOrderBlock(blocks[i]));
    return out;
}

Order ParseOrderBlock(QStringView block)
{
    Order o;
    o.Xinyongka = Contains(block, u"买家已使用信用卡付款");
    o.phone = Contains(block, u"该订单来自您的手机淘宝店铺");
    o.items = ParseListItems(block);
    o.OrderNum = field(block, u"订单编号：", u"</label>");
    // Two steps: first cut the status element, then take the text between its first '>' and the
    // next '<'.
    o.Dingdanzhuangtai = field(Between(block, u"class=\"J_TradeStatus status", u"/strong>"), u">", u"<");
    o.Chengjiaoshijian = field(block, u"成交时间：", u"</span>");
    // The postage type and the fee are joined with no separator; either part is empty when its
    // marker is missing.
    o.Kuaidi = field(block, u"post-type\">", u"</span>") + Between(block, u"J_PostFee\">", u"</span>");
    o.ZongJiage = field(block, u"J_OrderPrice\">", u"</strong>");
    o.MaijiaID = field(block, u"data-nick=\"", u"\" ");
    // The flag is whatever sits between op_memo_ and .png in the icon's file name.
    o.QiziPng = field(block, u"op_memo_", u".png");
    return o;
}

QList<OrderChild> ParseListItems(QStringView block)
{
    QList<OrderChild> items;
    // Piece 0 is the block's text before the first item marker and is skipped, as with orders.
    const QList<QStringView> pieces = SplitAt(block, kItemMarker);
    items.reserve(pieces.size() - 1);
    for (qsizetype j = 1; j < pieces.size(); ++j) {
        const QStringView piece = pieces[j];
        OrderChild item;
        // A title search marks the words it found in red.
        item.BabyName = RemoveAll(Between(piece, u"target=\"_blank\">", u"</a>"), {u"<font color=\"red\">", u"</font>"});
        // Same two-step cut as the status: the price cell, then its first '>'…'<' text.
        item.Jiage = field(Between(piece, u"class=\"price\"", u"/td>"), u">", u"<");
        item.Number = field(piece, u"class=\"num\" title=\"", u"\">");
        item.JpgUrl = field(piece, u"查看宝贝详情\" src=\"", u"\"/>");
        item.BabyKuaizhao = field(piece, u"trade_snap.htm?tradeID=", u"\">");
        items.append(std::move(item));
    }
    return items;
}

QList<bool> ParseOnlineStatus(QStringView reply)
{
    QList<bool> online;
    // Only the first bracketed list in the reply is read. No '[' or an empty list gives no values,
    // so every order keeps its current state.
    const QStringView values = Between(reply, u"[", u"]");
    if (values.isEmpty())
        return online;
    for (const QStringView value : SplitAt(values, u","))
        online.append(leadingNumber(value) == 1);
    return online;
}

QStringList OnlineStatusNicks(const QList<Order> &orders)
{
    QStringList nicks;
    nicks.reserve(orders.size());
    // Empty nicks are appended too, so position k in the request stays order k.
    for (const Order &o : orders)
        nicks.append(o.MaijiaID);
    return nicks;
}

void ApplyOnlineStatus(QList<Order> &orders, const QList<bool> &online)
{
    // Stops at the shorter list. Surplus values are ignored, and orders past the reply's end keep
    // their earlier Zaixian, which is nullopt if it was never set.
    for (qsizetype k = 0; k < online.size() && k < orders.size(); ++k)
        orders[k].Zaixian = online[k];
}

} // namespace kavro::orders
