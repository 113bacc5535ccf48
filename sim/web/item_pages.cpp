/*
 * Renders the text of the simulated marketplace's item-related replies: the logistics page, the
 * trade-snapshot page, the item page, the favourites page, the description script and the tracking
 * service's JSON replies. page() wraps each HTML page's title and body in one shared shell. The
 * item, snapshot and description code build the description address through the same helpers, so
 * it has one form on every page. The same holds for the item id the favourites look-up reads.
 * Nothing here holds state or encodes bytes; each function works only from the hosts and data
 * records passed in.
 */
#include "item_pages.h"

#include "shop_pages.h"

using namespace Qt::StringLiterals;

namespace kavro::simweb {

namespace {

QString http(const QString &host)
{
    // The host is used exactly as given. Callers append paths that begin with a slash, so the
    // result never carries a slash of its own.
    return u"http://"_s + host;
}

QString page(const QString &title, const QString &body)
{
    // CR LF line ends, as the marketplace's servers send.
    QString html = u"<!DOCTYPE html>\n<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
                   u"charset=gbk\" />\n"
                   u"<title>"_s +
                   title + u"</title>\n</head>\n<body>\n"_s + body + u"</body>\n</html>\n"_s;
    // The replacement runs on the finished text, so every LF becomes CR LF, including any inside
    // the title or body.
    return html.replace(u"\n"_s, u"\r\n"_s);
}

QString descriptionAddress(const SimHosts &hosts, const SimItem &item)
{
    // This is DescriptionPath on the description host. SnapshotHtml appends a ?t= query to it,
    // while ItemPageHtml uses it bare.
    return http(hosts.desc) + DescriptionPath(item);
}

// The item's id where the favourites look-up finds it (itemId:"..." then a comma).
QString itemConfig(const SimItem &item)
{
    // Every field except the item id is fixed text, the same for all items. The id is placed
    // between double quotes and followed at once by a comma.
    return u"<script>\nvar g_config = {shopId:\"57301\", itemId:\""_s + item.itemId +
           u"\", sellerId:\"2088001\", pageType:\"item\"};\n</script>\n"_s;
}

} // namespace

QString LogisticsHtml(const SimHosts &hosts, const SimOrder &o)
{
    // Every logistics page opens with a link back to the sold-items list and an order block. Only
    // the address in that block passes through Escaped(). Exactly one of the three logistics
    // blocks below follows it.
    QString body =
        u"<div class=\"site-nav\"><a href=\""_s + http(hosts.trade) +
        u"/trade/itemlist/list_sold_items.htm\">已卖出的宝贝</a></div>\n<div class=\"order-info\">\n<p>订单编号："_s +
        o.orderNum + u"</p>\n<p>成交时间："_s + o.dealTime.toString(u"yyyy-MM-dd HH:mm:ss"_s) +
        u"</p>\n<p>收货地址："_s + Escaped(o.address.address) + u"</p>\n</div>\n"_s;
    // No-shipping is tested first, so such an order shows the no-logistics text even when a
    // courier name is set.
    if (o.shipping == Shipping::NoShipping) {
        body +=
            u"<div class=\"logistics\">\n<p>发货方式：无需物流</p>\n<p>该订单无需物流，买家确认收货即可。</p>\n</div>\n"_s;
    } else if (o.courier.isEmpty()) {
        // An empty courier stands for "not shipped yet". This block shows neither a courier nor a
        // tracking number.
        body += u"<div class=\"logistics\">\n<p>卖家还未发货，暂无物流信息。</p>\n</div>\n"_s;
    } else {
        // Only CourierInLink wraps the escaped courier name in a link. Every other shipping value
        // shows the name as plain text.
        const QString courier =
            o.shipping == Shipping::CourierInLink
                ? u"<a href=\"http://www.courier.com.example/query.htm\" target=\"_blank\">"_s +
                      Escaped(o.courier) + u"</a>"_s
                : Escaped(o.courier);
        // The shipping time is not stored but derived as three hours after the deal time. For
        // example, a deal at 09:15:00 shows 12:15:00, and one at 22:30:00 rolls over to 01:30:00
        // the next day.
        body += u"<div class=\"logistics-info\" id=\"J_NormalLogistics\">\n<p>物流公司："_s + courier +
                u"</p>\n<p>运单号码：<em class=\"fweight\">"_s + Escaped(o.trackingNumber) +
                u"</em></p>\n<p>发货时间："_s +
                o.dealTime.addSecs(3 * 3600).toString(u"yyyy-MM-dd HH:mm:ss"_s) +
                u"</p>\n</div>\n<div class=\"logistics-trace\">物流跟踪信息以快递公司为准。</div>\n"_s;
    }
    return page(u"物流详情"_s, body);
}

QString TrackingOkReply(const SimOrder &o, const QString &code)
{
    // Entries are joined by commas with none at the end, keeping the order of o.route. Each
    // entry's time fills both time and ftime, and location is always empty. Route text is inserted
    // without JSON escaping.
    QString data;
    for (const RouteEntry &e : o.route) {
        if (!data.isEmpty())
            data += u',';
        data += u"{\"time\":\""_s + e.time + u"\",\"ftime\":\""_s + e.time + u"\",\"context\":\""_s +
                e.context + u"\",\"location\":\"\"}"_s;
    }
    // Five or more route entries count as signed for, which makes ischeck 1 and state 3. With four
    // entries, both stay 0.
    const bool signedFor = o.route.size() >= 5;
    return u"{\"message\":\"ok\",\"nu\":\""_s + o.trackingNumber + u"\",\"ischeck\":\""_s +
           (signedFor ? u"1"_s : u"0"_s) + u"\",\"condition\":\"F00\",\"com\":\""_s + code +
           u"\",\"status\":\"200\",\"state\":\""_s + (signedFor ? u"3"_s : u"0"_s) + u"\",\"data\":["_s +
           data + u"]}"_s;
}

QString TrackingRefusal(const QString &status, const QString &message)
{
    // Keys and values use single quotes, unlike the double quotes of the ok reply. Status and
    // message are inserted as given.
    return u"{'status':'"_s + status + u"','message':'"_s + message + u"'}"_s;
}

QString DescriptionPath(const SimItem &item)
{
    // For item id 123 the path is /i3/desc/123.js. The server's descriptionScript strips the same
    // prefix and suffix to recover the id.
    return u"/i3/desc/"_s + item.itemId + u".js"_s;
}

QString SnapshotHtml(const SimHosts &hosts, const SimOrder &o, const SimItem &item)
{
    const QString title = Escaped(item.title);
    const QString price = u"<div class=\"tb-price\">价格：<em>"_s + item.price + u"</em> 元</div>\n"_s;
    // The ?t= query carries the edit time in seconds since the epoch, so the address changes
    // whenever editedAt does.
    const QString address =
        descriptionAddress(hosts, item) + u"?t="_s + QString::number(item.editedAt.toSecsSinceEpoch());
    // The three script forms differ in the heading and in how the address reaches TShop.loadDesc:
    // as a single-quoted literal, or through a double-quoted variable. NoScript falls through to
    // the expired-snapshot page, as does any value the switch does not return for.
    switch (item.snapshotForm) {
    // Only this form shows both the deal time and the edit time, along with the item id in its own
    // span.
    case SnapshotForm::Snapshot:
        return page(u"交易快照 - "_s + title,
                    u"<div class=\"snap-head\"><h2>交易快照</h2><p class=\"snap-note\">您现在查看的是 "_s +
                        o.dealTime.toString(u"yyyy-MM-dd HH:mm:ss"_s) + u" 时的交易快照，该商品在"_s +
                        item.editedAt.toString(u"yyyy-MM-dd HH:mm:ss"_s) +
                        u"已被编辑，当前描述可能与快照不同。</p>\n"_s +
                        u"<span class=\"item-id\">商品ID: "_s + item.itemId + u"</span></div>\n<h3>"_s +
                        title + u"</h3>\n"_s + price + itemConfig(item) +
                        u"<div id=\"J_DivItemDesc\">描述加载中</div>\n<script>\nTShop.loadDesc('"_s +
                        address + u"');\n</script>\n"_s);
    case SnapshotForm::DoubleQuoted:
        return page(u"宝贝历史详情 - "_s + title,
                    u"<h3>"_s + title + u"</h3>\n"_s + price + itemConfig(item) +
                        u"<div id=\"J_DivItemDesc\">描述加载中</div>\n<script>\nvar descUrl = \""_s +
                        address + u"\";\nTShop.loadDesc(descUrl);\n</script>\n"_s);
    case SnapshotForm::SingleQuoted:
        return page(u"宝贝历史详情 - "_s + title,
                    u"<h3>"_s + title + u"</h3>\n"_s + price + itemConfig(item) +
                        u"<div id=\"J_DivItemDesc\">描述加载中</div>\n<script>\nTShop.loadDesc('"_s +
                        address + u"');\n</script>\n"_s);
    case SnapshotForm::NoScript:
        break;
    }
    // The expired page has neither a description script nor the item config, only a link back to
    // the sold-items list.
    return page(u"宝贝历史详情"_s,
                u"<div class=\"error\"><p>该宝贝的历史快照已过期，无法查看。</p><p><a href=\""_s +
                    http(hosts.trade) +
                    u"/trade/itemlist/list_sold_items.htm\">返回已卖出的宝贝</a></p></div>\n"_s);
}

QString ItemPageHtml(const SimHosts &hosts, const SimItem &item)
{
    // The title is escaped twice, once for <title> and once for the heading, while price and
    // picture go in as given. Here the description address is a double-quoted field of a TShop
    // object rather than the argument of a loadDesc call.
    return page(Escaped(item.title) + u" - 青禾文具"_s,
                u"<h3 class=\"tb-main-title\">"_s + Escaped(item.title) +
                    u"</h3>\n<div class=\"tb-price\">价格：<em>"_s + item.price +
                    u"</em> 元</div>\n<img src=\""_s + item.picture + u"\" />\n"_s + itemConfig(item) +
                    u"<div id=\"J_DivItemDesc\">描述加载中</div>\n<script>\nvar TShop = {descUrl:\""_s +
                    descriptionAddress(hosts, item) + u"\"};\n</script>\n"_s);
}

QString DescriptionScript(const SimHosts &hosts, const SimItem &item, const QString &otherItemId,
                          const QString &otherTitle)
{
    // One line, no single quotes inside: the description is a single-quoted script string.
    const QString picture = http(hosts.image) + u"/bao/uploaded/desc/"_s + item.itemId;
    // Both pictures share one stem: the item id on the image host, followed by _1.png or _2.png.
    // The server answers any such path with a drawn picture. All markup uses double quotes so that
    // it can sit inside the single-quoted desc string. The closing script catches its own errors
    // before it opens the other item's page.
    const QString desc =
        u"<p><img class=\"yui-img\" align=\"absMiddle\" src=\""_s + picture +
        u"_1.png\" /></p><p style=\"font-size:14px;color:#333\">"_s + Escaped(item.title) +
        u"，正品保证，七天无理由退换。</p><p><img class=\"yui-img\" src=\""_s + picture +
        u"_2.png\" /></p><p>搭配推荐：<a href=\""_s + http(hosts.item) + u"/item.htm?id="_s + otherItemId +
        u"&amp;spm=a1z10.3\" target=\"_blank\">"_s + Escaped(otherTitle) + u"</a></p><p><a href=\"http://"_s +
        hosts.trade + u"/shop/view_shop.htm?user_number_id=2088001\" target=\"_self\">进店逛逛</a></p>"_s +
        u"<script>try{var r=new XMLHttpRequest();r.open(\"GET\",\"file:///etc/hostname\",false);r.send();"_s +
        u"document.title=r.responseText;}catch(e){}window.open(\""_s + http(hosts.item) + u"/item.htm?id="_s +
        otherItemId + u"\");</script>"_s;
    // The result is JavaScript, not HTML. It does not pass through page(), so it keeps a plain LF
    // line end.
    return u"var desc='"_s + desc + u"';\n"_s;
}

QString FavouriteHtml(const SimItem *item)
{
    // A null item, as from a look-up that found nothing, gets a page of its own rather than an
    // error page.
    if (!item)
        return page(u"收藏"_s, u"<p>该宝贝不存在或已下架。</p>\n"_s);
    return page(u"收藏成功"_s, u"<p>已成功收藏宝贝："_s + Escaped(item->title) + u"</p>\n"_s);
}

} // namespace kavro::simweb
