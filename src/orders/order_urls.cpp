#include "order_urls.h"

#include "web/clock.h"
#include "web/encoders.h"
#include "web/settings.h"
#include "web/settings_keys.h"

namespace kavro::orders {

namespace keys = web::keys;
using web::Clock;
using web::setting;

namespace {

// The host is read on every call, so a changed setting applies to the next address built.
QString http(QLatin1String hostKey)
{
    return u"http://" + setting(hostKey);
}

QString trade()
{
    return http(keys::TradeHost);
}

// SoldItemsPage and every sold-items query share this path, so each query is the bare page plus
// its query string.
constexpr QStringView kSoldItemsPath = u"/trade/itemlist/list_sold_items.htm";

// A list label and the code the query sends for it.
struct Label {
    QStringView label;
    QStringView code;
};

// Row order is the display order; labels() and find() both walk the rows from the first.
constexpr Label kStatuses[] = {
    {u"全部", u"ALL"},
    {u"等待买家付款", u"NOT_PAID"},
    {u"买家已付款", u"PAID"},
    {u"卖家已发货", u"SEND"},
    {u"交易成功", u"SUCCESS"},
    {u"交易关闭", u"DROP"},
    {u"待付款和待发货订单", u"NOT_SEND"},
    {u"退款中的订单", u"REFUNDING"},
};
// Known to the mapping, not offered by the list.
constexpr Label kHiddenStatuses[] = {
    {u"定金已付", u"FRONT_PAID"},
    {u"异常订单", u"EXCEPTIONAL"},
};
constexpr Label kComments[] = {
    {u"全部", u"ALL"},
    {u"需我评价", u"I_HAS_NOT_COMMENT"},
    {u"我已评价", u"I_HAS_COMMENT"},
    {u"对方已评", u"OTHER_HAS_COMMENT"},
    {u"双方已评", u"ALL_COMMENT"},
};
constexpr Label kComplaints[] = {
    {u"全部", u"ALL"},
    {u"买家投诉", u"BUYER_SUIT"},
    {u"我已投诉", u"SELLER_SUIT"},
    {u"退款中", u"REFUNDING"},
};

// Copies the labels in table order; the codes are left out.
template <std::size_t N>
QStringList labels(const Label (&table)[N])
{
    QStringList out;
    for (const Label &l : table)
        out.append(l.label.toString());
    return out;
}

// Linear search for the first row whose label is exactly equal. The returned pointer points into
// the static table, so it stays valid for the program's life; nullptr means no row matched.
template <std::size_t N>
const Label *find(const Label (&table)[N], const QString &label)
{
    for (const Label &l : table) {
        if (l.label == label)
            return &l;
    }
    return nullptr;
}

} // namespace

QString SoldItemsPage()
{
    return trade() + kSoldItemsPath;
}

// The nick is percent-encoded, and the clock text goes under the kavro key.
QString SoldItemsByBuyer(const QString &nick)
{
    return trade() + kSoldItemsPath + u"?user_type=1"
        + u"&event_submit_do_query=1&action=itemlist/query_action&_fmt.q._0.b=" + web::PercentBytes(nick)
        + u"&kavro=" + Clock::timeText();
}

QString SoldItemsRecent()
{
    return trade() + kSoldItemsPath + u"?Vbtime=" + Clock::dateTimeText();
}

QString SoldItemsNotPaid()
{
    return trade() + kSoldItemsPath
        + u"?auctionStatus=NOT_PAID&user_type=1&event_submit_do_query=1&action=itemlist/query_action&Time="
        + Clock::dateTimeText();
}

// The code is appended unencoded and the seller id comes from state. Only the status varies; the
// other filters are fixed to all or empty.
QString SoldItemsByStatus(const SellerState &state, const QString &code)
{
    return trade() + kSoldItemsPath + u"?"
        + u"event_submit_do_query=1&closeorder_flag=1&isArchive=false&isArchiveDefault=0&user_type=1&"
        + u"pageNum=1&order=desc&order_type=orderList&isQueryMore=&select_shop_name=&isOwnOfficialShop=false&"
        + u"sellerNumID=" + state.SellerNumId + u"&auctionTitle=&bizOrderTimeBegin=&"
        + u"bizOrderHourBegin=00&bizOrderMinBegin=&bizOrderTimeEnd=&bizOrderHourEnd=00&"
        + u"bizOrderMinEnd=&buyerNick=&auctionStatus=" + code + u"&commentStatus=ALL&bizOrderId="
        + u"&logisticsService=ALL&tradeDissension=ALL&auctionType=0&queryTag=0&shopName=All"
        + u"&action=itemlist%2FQueryAction&fromTag=truePrint&Vbtime = " + Clock::dateTimeText();
}

// Only title and nick are percent-encoded; orderId, status, comment and complaint go in as they
// are. An unknown label's empty code therefore leaves its key with no value.
QString SoldItemsAdvanced(const SellerState &state, const QString &title, const QString &nick,
                          const QString &orderId, const QString &status, const QString &comment,
                          const QString &complaint)
{
    return trade() + kSoldItemsPath
        + u"?event_submit_do_query=1&closeorder_flag=1&isArchive=false&isArchiveDefault=0&user_type=1&pageNum=0"
          u"&order=desc&"
        + u"order_type=orderList&isQueryMore=&select_shop_name=&isOwnOfficialShop=false&" + u"sellerNumID="
        + state.SellerNumId + u"&auctionTitle=" + web::PercentBytes(title)
        + u"&bizOrderTimeBegin=&bizOrderHourBegin=00&bizOrderMinBegin=&bizOrderTimeEnd=&bizOrderHourEnd=00"
          u"&bizOrderMinEnd="
        + u"&buyerNick=" + web::PercentBytes(nick) + u"&auctionStatus=" + status + u"&commentStatus=" + comment
        + u"&bizOrderId=" + orderId + u"&logisticsService=ALL" + u"&tradeDissension=" + complaint
        + u"&auctionType=0" + u"&queryTag=0" + u"&shopName=All&" + u"action=itemlist%2FQueryAction&time="
        + Clock::dateTimeText();
}

// This query has no sellerNumID and no clock text, so the same order always gives the same
// address.
QString SoldItemsOneOrder(const QString &orderId)
{
    return trade() + kSoldItemsPath + u"?event_submit_do_query=1"
        + u"&closeorder_flag=1&isArchive=false&isArchiveDefault=0&user_type=1&pageNum=0&order=desc&order_type="
        + u"orderList&isQueryMore=&select_shop_name=&isOwnOfficialShop=false&auctionTitle=&bizOrderTimeBegin="
        + u"&bizOrderHourBegin=00&bizOrderMinBegin=&bizOrderTimeEnd=&bizOrderHourEnd=00&bizOrderMinEnd=&buyerNick="
        + u"&auctionStatus=ALL&commentStatus=ALL&bizOrderId=" + orderId + u"&logisticsService=ALL&tradeDissension="
        + u"ALL&auctionType=0&queryTag=0&shopName=All&action=itemlist%2FQueryAction";
}

QString OrderDetailUrl(const SellerState &state, const QString &orderId)
{
    if (state.ShopType == kShopMall)
        return http(keys::MallTradeHost) + u"/detail/orderDetail.htm?&" + u"bizOrderId=" + orderId;
    return trade() + u"/trade/detail/trade_item_detail.htm?bizOrderId=" + orderId;
}

QString MallDetailSignInUrl(const QString &orderId)
{
    return http(keys::MallTradeHost) + u"/detail/orderDetail.htm?bizOrderId=" + orderId;
}

// The clock text follows a bare '&' and has no key of its own.
QString MemoReadUrl(const QString &orderId)
{
    return trade() + u"/trade/json/" + u"memo_info.htm?user_type=seller&_input_charset=gb2312&orderid=" + orderId
        + u"&" + Clock::dateTimeText();
}

// QString::number writes flag in decimal as given. The seller id and token are taken from state as
// stored, so a stale TbToken goes into the address unchanged.
QString MemoUpdateUrl(const SellerState &state, const QString &orderId, int flag, const QString &memo)
{
    QString untabbed = memo;
    untabbed.remove(u'\t');
    return trade() + u"/trade/memo/update_sell_memo.htm?&seller_id=" + state.SellerNumId + u"&biz_order_id="
        + orderId
        + u"&user_type=1&page_num=null&auction_title=&biz_order_time_begin=& "
        + u"biz_order_time_end=&comment_status=&buyer_nick=&auction_status=&logistics_service=&_tb_token_="
        + state.TbToken
        + u"&event_submit_do_query=1&action=memo%2FUpdateSellMemoAction&user_type=1&pageNum=&auctionTitle="
          u"&bizOrderTimeBegin=&"
        + u"bizOrderTimeEnd=&commentStatus=&buyerNick=&auctionStatus=&returnUrl=&logisticsService=&biz_order_id="
        + orderId + u"&flag=" + QString::number(flag) + u"&memo=" + web::FormEncodeGbk(untabbed);
}

// Each kind must match the link text exactly; the first three use the trade host.
QString ActionPageUrl(const QString &kind, const QString &orderId)
{
    if (kind == u"修改价格")
        return trade() + u"/trade/modify_price.htm?bizOrderId=" + orderId + u"&biz_type=200";
    if (kind == u"延长收货时间")
        return trade() + u"/trade/delay_time_out_date.htm?biz_order_id=" + orderId + u"&biz_type=200&has_refund=true";
    if (kind == u"关闭交易")
        return trade() + u"/trade/cancel_order.htm?biz_order_id=" + orderId + u"&biz_type=200";
    // Always the mall's host, whatever the shop type.
    if (kind == u"修改收货地址")
        return http(keys::MallTradeHost) + u"/order/modify_deliver_address.htm?biz_order_id=" + orderId;
    return {};
}

QString LogisticsPageUrl(const QString &orderId)
{
    return http(keys::LogisticsHost) + u"/user/order_detail_new.htm?trade_id=" + orderId;
}

// Example: nicks {"a", "b"} give uids=a;b after encoding, and an empty list gives an empty uids
// value. ParseOnlineStatus maps the reply's values back by this same position.
QString OnlineStatusUrl(const QStringList &nicks)
{
    QString uids;
    for (qsizetype i = 0; i < nicks.size(); ++i) {
        if (i > 0)
            uids += u';';
        uids += web::UrlEncodeGbk(nicks[i]);
    }
    return http(keys::StatusHost) + u"/muliuserstatus.aw?beginnum=0&site=cntaobao&charset=gbk&uids=" + uids
        + u"&callback=jsonp1347208868315";
}

QString ImChatUrl(const QString &nick)
{
    return http(keys::ImLinkHost) + u"/msg.aw?v=2&uid=" + web::UrlEncodeGbk(nick)
        + u"&site=cntaobao&s=2&charset=GB2312";
}

QString FavoriteUrl(const QString &itemId)
{
    return http(keys::FavoriteHost) + u"/popup/add_collection.htm?id=" + itemId + u"&itemtype=1&scjjc=1";
}

QString ItemPageUrl(const QString &itemId)
{
    return http(keys::ItemHost) + u"/item.htm?id=" + itemId;
}

QString TradeSnapshotUrl(const QString &snapshotId)
{
    return trade() + u"/trade/detail/trade_snap.htm?tradeID=" + snapshotId;
}

// The return address is written already encoded: the scheme and slashes appear as %3A%2F%2F and
// %2F, and the trade host goes in raw between them. Decoded, it is the address SoldItemsPage
// returns.
QString SignInPageUrl()
{
    return http(keys::LoginHost) + u"/member/login.jhtml?style=minisimple&redirectURL=" + u"http%3A%2F%2F"
        + setting(keys::TradeHost) + u"%2Ftrade%2Fitemlist%2Flist_sold_items.htm";
}

// Uses the same mall test as OrderDetailUrl, so the Host header matches the detail address's host.
FetchHeaders DetailFetchHeaders(const SellerState &state)
{
    const QLatin1String host = state.ShopType == kShopMall ? keys::MallTradeHost : keys::TradeHost;
    return {setting(host), SoldItemsPage()};
}

FetchHeaders SnapshotFetchHeaders()
{
    return {setting(keys::TradeHost), SoldItemsPage()};
}

// The Host is DescHost, while the Referer is the item page on ItemHost.
FetchHeaders ItemPageFetchHeaders(const QString &itemId)
{
    return {setting(keys::DescHost), ItemPageUrl(itemId)};
}

QStringList StatusLabels()
{
    return labels(kStatuses);
}

QStringList CommentLabels()
{
    return labels(kComments);
}

QStringList ComplaintLabels()
{
    return labels(kComplaints);
}

// The hidden table lets labels the list never offers still map to a code; for example, "异常订单"
// gives "EXCEPTIONAL".
QString StatusCode(const QString &label)
{
    if (label.isEmpty())
        return QStringLiteral("ALL");
    if (const Label *l = find(kStatuses, label))
        return l->code.toString();
    if (const Label *l = find(kHiddenStatuses, label))
        return l->code.toString();
    return {};
}

QString CommentCode(const QString &label)
{
    if (label.isEmpty())
        return QStringLiteral("ALL");
    const Label *l = find(kComments, label);
    return l ? l->code.toString() : QString();
}

// There is no empty-label default here: an empty label finds no row, so SoldItemsAdvanced sends
// tradeDissension with no value.
QString ComplaintCode(const QString &label)
{
    const Label *l = find(kComplaints, label);
    return l ? l->code.toString() : QString();
}

} // namespace kavro::orders
