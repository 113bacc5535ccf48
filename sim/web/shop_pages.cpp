/*
 * Builds the substitute marketplace's pages as HTML strings from its shop and order data: the
 * sold-items list, the order detail page, the sign-in form, small action and confirmation pages,
 * and short replies such as the online-status callback and the memo text. Helpers in the anonymous
 * namespace make the shared pieces (site navigation, bulk styles and scripts, footer, item rows,
 * operation links, hidden order data), and the public functions join them in page order. Names,
 * titles, memos and similar data text pass through Escaped, and link query values pass through
 * linkValue. The two full seller pages pass through withCrLf last. No state is kept between calls;
 * the static tables are constant.
 */
#include "shop_pages.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace kavro::simweb {

namespace {

// The marketplace's servers end their lines with CR LF, and the module's blank stripping
// takes out CR LF pairs only; a lone LF (from text already so ended) is left as it is.
QString withCrLf(const QString &text)
{
    // The reserve adds room for one CR per 40 characters, an estimate of line length; longer or
    // shorter lines only change how often the string grows.
    QString out;
    out.reserve(text.size() + text.size() / 40);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A CR goes before each LF that lacks one, and the i == 0 test keeps text[i - 1] in range;
        // for example "a\nb\r\nc" becomes "a\r\nb\r\nc", with the existing pair left alone.
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'))
            out += u'\r';
        out += text[i];
    }
    return out;
}

