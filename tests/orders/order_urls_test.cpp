/*
 * Checks the order address builders against literal expected addresses, under the hosts and clock
 * pinned by the global environment. Addresses that end in clock text are built from Clock's own
 * texts, so the cases hold whatever format the clock gives. Further tests cover the empty seller
 * state, labels without a code, a moving clock, the host and page pairs used for fetches, and the
 * mapping from search labels to codes.
 */
#include "orders/order_urls.h"

#include "web/clock.h"

#include <gtest/gtest.h>

using namespace kavro::orders;
using kavro::web::Clock;
using namespace Qt::StringLiterals;

namespace {

// A signed-in market shop with a seller id and a token; mall() differs only in shop type, which
// moves detail addresses and detail fetches to the mall trade host.
SellerState market(const QString &id = u"2088100"_s)
{
    SellerState s;
    s.Authorised = true;
    s.ShopType = u"集市"_s;
    s.SellerNumId = id;
    s.TbToken = u"tok3n"_s;
    return s;
}

SellerState mall()
{
    SellerState s = market();
    s.ShopType = u"商城"_s;
    return s;
}

// One row: a name for failure messages, the built address and the literal address it must equal.
struct AddressCase {
    const char *name;
    QString built;
    QString expected;
};

// Each address against its literal form, typed out piece by piece.
TEST(OrderUrls, EveryAddressAsWritten)
{
    // Both texts come from Clock at test time, while the environment has it pinned, so built and
    // expected addresses see the same moment.
    const QString dt = Clock::dateTimeText();
    const QString tm = Clock::timeText();
    // Several expected addresses therefore hold a raw blank, not %20 or +.
    ASSERT_TRUE(dt.contains(u' ')); // the date-time text carries a blank, appended as it is
    const QString sold = u"http://trade.tshop.com/trade/itemlist/list_sold_items.htm"_s;

    // Points to watch in these cases: the buyer query percent-encodes the name byte by byte, ASCII
    // included, while the online-status and IM addresses keep ASCII as is; the status query uses
    // page 1, the advanced and single-order queries page 0; the single-order query has no seller
    // id and no clock text; detail goes to the trade host for a market shop or before sign-in, and
    // to the mall host with ?& before the id for a mall shop; an address change always uses the
    // mall host and an unknown action gives an empty string.
    const AddressCase cases[] = {
        {"bare sold-items page", SoldItemsPage(), sold},
        {"by buyer", SoldItemsByBuyer(u"王小明"_s),
         sold + u"?user_type=1&event_submit_do_query=1&action=itemlist/query_action&_fmt.q._0.b="
                u"%CD%F5%D0%A1%C3%F7&kavro="_s + tm},
        {"by ASCII buyer: every byte encoded", SoldItemsByBuyer(u"abc"_s),
         sold + u"?user_type=1&event_submit_do_query=1&action=itemlist/query_action&_fmt.q._0.b=%61%62%63&kavro="_s
             + tm},
        {"recent", SoldItemsRecent(), sold + u"?Vbtime="_s + dt},
        {"not paid", SoldItemsNotPaid(),
         sold + u"?auctionStatus=NOT_PAID&user_type=1&event_submit_do_query=1&action=itemlist/query_action&Time="_s
             + dt},
        {"by status", SoldItemsByStatus(market(), u"SEND"_s),
         sold + u"?event_submit_do_query=1&closeorder_flag=1&isArchive=false&isArchiveDefault=0&user_type=1&"
                u"pageNum=1&order=desc&order_type=orderList&isQueryMore=&select_shop_name=&isOwnOfficialShop=false&"
                u"sellerNumID=2088100&auctionTitle=&bizOrderTimeBegin=&"
                u"bizOrderHourBegin=00&bizOrderMinBegin=&bizOrderTimeEnd=&bizOrderHourEnd=00&"
                u"bizOrderMinEnd=&buyerNick=&auctionStatus=SEND&commentStatus=ALL&bizOrderId="
                u"&logisticsService=ALL&tradeDissension=ALL&auctionType=0&queryTag=0&shopName=All"
                u"&action=itemlist%2FQueryAction&fromTag=truePrint&Vbtime = "_s
             + dt},
        {"advanced", SoldItemsAdvanced(market(), u"笔记本"_s, u"李娜娜"_s, u"1234&x"_s, u"PAID"_s, u"ALL"_s, u"BUYER_SUIT"_s),
         sold + u"?event_submit_do_query=1&closeorder_flag=1&isArchive=false&isArchiveDefault=0&user_type=1&pageNum=0"
                u"&order=desc&order_type=orderList&isQueryMore=&select_shop_name=&isOwnOfficialShop=false&"
                u"sellerNumID=2088100&auctionTitle=%B1%CA%BC%C7%B1%BE"
                u"&bizOrderTimeBegin=&bizOrderHourBegin=00&bizOrderMinBegin=&bizOrderTimeEnd=&bizOrderHourEnd=00"
                u"&bizOrderMinEnd=&buyerNick=%C0%EE%C4%C8%C4%C8&auctionStatus=PAID&commentStatus=ALL"
                u"&bizOrderId=1234&x&logisticsService=ALL&tradeDissension=BUYER_SUIT&auctionType=0&queryTag=0"
                u"&shopName=All&action=itemlist%2FQueryAction&time="_s
             + dt},
        {"one order", SoldItemsOneOrder(u"5551"_s),
         sold + u"?event_submit_do_query=1&closeorder_flag=1&isArchive=false&isArchiveDefault=0&user_type=1"
                u"&pageNum=0&order=desc&order_type=orderList&isQueryMore=&select_shop_name=&isOwnOfficialShop=false"
                u"&auctionTitle=&bizOrderTimeBegin=&bizOrderHourBegin=00&bizOrderMinBegin=&bizOrderTimeEnd="
                u"&bizOrderHourEnd=00&bizOrderMinEnd=&buyerNick=&auctionStatus=ALL&commentStatus=ALL&bizOrderId=5551"
                u"&logisticsService=ALL&tradeDissension=ALL&auctionType=0&queryTag=0&shopName=All"
                u"&action=itemlist%2FQueryAction"_s},
        {"detail, market shop", OrderDetailUrl(market(), u"77"_s),
         u"http://trade.tshop.com/trade/detail/trade_item_detail.htm?bizOrderId=77"_s},
        {"detail, before sign-in", OrderDetailUrl(SellerState{}, u"77"_s),
         u"http://trade.tshop.com/trade/detail/trade_item_detail.htm?bizOrderId=77"_s},
        {"detail, mall shop", OrderDetailUrl(mall(), u"77"_s),
         u"http://trade.tmall.com:8080/detail/orderDetail.htm?&bizOrderId=77"_s},
        {"detail, mall sign-in form", MallDetailSignInUrl(u"77"_s),
         u"http://trade.tmall.com:8080/detail/orderDetail.htm?bizOrderId=77"_s},
        {"memo read", MemoReadUrl(u"77"_s),
         u"http://trade.tshop.com/trade/json/memo_info.htm?user_type=seller&_input_charset=gb2312&orderid=77&"_s + dt},
        {"memo update", MemoUpdateUrl(market(), u"77"_s, 3, u"a\tb c\r\nd/e"_s),
         u"http://trade.tshop.com/trade/memo/update_sell_memo.htm?&seller_id=2088100&biz_order_id=77"
         u"&user_type=1&page_num=null&auction_title=&biz_order_time_begin=& "
         u"biz_order_time_end=&comment_status=&buyer_nick=&auction_status=&logistics_service=&_tb_token_=tok3n"
         u"&event_submit_do_query=1&action=memo%2FUpdateSellMemoAction&user_type=1&pageNum=&auctionTitle="
         u"&bizOrderTimeBegin=&bizOrderTimeEnd=&commentStatus=&buyerNick=&auctionStatus=&returnUrl="
         u"&logisticsService=&biz_order_id=77&flag=3&memo=ab+c%0D%0Ad%2Fe"_s},
        {"change price", ActionPageUrl(u"修改价格"_s, u"77"_s),
         u"http://trade.tshop.com/trade/modify_price.htm?bizOrderId=77&biz_type=200"_s},
        {"extend receipt time", ActionPageUrl(u"延长收货时间"_s, u"77"_s),
         u"http://trade.tshop.com/trade/delay_time_out_date.htm?biz_order_id=77&biz_type=200&has_refund=true"_s},
        {"close the trade", ActionPageUrl(u"关闭交易"_s, u"77"_s),
         u"http://trade.tshop.com/trade/cancel_order.htm?biz_order_id=77&biz_type=200"_s},
        {"change the address: always the mall host", ActionPageUrl(u"修改收货地址"_s, u"77"_s),
         u"http://trade.tmall.com:8080/order/modify_deliver_address.htm?biz_order_id=77"_s},
        {"unknown action", ActionPageUrl(u"查看物流"_s, u"77"_s), QString()},
        {"logistics", LogisticsPageUrl(u"77"_s), u"http://wuliu.tshop.com/user/order_detail_new.htm?trade_id=77"_s},
        {"online status", OnlineStatusUrl({u"王小明"_s, u"tb_9"_s, u"李娜娜"_s}),
         u"http://amos.status.com/muliuserstatus.aw?beginnum=0&site=cntaobao&charset=gbk&uids="
         u"%CD%F5%D0%A1%C3%F7;tb_9;%C0%EE%C4%C8%C4%C8&callback=jsonp1347208868315"_s},
        {"online status, one nick", OnlineStatusUrl({u"a"_s}),
         u"http://amos.status.com/muliuserstatus.aw?beginnum=0&site=cntaobao&charset=gbk&uids=a"
         u"&callback=jsonp1347208868315"_s},
        {"IM chat link: ASCII kept, Chinese encoded", ImChatUrl(u"tb_王小明"_s),
         u"http://amos.link.com/msg.aw?v=2&uid=tb_%CD%F5%D0%A1%C3%F7&site=cntaobao&s=2&charset=GB2312"_s},
        {"favourites", FavoriteUrl(u"4021"_s), u"http://favorite.tshop.com/popup/add_collection.htm?id=4021&itemtype=1&scjjc=1"_s},
        {"item page", ItemPageUrl(u"4021"_s), u"http://item.tshop.com/item.htm?id=4021"_s},
        {"snapshot", TradeSnapshotUrl(u"s9"_s), u"http://trade.tshop.com/trade/detail/trade_snap.htm?tradeID=s9"_s},
        {"sign-in page", SignInPageUrl(),
         u"http://login.tshop.com/member/login.jhtml?style=minisimple&redirectURL="
         u"http%3A%2F%2Ftrade.tshop.com%2Ftrade%2Fitemlist%2Flist_sold_items.htm"_s},
    };
    // In the memo update the tab is dropped, the blank becomes +, and CR, LF and the slash are
    // percent-encoded; the sign-in page carries the fully encoded sold-items address as its
    // redirect.
    for (const AddressCase &c : cases)
        EXPECT_EQ(c.built, c.expected) << c.name;
}

// A default SellerState gives an empty seller id and an empty token, and the addresses are still
// built with those keys present.
TEST(OrderUrls, EmptySellerIdBeforeSignIn)
{
    const SellerState none;
    EXPECT_TRUE(SoldItemsByStatus(none, u"DROP"_s).contains(u"&sellerNumID=&auctionTitle=&"));
    EXPECT_TRUE(SoldItemsAdvanced(none, {}, {}, {}, u"ALL"_s, u"ALL"_s, u"ALL"_s).contains(u"&sellerNumID=&auctionTitle=&"));
    // A save before any list was loaded sends an empty token.
    EXPECT_TRUE(MemoUpdateUrl(none, u"1"_s, 0, {}).contains(u"&_tb_token_=&event_submit_do_query=1"));
}

// Label lookups are exact, so the shortened label has no code and auctionStatus stays empty; an
// empty comment label maps to ALL, but an empty complaint label maps to an empty code.
TEST(OrderUrls, UnknownStatusLabelLeavesTheCodeEmpty)
{
    const QString url = SoldItemsAdvanced(market(), {}, {}, {}, StatusCode(u"已发货"_s), CommentCode({}),
                                          ComplaintCode({}));
    EXPECT_TRUE(url.contains(u"&auctionStatus=&commentStatus=ALL&")) << url.toStdString();
    EXPECT_TRUE(url.contains(u"&tradeDissension=&auctionType=0")) << url.toStdString();
}

TEST(OrderUrls, DateTimeTextEndsTheStatusQueryAfterBlanks)
{
    const QString url = SoldItemsByStatus(market(), u"REFUNDING"_s);
    // The blanks around the equals sign in the last key are part of the expected text.
    EXPECT_TRUE(url.endsWith(u"&fromTag=truePrint&Vbtime = "_s + Clock::dateTimeText()));
}

TEST(OrderUrls, AddressesFollowTheClock)
{
    const QString before = SoldItemsRecent();
    // Moves the clock, then restores the moment the global environment set, so tests that run
    // later still see that moment.
    Clock::setNowForTest(QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5)));
    const QString after = SoldItemsRecent();
    Clock::setNowForTest(QDateTime(QDate(2024, 5, 6), QTime(14, 21, 37)));
    EXPECT_NE(before, after);
    // The check accepts a two-digit or four-digit year, since the clock's text format is not
    // pinned here.
    EXPECT_TRUE(after.contains(u"2030") || after.contains(u"30")) << after.toStdString();
}

