/*
 * Checks the order-detail parser: ParseOrderDetail reads a detail page into address text, buyer
 * message, seller memo and items, ApplyDetail merges that result into an Order taken from the
 * list, and the tooltip and chat helpers format the merged Order. Pages are assembled from small
 * helpers that mimic the page's markup, so each case varies one part. The truncated and hostile
 * cases check that a field is read whole or not at all.
 */
#include "orders/order_detail_parser.h"

#include <gtest/gtest.h>

using namespace kavro::orders;
using namespace Qt::StringLiterals;

namespace {

// A null message leaves out the buyer-message row; an empty but non-null one would still add it.
QString infoTable(const QString &addressCell, const QString &message)
{
    QString t = u"<table class=\"simple-list logistics-info\">\r\n <tr>\r\n\t<th>收货地址：</th>\r\n\t<td>"_s + addressCell
        + u"</td>\r\n </tr>\r\n"_s;
    if (!message.isNull())
        t += u" <tr><th>买家留言：</th><td>"_s + message + u"</td></tr>\r\n"_s;
    return t + u" <tr><th>运送方式：</th><td>快递</td></tr>\r\n</table>"_s;
}

// The title appears twice, as attribute and as link text, and a blank follows the picture address
// that the expected picture value lacks, while price and number are expected back exactly as
// passed, blanks included.
QString detailItem(const QString &title, const QString &sku, const QString &discount, const QString &price,
                   const QString &num, const QString &status, const QString &pic)
{
    return u"<tr><td class=\"item\"><div class=\"pic s50\"><a href=\"#\"><img alt=\"图\" src=\""_s + pic
        + u" \"/></a></div><div class=\"desc\"><span class=\"name\"><a href=\"#\" title=\""_s + title
        + u"\" target=\"_blank\">"_s + title + u"</a></span></div></td>\r\n<td class=\"sku\">\r\n  <div class=\"props\">"_s
        + sku + u"</div>\r\n</td><td class=\"price\">"_s + price + u"</td><td class=\"num\">"_s + num
        + u"</td><td class=\"discount\">"_s + discount + u"</td><td class=\"status\">"_s + status + u"</td></tr>\r\n"_s;
}

// The memo sits between the memo label and the closing div, and the items go inside the order
// tbody.
QString detailPage(const QString &info, const QString &memo, const QString &items)
{
    return u"<html><body><div class=\"nav\">订单详情</div>"_s + info + u"<div class=\"bz\"><span>备忘：</span><br />"_s + memo
        + u"</div><table><tbody class=\"order\">"_s + items + u" </tbody></table></body></html>"_s;
}

QString fullPage()
{
    return detailPage(
        infoTable(u"王小明，13800138000，0571-88886666，浙江省 杭州市 西湖区 文三路100号，310000"_s, u"请 尽快发货"_s),
        u"\r\n  老客户 送便签  "_s,
        detailItem(u"A5笔记本"_s, u"<span>颜色：黑色</span>\r\n <span>规格：A5</span>"_s,
                   u"<ul>\r\n<li>满99减10</li>\r\n<li>店铺优惠</li></ul>"_s, u" 12.00 "_s, u"2"_s, u"买家已付款"_s,
                   u"http://img/a_80x80.jpg"_s)
            + detailItem(u"中性笔"_s, {}, u"-"_s, u"2.00"_s, u"1"_s,
                         u"<a class=\"refund-status refund-doing\" href=\"#\">退款中</a>"_s, u"http://img/b.jpg"_s));
}

// Blanks inside the address parts, the buyer message and the memo are expected removed, while SKU
// spans and discount list entries are each joined by one blank.
TEST(OrderDetail, Fields)
{
    const OrderDetail d = ParseOrderDetail(fullPage());
    EXPECT_EQ(d.AddressText, u"姓名：王小明\r\n手机：13800138000\r\n电话：0571-88886666\r\n"
                             u"地址：浙江省杭州市西湖区文三路100号\r\n邮编：310000"_s);
    EXPECT_TRUE(d.hasBuyerMessage);
    EXPECT_EQ(d.BuyerMessage, u"请尽快发货"_s); // read from the stripped section
    EXPECT_EQ(d.SellerMemo, u"老客户送便签"_s);
    ASSERT_EQ(d.items.size(), 2);
    EXPECT_EQ(d.items[0], (OrderChild{u"A5笔记本"_s, u" 12.00 "_s, u"2"_s, u"http://img/a_80x80.jpg"_s, {},
                                      u"颜色：黑色 规格：A5"_s, u"满99减10 店铺优惠"_s, u"买家已付款"_s}));
    EXPECT_EQ(d.items[1].Youhui, u"-"_s);
    EXPECT_EQ(d.items[1].SKU, QString());
    EXPECT_EQ(d.items[1].Zhuantai, u"退款中"_s);
}

// The cell splits on full-width commas: the first three parts are name, mobile and phone, the last
// is the zip, and any middle parts are joined back with that comma as the address. A cell of four
// parts, or one, gives no address text.
TEST(OrderDetail, DeliveryRows)
{
    const struct {
        const char16_t *cell;
        const char16_t *address;
    } cases[] = {
        // six parts: an empty phone and an address holding "，"
        {u"李娜娜，13900001111，，上海市 浦东新区 世纪大道1号，A座1201，200120",
         u"姓名：李娜娜\r\n手机：13900001111\r\n电话：\r\n地址：上海市浦东新区世纪大道1号，A座1201\r\n邮编：200120"},
        // the zip also shows up after a "，" inside the address
        {u"陈静怡，137，，某路，200120号，200120",
         u"姓名：陈静怡\r\n手机：137\r\n电话：\r\n地址：某路，200120号\r\n邮编：200120"},
        // an empty zip
        {u"a，b，c，d，", u"姓名：a\r\n手机：b\r\n电话：c\r\n地址：d\r\n邮编："},
        {u"a，b，c，d", u""}, // four parts
        {u"", u""},
        {u"a,b,c,d,e", u""}, // ASCII commas are no separators
    };
    for (const auto &c : cases) {
        const OrderDetail d = ParseOrderDetail(detailPage(infoTable(QString::fromUtf16(c.cell), {}), {}, {}));
        EXPECT_EQ(d.AddressText, QString::fromUtf16(c.address)) << QString::fromUtf16(c.cell).toStdString();
    }
}

// A refund link is reduced to its text; a reason link is replaced by its title minus the reason
// prefix, with the blanks inside removed; plain text holding the prefix loses it together with the
// blank before it.
TEST(OrderDetail, ItemStatusCleanUp)
{
    const struct {
        const char16_t *cell;
        const char16_t *status;
    } cases[] = {
        {u"<a class=\"refund-status refund-doing\" href=\"http://x/refund?id=1\">退款中</a>", u"退款中"},
        {u"<a class=\"refund-status refund-done\" href=\"#\">退款成功</a>", u"退款成功"},
        {u"交易关闭 <a class=\"refund-reason J_ViewReason\" href=\"#\" title=\"取消原因：买家 不想要了\">查看</a>",
         u"交易关闭 买家不想要了"},
        {u"已取消 取消原因：缺货", u"已取消缺货"},
        {u"卖家已发货", u"卖家已发货"},
        {u"", u""},
        // the reason class without any link start: the text before it is empty
        {u"refund-reason J_ViewReason title=\"x\">", u" x"},
    };
    for (const auto &c : cases) {
        const OrderDetail d = ParseOrderDetail(
            detailPage({}, {}, detailItem(u"t"_s, {}, {}, {}, {}, QString::fromUtf16(c.cell), {})));
        ASSERT_EQ(d.items.size(), 1);
        EXPECT_EQ(d.items[0].Zhuantai, QString::fromUtf16(c.status)) << QString::fromUtf16(c.cell).toStdString();
    }
}

// A null page stands for a failed load: every field is empty except the memo, which holds the
// placeholder text.
TEST(OrderDetail, EmptyPageIsAFailedLoad)
{
    const OrderDetail d = ParseOrderDetail(QString());
    EXPECT_EQ(d, (OrderDetail{{}, false, {}, u"暂时没有备忘信息"_s, {}}));
    // A memo of blanks and line breaks only is no memo.
    EXPECT_EQ(ParseOrderDetail(detailPage({}, u"  \r\n\t"_s, {})).SellerMemo, u"暂时没有备忘信息"_s);
}

// ApplyDetail overwrites name, price, number and picture by position, keeps the list's snapshot
// value, leaves alone the items the page lacks, and sets detailLoaded.
TEST(OrderDetail, ApplyKeepsListValuesWhereThePageIsSilent)
{
    Order o;
    o.items = {OrderChild{u"列表名"_s, u"1"_s, u"1"_s, u"l.jpg"_s, u"snap1"_s, {}, {}, {}},
               OrderChild{u"第二件"_s, u"2"_s, u"1"_s, u"m.jpg"_s, u"snap2"_s, {}, {}, {}}};
    o.BuyerMessage = u"旧留言"_s;
    ApplyDetail(o, ParseOrderDetail(detailPage(infoTable(u"a，b，c，d，e"_s, {}), {},
                                               detailItem(u"详情名"_s, {}, {}, u"9"_s, u"3"_s, {}, u"d.jpg"_s))));
    EXPECT_TRUE(o.detailLoaded);
    EXPECT_EQ(o.items[0], (OrderChild{u"详情名"_s, u"9"_s, u"3"_s, u"d.jpg"_s, u"snap1"_s, {}, {}, {}}));
    EXPECT_EQ(o.items[1].BabyName, u"第二件"_s); // beyond the page's items
    EXPECT_FALSE(o.hasBuyerMessage);
    EXPECT_EQ(o.BuyerMessage, u"旧留言"_s); // icon hidden, value kept
    EXPECT_EQ(o.SellerMemo, u"暂时没有备忘信息"_s);
    // Each tooltip is a header line, then CRLF, then the value.
    EXPECT_EQ(AddressTooltip(o), u"买家收货地址\r\n姓名：a\r\n手机：b\r\n电话：c\r\n地址：d\r\n邮编：e"_s);
    EXPECT_EQ(MemoTooltip(o), u"卖家备忘\r\n暂时没有备忘信息"_s);

    // A page with more items than the list adds rows.
    Order one;
    one.items = {OrderChild{}};
    // fullPage has two items against the one here, so the second is appended, carrying its status.
    ApplyDetail(one, ParseOrderDetail(fullPage()));
    ASSERT_EQ(one.items.size(), 2);
    EXPECT_EQ(one.items[1].Zhuantai, u"退款中"_s);
    EXPECT_EQ(MessageTooltip(one), u"买家留言\r\n请尽快发货"_s);
}

TEST(OrderDetail, AddressToChatBeforeTheDetailLoaded)
{
    // A default Order has no address text, so only the fixed lead line and its CRLF remain.
    EXPECT_EQ(AddressChatText(Order{}), u"核对一下您的收货地址:\r\n"_s);
}

// Every prefix of the page must give each field either whole or empty, with the memo placeholder
// counting as empty, and never part of a value.
TEST(OrderDetail, TruncatedAnywhere)
{
    const QString whole = fullPage();
    const OrderDetail full = ParseOrderDetail(whole);
    for (qsizetype n = 0; n < whole.size(); ++n) {
        const OrderDetail cut = ParseOrderDetail(QStringView(whole).left(n));
        EXPECT_TRUE(cut.AddressText.isEmpty() || cut.AddressText == full.AddressText) << n;
        EXPECT_TRUE(cut.BuyerMessage.isEmpty() || cut.BuyerMessage == full.BuyerMessage) << n;
        EXPECT_TRUE(cut.SellerMemo == u"暂时没有备忘信息" || cut.SellerMemo == full.SellerMemo) << n;
        EXPECT_TRUE(cut.items.isEmpty() || cut.items == full.items) << n;
    }
}

// 5000 item cells that never close, each holding every status marker, must still give one item
// each; a row of six commas has seven empty parts, and its middle three join into an address of
// two commas.
TEST(OrderDetail, HostileInput)
{
    QString nested;
    for (int i = 0; i < 5000; ++i)
        nested += u"<td class=\"item\"><td class=\"status\">refund-status refund-doing refund-reason J_ViewReason"_s;
    const OrderDetail d = ParseOrderDetail(QString(u"<tbody class=\"order\">"_s + nested + u" </tbody>"_s));
    EXPECT_EQ(d.items.size(), 5000);
    // A delivery row of nothing but commas.
    EXPECT_EQ(AddressTextFromRow(u"，，，，，，"), u"姓名：\r\n手机：\r\n电话：\r\n地址：，，\r\n邮编："_s);
}

} // namespace