QString dealTimeText(const SimOrder &o)
{
    // 24-hour form, for example "2026-12-10 09:12:00"; an invalid dealTime gives an empty string.
    return o.dealTime.toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

QString http(const QString &host)
{
    // Hosts are held without a scheme, and every link on these pages is plain http.
    return u"http://"_s + host;
}

// A value percent-encoded as UTF-8 for links of our own that nothing reads back.
QString linkValue(const QString &text)
{
    // The result holds only ASCII, so fromLatin1 loses nothing; "小美" becomes "%E5%B0%8F%E7%BE%8E",
    // and unreserved characters such as letters and digits pass through unchanged.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString titleWithSearch(const QString &title, const QString &search)
{
    // The containment test runs on the raw title, but the replacement runs on the escaped title
    // with the escaped search, so a search holding "&" or "<" still lines up with its entity form.
    const QString escaped = Escaped(title);
    if (search.isEmpty() || !title.contains(search))
        return escaped;
    // Each occurrence is wrapped, and both checks are case-sensitive; title "A&B pen" with search
    // "&B" gives "A<font color="red">&amp;B</font> pen".
    const QString marked = u"<font color=\"red\">"_s + Escaped(search) + u"</font>"_s;
    return QString(escaped).replace(Escaped(search), marked);
}

QString lower(OrderStatus status)
{
    // The lower-case code feeds the "status-..." CSS class of the order footer.
    return StatusCode(status).toLower();
}

// Styles of a seller page: many small rules, as the real style sheets have.
QString styleSheet(const QString &scope, int rules)
{
    // Only six property blocks and twelve part names are cycled, so the sheet grows with the rule
    // count without growing these tables.
    static const char16_t *const kProps[] = {
        u"margin:0 auto;padding:4px 8px;",
        u"border:1px solid #e5e5e5;background:#fbfbfb;",
        u"font:12px/1.5 tahoma,arial,\\5b8b\\4f53;color:#3c3c3c;",
        u"display:inline-block;*display:inline;*zoom:1;vertical-align:middle;",
        u"text-align:left;white-space:nowrap;overflow:hidden;text-overflow:ellipsis;",
        u"background:url(http://img.shopcdn.com.example/sys/common/sprite.png) no-repeat -20px -40px;",
    };
    static const char16_t *const kParts[] = {u"hd", u"bd", u"ft", u"box", u"menu", u"tab", u"tip", u"btn",
                                             u"list", u"col", u"row", u"icon"};
    QString css = u"<style type=\"text/css\">\n"_s;
    for (int i = 0; i < rules; ++i) {
        // The i / 12 suffix keeps every selector distinct across cycles; for i = 13 the rule is
        // ".sold-bd-1 .list" with property blocks 1 and 3.
        css += u'.' + scope + u'-' + QString::fromUtf16(kParts[i % 12]) + u'-' + QString::number(i / 12) + u" ."_s
            + QString::fromUtf16(kParts[(i * 5 + 3) % 12]) + u"{"_s + QString::fromUtf16(kProps[i % 6])
            + QString::fromUtf16(kProps[(i + 2) % 6]) + u"}\n"_s;
    }
    return css + u"</style>\n"_s;
}

QString configScript(const SimHosts &h, const QString &page, int modules)
{
    // appId is seven times the page name's length, so "sold" gives 28 and "detail" gives 42;
    // g_config also carries the trade and login hosts.
    QString js = u"<script type=\"text/javascript\">\nvar g_config = {appId:"_s + QString::number(page.size() * 7)
        + u", assetsServer:\"http://img.shopcdn.com.example\", page:\""_s + page + u"\", tradeServer:\""_s
        + http(h.trade) + u"\", loginServer:\""_s + http(h.login) + u"\"};\n"_s;
    // Each module registers as "trade/<page>/mod<i>" with its own J_Mod<i> element; the count only
    // sets how much script a page carries, and 0 leaves g_config alone.
    for (int i = 0; i < modules; ++i) {
        js += u"KISSY.add(\"trade/"_s + page + u"/mod"_s + QString::number(i)
            + u"\", function(S, DOM, Event){ var el = DOM.get(\"#J_Mod"_s + QString::number(i)
            + u"\"); if(!el){return;} Event.on(el, \"click\", function(ev){ ev.halt(); S.log(\"mod"_s
            + QString::number(i) + u" clicked\"); DOM.toggleClass(el, \"mod-open\"); }); }, {requires:[\"dom\",\"event\"]});\n"_s;
    }
    return js + u"</script>\n"_s;
}

// With an account the bar shows the nick link (with the shop's numeric id) and a logout link; with
// an empty account it shows the welcome text and a sign-in link instead.
QString siteNav(const SimHosts &h, const QString &account, const QString &id)
{
    QString nav = u"<div id=\"site-nav\"><div class=\"site-nav-bd\"><p class=\"login-info\">您好，"_s;
    if (!account.isEmpty()) {
        // The nick link in the marketplace's old markup (upper-case tag, bare attribute
        // values), which a browser engine serialises in the other form.
        nav += u"<A class=user-nick href=\""_s + http(h.trade) + u"/member/seller_home.htm?userid="_s + id
            + u"&amp;from=sitenav\" target=_top>"_s + Escaped(account) + u"</A> <a href=\""_s + http(h.login)
            + u"/member/logout.jhtml\">退出</a>"_s;
    } else {
        nav += u"欢迎来到网上商城！<a href=\""_s + http(h.login) + u"/member/login.jhtml\">请登录</a>"_s;
    }
    nav += u"</p><ul class=\"quick-menu\">"_s;
    static const char16_t *const kMenu[] = {u"我要买", u"我的淘宝", u"卖家中心", u"联系客服", u"购物车", u"收藏夹",
                                            u"网站导航", u"手机版", u"商家支持", u"规则中心"};
    // The bound of 10 matches the ten entries of kMenu; each entry links /nav/<i>.htm and two
    // sub-pages a.htm and b.htm.
    for (int i = 0; i < 10; ++i) {
        nav += u"<li class=\"menu-item\"><div class=\"menu\"><a class=\"menu-hd\" href=\""_s + http(h.trade)
            + u"/nav/"_s + QString::number(i) + u".htm\" target=\"_top\" rel=\"nofollow\">"_s
            + QString::fromUtf16(kMenu[i]) + u"<b></b></a><div class=\"menu-bd\"><div class=\"menu-bd-panel\">"
            + u"<a href=\""_s + http(h.trade) + u"/nav/"_s + QString::number(i) + u"/a.htm\">常用功能</a> <a href=\""_s
            + http(h.trade) + u"/nav/"_s + QString::number(i) + u"/b.htm\">帮助</a></div></div></div></li>"_s;
    }
    return nav + u"</ul></div></div>\n"_s;
}

QString footer()
{
    // The footer is the same on every page and uses no data.
    QString f = u"<div id=\"footer\"><div class=\"footer-hd\"><p>"_s;
    static const char16_t *const kLinks[] = {u"关于我们", u"合作伙伴", u"营销中心", u"廉正举报", u"联系客服",
                                             u"开放平台", u"诚征英才", u"联系我们", u"网站地图", u"法律声明"};
    for (const char16_t *link : kLinks)
        f += u"<a href=\"http://www.shop.com.example/about/\" target=\"_blank\">"_s + QString::fromUtf16(link)
            + u"</a><b>|</b>"_s;
    return f + u"</p></div><div class=\"footer-bd\"><p>© 2003-2024 版权所有 增值电信业务经营许可证：浙B2-00000000</p>"
               u"</div></div>\n"_s;
}

QString operations(const SimHosts &h, const SimOrder &o)
{
    // Every operation link ends with this order number, placed right after the path's query key.
    const QString num = o.orderNum;
    // Each path in the switch ends with its query key, so num completes it; data-spm is "op" plus
    // the label's length, for example "发货" gives "op2".
    auto op = [&](const QString &path, const QString &text) -> QString {
        return u"<p><a class=\"op-link J_MakePoint\" href=\""_s + http(h.trade) + path + num
            + u"&amp;biz_type=200\" target=\"_blank\" data-spm=\"op"_s + QString::number(text.size()) + u"\">"_s + text
            + u"</a></p>"_s;
    };
    QString ops = u"<div class=\"operations\">"_s;
    // Each OrderStatus has a case: unpaid orders get price change and close, FrontPaid and Paid
    // share ship and print, Sent and Success both offer the logistics view, and Closed only
    // deletion.
    switch (o.status) {
    case OrderStatus::NotPaid:
        ops += op(u"/trade/modify_price.htm?bizOrderId="_s, u"修改价格"_s)
            + op(u"/trade/cancel_order.htm?biz_order_id="_s, u"关闭交易"_s);
        break;
    case OrderStatus::FrontPaid:
    case OrderStatus::Paid:
        ops += op(u"/trade/consign.htm?trade_id="_s, u"发货"_s) + op(u"/trade/print.htm?trade_id="_s, u"打印快递单"_s);
        break;
    case OrderStatus::Sent:
        ops += op(u"/trade/delay_time_out_date.htm?biz_order_id="_s, u"延长收货时间"_s)
            + op(u"/user/order_detail_new.htm?trade_id="_s, u"查看物流"_s);
        break;
    case OrderStatus::Success:
        ops += op(u"/trade/rate.htm?trade_id="_s, u"评价"_s) + op(u"/user/order_detail_new.htm?trade_id="_s, u"查看物流"_s);
        break;
    case OrderStatus::Closed:
        ops += op(u"/trade/delete_order.htm?trade_id="_s, u"删除订单"_s);
        break;
    }
    return ops + u"</div>"_s;
}

QString afterService(const SimItem &item)
{
    // A refund state shows as plain text; RefundState::None falls through to the complaint link.
    switch (item.refund) {
    case RefundState::Refunding:
        return u"退款中"_s;
    case RefundState::Refunded:
        return u"退款成功"_s;
    case RefundState::Cancelled:
        return u"已取消"_s;
    case RefundState::None:
        break;
    }
    return u"<a class=\"complain\" href=\"#\">投诉</a>"_s;
}

QString listItem(const SimHosts &h, const SimItem &item, const QString &titleSearch)
{
    // The item link uses the item host and id; the snapshot link further down goes to the trade
    // host with the snapshot id instead.
    const QString itemUrl = http(h.item) + u"/item.htm?id="_s + item.itemId;
    QString props;
    for (const QString &p : item.sku)
        props += u"<span class=\"prop\">"_s + Escaped(p) + u"</span>"_s;
    // Price and quantity appear both as the cell's title attribute and as its text, unescaped, so
    // they must hold no markup characters.
    return u"<tr class=\"order-item\" data-itemid=\""_s + item.itemId
        + u"\"><td class=\"baobei\"><a class=\"pic J_MakePoint\" target=\"_blank\" href=\""_s + itemUrl
        + u"\"><img alt=\"查看宝贝详情\" src=\""_s + item.picture + u"\"/></a><div class=\"desc\"><p class=\"baobei-name\">"
        + u"<a class=\"J_MakePoint\" href=\""_s + itemUrl + u"\" target=\"_blank\">"_s + titleWithSearch(item.title, titleSearch)
        + u"</a></p><p class=\"props\">"_s + props + u"</p><p class=\"snap\"><a class=\"J_MakePoint\" href=\""_s
        + http(h.trade) + u"/trade/detail/trade_snap.htm?tradeID="_s + item.snapshotId
        + u"\">[交易快照]</a></p></div></td><td class=\"price\" title=\""_s
        + item.price + u"\">"_s + item.price + u"</td><td class=\"num\" title=\""_s + item.quantity + u"\">"_s
        + item.quantity + u"</td><td class=\"after-service\">"_s + afterService(item) + u"</td></tr>\n"_s;
}

QString orderData(const SimOrder &o)
{
    QString items;
    for (const SimItem &item : o.items) {
        // The comma goes before every item but the first; an order without items gives
        // "subOrders":[].
        if (!items.isEmpty())
            items += u',';
        // The JSON sits inside a double-quoted attribute, so its quotes are written as &quot;;
        // skuId is the item id plus "01", quantity is written unquoted as a number, and refund is
        // the enum's position (None 0, Refunding 1, Refunded 2, Cancelled 3).
        items += u"{&quot;itemId&quot;:&quot;"_s + item.itemId + u"&quot;,&quot;skuId&quot;:&quot;"_s + item.itemId
            + u"01&quot;,&quot;quantity&quot;:"_s + item.quantity + u",&quot;price&quot;:&quot;"_s + item.price
            + u"&quot;,&quot;refund&quot;:"_s + QString::number(int(item.refund)) + u"}"_s;
    }
    // isB2C is true only when the order's shop index equals kMallShop, not from the shop's mall
    // flag.
    return u"<input type=\"hidden\" class=\"J_OrderData\" value=\"{&quot;bizOrderId&quot;:&quot;"_s + o.orderNum
        + u"&quot;,&quot;status&quot;:&quot;"_s + StatusCode(o.status) + u"&quot;,&quot;payTime&quot;:&quot;"_s
        + dealTimeText(o) + u"&quot;,&quot;realTotal&quot;:&quot;"_s + o.total + u"&quot;,&quot;isB2C&quot;:"_s
        + (o.shop == kMallShop ? u"true"_s : u"false"_s) + u",&quot;subOrders&quot;:["_s + items + u"]}\"/>"_s;
}


// --- detail page ---

QString detailStatusCell(const SimOrder &o, const SimItem &item, const SimHosts &h)
{
    // The refund link names the order, not the item, so every refunding item of one order points
    // to the same page.
    const QString refundUrl = http(h.trade) + u"/trade/refund/refund_detail.htm?biz_order_id="_s + o.orderNum;
    switch (item.refund) {
    case RefundState::Refunding:
        return u"<a class=\"refund-status refund-doing\" href=\""_s + refundUrl + u"\" target=\"_blank\">退款中</a>"_s;
    case RefundState::Refunded:
        return u"<a class=\"refund-status refund-done\" href=\""_s + refundUrl + u"\" target=\"_blank\">退款成功</a>"_s;
    case RefundState::Cancelled:
        // A cancelled item still shows the order status, with the escaped cancel reason carried in
        // the link's title.
        return StatusText(o.status) + u" <a class=\"refund-reason J_ViewReason\" href=\"#\" title=\"取消原因："_s
            + Escaped(item.cancelReason) + u"\">查看原因</a>"_s;
    case RefundState::None:
        break;
    }
    return StatusText(o.status);
}

QString detailItem(const SimHosts &h, const SimOrder &o, const SimItem &item)
{
    const QString itemUrl = http(h.item) + u"/item.htm?id="_s + item.itemId;
    QString props;
    for (const QString &p : item.sku)
        props += u"<span>"_s + Escaped(p) + u"</span>\n                    "_s;
    QString discount;
    // No discounts show as a single "-"; otherwise each one becomes an escaped list entry.
    if (item.discounts.isEmpty()) {
        discount = u"-"_s;
    } else {
        discount = u"<ul>\n"_s;
        for (const QString &d : item.discounts)
            discount += u"                        <li>"_s + Escaped(d) + u"</li>\n"_s;
        discount += u"                    </ul>"_s;
    }
    // The indented layout and line breaks are part of the page text; withCrLf later turns each of
    // these LFs into CR LF.
    return u"            <tr class=\"item-row\">\n                <td class=\"item\">\n"
           u"                    <div class=\"pic s50\"><a href=\""_s + itemUrl + u"\" target=\"_blank\"><img alt=\""_s
        + Escaped(item.title) + u"\" src=\""_s + item.picture + u" \"/></a></div>\n"
        + u"                    <div class=\"desc\"><span class=\"name\"><a href=\""_s + itemUrl + u"\" title=\""_s
        + Escaped(item.title) + u"\" target=\"_blank\">"_s + Escaped(item.title)
        + u"</a></span><span class=\"snap\"><a href=\""_s + http(h.trade) + u"/trade/detail/trade_snap.htm?tradeID="_s
        + item.snapshotId + u"\" target=\"_blank\">[交易快照]</a></span>\n"
          u"                    <span class=\"service\"><img src=\"http://img.shopcdn.com.example/sys/common/icon/xb.png\" "
          u"title=\"如实描述\" alt=\"\"/></span></div>\n                </td>\n"
          u"                <td class=\"sku\">\n                    <div class=\"props\">"_s
        + props + u"</div>\n                </td>\n                <td class=\"price\">"_s + item.price
        + u"</td>\n                <td class=\"num\">"_s + item.quantity + u"</td>\n                <td class=\"discount\">"_s
        + discount + u"</td>\n                <td class=\"status\">"_s + detailStatusCell(o, item, h)
        + u"</td>\n                <td class=\"total\"><strong>"_s + item.price + u"</strong></td>\n            </tr>\n"_s;
}

QString steps(const SimOrder &o)
{
    static const char16_t *const kSteps[] = {u"拍下商品", u"付款到支付宝", u"卖家发货", u"确认收货", u"评价"};
    // Steps reached: NotPaid 1, Sent 3, Success 5, and every other status (FrontPaid, Paid,
    // Closed) 2.
    const int reached = o.status == OrderStatus::NotPaid ? 1
        : o.status == OrderStatus::Sent                  ? 3
        : o.status == OrderStatus::Success               ? 5
                                                          : 2;
    QString s = u"<ol class=\"trade-steps\">"_s;
    for (int i = 0; i < 5; ++i) {
        // The first "reached" steps get step-done, so a Sent order marks steps 1 to 3; only step 1
        // carries the deal time.
        s += u"<li class=\"step-"_s + QString::number(i + 1) + (i < reached ? u" step-done"_s : QString()) + u"\"><span>"
            + QString::fromUtf16(kSteps[i]) + u"</span><em>"_s + (i == 0 ? dealTimeText(o) : QString()) + u"</em></li>"_s;
    }
    return s + u"</ol>\n"_s;
}

QString partyTable(const SimHosts &h, const SimOrder &o, bool mall)
{
    // The seller cell shows only a label chosen by mall, and the Alipay trade number is "2024"
    // followed by the order number.
    return u"<table class=\"party-info\"><caption>交易双方</caption><tr><th>买家：</th><td><a href=\""_s + http(h.trade)
        + u"/member/buyer_info.htm?nick="_s + linkValue(o.buyer) + u"\" target=\"_blank\">"_s + Escaped(o.buyer)
        + u"</a></td><th>卖家：</th><td>"_s + (mall ? u"天猫商家"_s : u"淘宝卖家"_s)
        + u"</td></tr><tr><th>交易号：</th><td>"_s + o.orderNum + u"</td><th>成交时间：</th><td>"_s + dealTimeText(o)
        + u"</td></tr><tr><th>支付宝交易号：</th><td>2024"_s + o.orderNum
        + u"</td><th>付款方式：</th><td>"_s + (o.creditCard ? u"信用卡"_s : u"余额宝"_s) + u"</td></tr></table>\n"_s;
}

} // namespace

QString Escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Only &, <, > and the double quote are replaced; the single quote passes through, so the
    // output fits text and double-quoted attributes. The reserve is a lower bound.
    for (const QChar c : text) {
        if (c == u'&')
            out += u"&amp;"_s;
        else if (c == u'<')
            out += u"&lt;"_s;
        else if (c == u'>')
            out += u"&gt;"_s;
        else if (c == u'"')
            out += u"&quot;"_s;
        else
            out += c;
    }
    return out;
}