// Each pair is a host and a page address: detail fetches use the mall trade host only for a mall
// shop, and the item page pairs the DescHost value with the item's own address.
TEST(OrderUrls, FetchHeaders)
{
    const QString sold = u"http://trade.tshop.com/trade/itemlist/list_sold_items.htm"_s;
    EXPECT_EQ(DetailFetchHeaders(market()), (FetchHeaders{u"trade.tshop.com"_s, sold}));
    EXPECT_EQ(DetailFetchHeaders(SellerState{}), (FetchHeaders{u"trade.tshop.com"_s, sold}));
    EXPECT_EQ(DetailFetchHeaders(mall()), (FetchHeaders{u"trade.tmall.com:8080"_s, sold}));
    EXPECT_EQ(SnapshotFetchHeaders(), (FetchHeaders{u"trade.tshop.com"_s, sold}));
    EXPECT_EQ(ItemPageFetchHeaders(u"42"_s),
              (FetchHeaders{u"dsc.tshopcdn.com"_s, u"http://item.tshop.com/item.htm?id=42"_s}));
}

TEST(SearchCodes, LabelsInListOrder)
{
    EXPECT_EQ(StatusLabels(), (QStringList{u"全部"_s, u"等待买家付款"_s, u"买家已付款"_s, u"卖家已发货"_s, u"交易成功"_s,
                                          u"交易关闭"_s, u"待付款和待发货订单"_s, u"退款中的订单"_s}));
    EXPECT_EQ(CommentLabels(), (QStringList{u"全部"_s, u"需我评价"_s, u"我已评价"_s, u"对方已评"_s, u"双方已评"_s}));
    EXPECT_EQ(ComplaintLabels(), (QStringList{u"全部"_s, u"买家投诉"_s, u"我已投诉"_s, u"退款中"_s}));
}