QString OrderBlockHtml(const SimHosts &h, const SimOrder &o, const QString &titleSearch)
{
    // The block's id is "order" plus the order number, and data-status carries the upper-case
    // status code, which the footer class repeats in lower case.
    QString b = u"<div class=\"trade-order J_TradeOrder\" id=\"order"_s + o.orderNum + u"\" data-status=\""_s
        + StatusCode(o.status) + u"\">\n<table class=\"bought-table\"><colgroup><col class=\"baobei\"/><col class=\"price\"/>"
        + u"<col class=\"quantity\"/><col class=\"after-service\"/></colgroup>\n<tbody class=\"order-hd\"><tr><td colspan=\"4\">"
        + u"<input type=\"checkbox\" class=\"J_OrderCheck\" value=\""_s + o.orderNum
        + u"\"/><span class=\"order-num\"><label>订单编号："_s + o.orderNum
        + u"</label></span><span class=\"deal-time\">成交时间："_s + dealTimeText(o) + u"</span>"_s;
    if (o.creditCard)
        b += u"<span class=\"pay-icon credit\" title=\"买家已使用信用卡付款\"></span>"_s;
    if (o.mobileShop)
        b += u"<span class=\"from-icon mobile\" title=\"该订单来自您的手机淘宝店铺\"></span>"_s;
    // The buyer nick is escaped for the attribute and text, and percent-encoded for the buyer-info
    // and chat links.
    b += u"<span class=\"buyer-info\"><a class=\"buyer-mod J_BuyerNick\" data-nick=\""_s + Escaped(o.buyer)
        + u"\" data-display=\"inline\" href=\""_s + http(h.trade) + u"/member/buyer_info.htm?nick="_s + linkValue(o.buyer)
        + u"\" target=\"_blank\">"_s + Escaped(o.buyer) + u"</a><a class=\"ww-inline\" href=\""_s + http(h.imLink)
        + u"/msg.aw?v=2&amp;uid="_s + linkValue(o.buyer)
        + u"&amp;site=cntaobao&amp;s=2&amp;charset=utf-8\" target=\"_blank\" title=\"和我联系\"><span>旺旺</span></a></span>"_s;
    if (o.memoFlagShown) {
        // The memo picture is chosen by flag, for example flag 3 gives op_memo_3.png, and the
        // escaped memo becomes its title.
        b += u"<a class=\"memo-flag J_MemoFlag\" href=\"#\" title=\""_s + Escaped(o.memo)
            + u"\"><img src=\"http://img.shopcdn.com.example/sys/common/icon/trade/op_memo_"_s + QString::number(o.flag)
            + u".png\" alt=\"备忘\"/></a>"_s;
    }
    b += u"</td></tr></tbody>\n<tbody class=\"order-bd\">\n"_s;
    for (const SimItem &item : o.items)
        b += listItem(h, item, titleSearch);
    // The footer shows the status, detail link, total, post type and fee, the status's operation
    // links, the memo again and the hidden order data, in that order.
    b += u"</tbody>\n<tbody class=\"order-ft\"><tr><td colspan=\"4\"><div class=\"trade-status\"><strong class=\"J_TradeStatus "
         u"status-"_s
        + lower(o.status) + u"\">"_s + StatusText(o.status) + u"</strong><p><a class=\"detail-link\" href=\""_s + http(h.trade)
        + u"/trade/detail/trade_item_detail.htm?bizOrderId="_s + o.orderNum
        + u"\" target=\"_blank\">详情</a></p></div><div class=\"amount\"><p><strong class=\"J_OrderPrice\">"_s + o.total
        + u"</strong></p><p><span class=\"post-type\">("_s + o.postType + u":</span><span class=\"J_PostFee\">"_s
        + o.postFee + u")</span></p></div>"_s + operations(h, o)
        + u"<div class=\"memo-text\">"_s + Escaped(o.memo) + u"</div>"_s + orderData(o)
        + u"</td></tr></tbody>\n</table>\n</div>\n"_s;
    return b;
}

QString SoldItemsHtml(const SellerPage &seller, const QList<const SimOrder *> &orders, const QString &titleSearch)
{
    // hosts is read without a check, so it must be set; shop may be null, giving an empty user id
    // and no mall bar.
    const SimHosts &h = *seller.hosts;
    QString p = u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n<html><head>"
                u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\"/><title>已卖出的宝贝</title>\n"_s
        + styleSheet(u"sold"_s, 60) + configScript(h, u"sold"_s, 8) + u"</head>\n<body>\n"_s
        + siteNav(h, seller.account, seller.shop ? seller.shop->numId : QString());
    if (seller.shop && seller.shop->mall) {
        p += u"<div class=\"mall-bar\"><a class=\"mall-join\" href=\""_s + http(h.mallSite)
            + u"/go/chn/mall/zhaoshang_produce.php\" target=\"_blank\">商城招商</a></div>\n"_s;
    }
    p += u"<div id=\"page\"><div class=\"sidebar\"><ul>"_s;
    static const char16_t *const kSide[] = {u"已卖出的宝贝", u"评价管理", u"物流工具", u"发货", u"退款管理", u"出售中的宝贝",
                                            u"仓库中的宝贝", u"店铺装修"};
    for (const char16_t *item : kSide)
        p += u"<li><a href=\""_s + http(h.trade) + u"/seller/"_s + linkValue(QString::fromUtf16(item)) + u".htm\">"_s
            + QString::fromUtf16(item) + u"</a></li>"_s;
    // The token goes into a single-quoted value unescaped; the search box is refilled with the
    // escaped title search.
    p += u"</ul></div>\n<div id=\"main\"><form id=\"J_SearchForm\" action=\"/trade/itemlist/list_sold_items.htm\" "
         u"method=\"get\"><input name='_tb_token_' type='hidden' value='"_s
        + seller.tbToken + u"'><input type=\"hidden\" name=\"action\" value=\"itemlist/QueryAction\"/>"
        + u"<label>宝贝名称：<input type=\"text\" name=\"auctionTitle\" value=\""_s + Escaped(titleSearch)
        + u"\"/></label><label>买家昵称：<input type=\"text\" name=\"buyerNick\"/></label><button type=\"submit\">搜索订单"
          u"</button></form>\n"_s;
    // An empty list adds the no-result notice, yet the trade-list wrapper and pagination are still
    // written.
    if (orders.isEmpty())
        p += u"<div class=\"no-result\"><p>没有符合条件的宝贝，请尝试其他搜索条件。</p></div>\n"_s;
    p += u"<!--begin 订单块list begin -->\n<div class=\"trade-list\">\n"_s;
    // Orders are drawn in the order given, and each pointer must be non-null.
    for (const SimOrder *o : orders)
        p += OrderBlockHtml(h, *o, titleSearch);
    p += u"</div>\n <!--end 订单块list end -->\n<div class=\"pagination\"><a class=\"page-cur\">1</a></div></div></div>\n"_s
        + footer() + u"</body></html>\n"_s;
    // The CR LF pass runs on the whole finished page, after all pieces are joined.
    return withCrLf(p);
}