// StatusCode also knows two labels that StatusLabels does not list; a code passed as a label, a
// trailing blank, or another list's label gives an empty code.
TEST(SearchCodes, EveryLabel)
{
    const struct {
        QString (*code)(const QString &);
        const char16_t *label;
        const char16_t *expected;
    } cases[] = {
        {StatusCode, u"", u"ALL"},
        {StatusCode, u"全部", u"ALL"},
        {StatusCode, u"等待买家付款", u"NOT_PAID"},
        {StatusCode, u"买家已付款", u"PAID"},
        {StatusCode, u"卖家已发货", u"SEND"},
        {StatusCode, u"交易成功", u"SUCCESS"},
        {StatusCode, u"交易关闭", u"DROP"},
        {StatusCode, u"待付款和待发货订单", u"NOT_SEND"},
        {StatusCode, u"退款中的订单", u"REFUNDING"},
        {StatusCode, u"定金已付", u"FRONT_PAID"},
        {StatusCode, u"异常订单", u"EXCEPTIONAL"},
        {StatusCode, u"交易成功 ", u""}, // exact comparison
        {StatusCode, u"ALL", u""},
        {CommentCode, u"", u"ALL"},
        {CommentCode, u"全部", u"ALL"},
        {CommentCode, u"需我评价", u"I_HAS_NOT_COMMENT"},
        {CommentCode, u"我已评价", u"I_HAS_COMMENT"},
        {CommentCode, u"对方已评", u"OTHER_HAS_COMMENT"},
        {CommentCode, u"双方已评", u"ALL_COMMENT"},
        {CommentCode, u"好评", u""},
        {ComplaintCode, u"", u""},
        {ComplaintCode, u"全部", u"ALL"},
        {ComplaintCode, u"买家投诉", u"BUYER_SUIT"},
        {ComplaintCode, u"我已投诉", u"SELLER_SUIT"},
        {ComplaintCode, u"退款中", u"REFUNDING"},
        {ComplaintCode, u"退款中的订单", u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.code(QString::fromUtf16(c.label)), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.label).toStdString();
}

} // namespace