QString OrderDetailHtml(const SimHosts &h, const SimOrder &o, bool mall)
{
    const DeliveryAddress &a = o.address;
    // mall switches the declared charset, the title, the style scope and the script's page name
    // (with its appId); the address line joins its five fields with "，", so an empty phone still
    // leaves an empty slot, as in "name，mobile，，address，zip".
    QString p = u"<!DOCTYPE html>\n<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset="_s
        + (mall ? u"utf-8"_s : u"gbk"_s) + u"\"/><title>"_s + (mall ? u"订单详情 - 天猫"_s : u"交易详情"_s)
        + u"</title>\n"_s + styleSheet(mall ? u"tm-detail"_s : u"detail"_s, 100)
        + configScript(h, mall ? u"tmdetail"_s : u"detail"_s, 22) + u"</head>\n<body>\n"_s
        + siteNav(h, QString(), QString()) + u"<div id=\"detail\" class=\"trade-detail\">\n"_s + steps(o)
        + u"<div class=\"status-box\"><h3>当前订单状态："_s + StatusText(o.status)
        + u"</h3><p class=\"tip\">如果买家已经付款，请尽快发货；交易超时将自动关闭。</p></div>\n"
        + u"<h3 class=\"section-title\">订单信息</h3>\n<table class=\"simple-list logistics-info\">\n"
        + u"    <tr>\n        <th>收货地址：</th>\n        <td>"_s + Escaped(a.name) + u"，"_s + Escaped(a.mobile) + u"，"_s
        + Escaped(a.phone) + u"，"_s + Escaped(a.address) + u"，"_s + Escaped(a.zip) + u"</td>\n    </tr>\n"_s;
    // The buyer-message row is left out entirely when the message is empty.
    if (!o.buyerMessage.isEmpty())
        p += u"    <tr>\n        <th>买家留言：</th>\n        <td>"_s + Escaped(o.buyerMessage) + u"</td>\n    </tr>\n"_s;
    // An empty courier shows as "无"; the post type is written unescaped.
    p += u"    <tr>\n        <th>运送方式：</th>\n        <td>"_s + o.postType + u"</td>\n    </tr>\n"
        + u"    <tr>\n        <th>物流公司：</th>\n        <td>"_s + (o.courier.isEmpty() ? u"无"_s : o.courier)
        + u"</td>\n    </tr>\n</table>\n"_s;
    // The memo box is written even when the memo is empty.
    p += u"<div class=\"bz\"><span class=\"title\">备忘：</span><br />"_s + Escaped(o.memo) + u"</div>\n"_s
        + partyTable(h, o, mall);
    p += u"<table class=\"order-table\">\n    <thead><tr><th>宝贝</th><th>宝贝属性</th><th>单价(元)</th><th>数量</th>"
         u"<th>优惠</th><th>状态</th><th>商品总价(元)</th></tr></thead>\n    <tbody class=\"order\">\n"_s;
    for (const SimItem &item : o.items)
        p += detailItem(h, o, item);
    p += u"    </tbody>\n</table>\n<div class=\"total-box\"><p>实付款：<strong class=\"total-price\">"_s + o.total
        + u"</strong> 元（含运费："_s + o.postFee + u" 元）</p></div>\n</div>\n"_s + footer() + u"</body></html>\n"_s;
    return withCrLf(p);
}

QString SignInHtml(const SimHosts &h, const QString &redirect, const QString &account, const QString &error)
{
    // Unlike the seller pages, this page skips withCrLf and keeps LF line ends; the error box
    // appears only for a non-empty error, and the redirect travels in a hidden field.
    return u"<!DOCTYPE html>\n<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\"/>"
           u"<title>会员登录</title>\n"_s
        + styleSheet(u"login"_s, 20)
        + u"</head>\n<body class=\"minisimple\">\n<div id=\"login\"><h2>账户登录</h2>\n"
        + (error.isEmpty() ? QString() : u"<div class=\"login-msg error\"><p class=\"error\">"_s + Escaped(error) + u"</p></div>\n"_s)
        + u"<form id=\"J_StaticForm\" action=\"/member/login.jhtml\" method=\"post\">\n"
        + u"<div class=\"field\"><label for=\"TPL_username_1\">账户名：</label><input type=\"text\" id=\"TPL_username_1\" "
          u"name=\"TPL_username\" class=\"login-text\" value=\""_s
        + Escaped(account) + u"\" maxlength=\"32\" tabindex=\"1\"/></div>\n"
        + u"<div class=\"field\"><label for=\"TPL_password_1\">登录密码：</label><input type=\"password\" "
          u"id=\"TPL_password_1\" name=\"TPL_password\" class=\"login-text\" maxlength=\"20\" tabindex=\"2\"/></div>\n"
        + u"<input type=\"hidden\" name=\"redirectURL\" value=\""_s + Escaped(redirect) + u"\"/>\n"
        + u"<div class=\"submit\"><button type=\"submit\" id=\"J_SubmitStatic\" tabindex=\"3\">登 录</button></div>\n"
        + u"</form><p class=\"register\"><a href=\""_s + http(h.login) + u"/member/register.jhtml\" target=\"_blank\">免费注册</a>"
          u"</p></div>\n</body></html>\n"_s;
}

QString OnlineStatusReply(const QString &callback, const QList<bool> &online)
{
    QString values;
    // Values keep the order of the list; callback "cb" with {true, false} gives
    // cb({"success":true,"data":[1,0]}); and an empty list gives "data":[].
    for (qsizetype i = 0; i < online.size(); ++i) {
        if (i > 0)
            values += u',';
        values += online[i] ? u'1' : u'0';
    }
    return callback + u"({\"success\":true,\"data\":["_s + values + u"]});"_s;
}

QString ChatLinkHtml(const QString &uid)
{
    // The uid is escaped before it is placed in the text.
    return u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\"/><title>旺旺</title></head>"
           u"<body><p>正在打开与 "_s
        + Escaped(uid) + u" 的聊天窗口……</p></body></html>\n"_s;
}

QString ActionPageHtml(const QString &title, const SimOrder &o, const QString &formPath)
{
    QString fields;
    // The form field is chosen by exact title; any title other than the three named ones gets the
    // address field, prefilled with the escaped address.
    if (title == u"修改价格")
        fields = u"<label>新的价格：<input type=\"text\" name=\"price\" value=\""_s + o.total + u"\"/></label>"_s;
    else if (title == u"关闭交易")
        fields = u"<label>关闭理由：<select name=\"reason\"><option>买家不想买了</option><option>缺货</option></select></label>"_s;
    else if (title == u"延长收货时间")
        fields = u"<label>延长：<select name=\"days\"><option>3</option><option>5</option></select> 天</label>"_s;
    else
        fields = u"<label>收货地址：<input type=\"text\" name=\"address\" value=\""_s + Escaped(o.address.address)
            + u"\"/></label>"_s;
    // The title is written unescaped into both the title element and the heading, and the form
    // posts to formPath with the order number as biz_order_id.
    return u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\"/><title>"_s + title
        + u"</title></head><body><h3>"_s + title + u"</h3><p>订单编号："_s + o.orderNum + u"</p><form method=\"post\" action=\""_s
        + formPath + u"?biz_order_id="_s + o.orderNum + u"\">"_s + fields
        + u"<button type=\"submit\">确定</button></form></body></html>\n"_s;
}

QString ActionDoneHtml(const QString &title)
{
    // The same success text is shown for every action, and only the title differs.
    return u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\"/><title>"_s + title
        + u"</title></head><body><p class=\"ok\">操作成功</p></body></html>\n"_s;
}

QString MallSiteHtml()
{
    return u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\"/><title>商城招商</title>"
           u"</head><body><h1>商城招商</h1></body></html>\n"_s;
}

QString ErrorPageHtml(int status)
{
    // The status number appears in both the title and the message text.
    return u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\"/><title>"_s
        + QString::number(status) + u"</title></head><body><h1>服务器繁忙</h1><p>请稍后再试（"_s + QString::number(status)
        + u"）。</p></body></html>\n"_s;
}

QString MemoReply(const SimOrder &o)
{
    // An empty memo gives the fixed "no memo yet" text; otherwise the memo is returned unescaped.
    return o.memo.isEmpty() ? u"暂时没有备忘信息"_s : o.memo;
}

} // namespace kavro::simweb
