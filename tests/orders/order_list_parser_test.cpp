/*
 * Checks the sold-items list parser. ParseSoldItemsPage finds the list between a begin comment and
 * an end comment, cuts it into order blocks at each order marker, reads order fields, items and
 * the form token, and decides the page's outcome. The online-status helpers come last: nicks are
 * gathered by order position, a reply is parsed into booleans, and the booleans are applied back
 * by index.
 */
#include "orders/order_list_parser.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace kavro::orders;
using namespace Qt::StringLiterals;

namespace {

const QString kBegin = u"<!--begin 订单块list begin -->"_s;
// The end marker includes its leading blank; a page whose end comment lacks it is treated as
// having no list.
const QString kEnd = u" <!--end 订单块list end -->"_s;

// One item as the sold-items page writes it.
QString listItem(const QString &title, const QString &price, const QString &num, const QString &pic,
                 const QString &snap)
{
    return u"<tr class=\"order-item\"><td class=\"baobei\"><a class=\"pic\" target=\"_blank\" href=\"#\">"
           u"<img alt=\"查看宝贝详情\" src=\""_s
        + pic + u"\"/></a><a href=\"http://item.tshop.com/item.htm?id=1\" target=\"_blank\">"_s + title
        + u"</a> <a href=\"http://trade.tshop.com/trade/detail/trade_snap.htm?tradeID="_s + snap
        + u"\">[交易快照]</a></td><td class=\"price\" title=\""_s + price + u"\">"_s + price
        + u"</td><td class=\"num\" title=\""_s + num + u"\">"_s + num + u"</td></tr>"_s;
}

// The defaults give one complete order, so each test changes only the fields it needs.
struct BlockSpec {
    QString num = u"1001"_s;
    QString status = u"买家已付款"_s;
    QString time = u"2024-05-06 10:00:00"_s;
    QString nick = u"王小明"_s;
    QString flag = u"2"_s; // empty: no memo picture
    bool card = false;
    bool mobile = false;
    QString items;
};

// The two icons differ only in their title text, the memo flag is the number in the picture name,
// and the footer's post type and post fee are expected joined into one value.
QString block(const BlockSpec &s)
{
    QString b = u"<div class=\"trade-order\" id=\"order"_s + s.num + u"\"><table><tr class=\"order-hd\"><td>"
                u"<span class=\"order-num\"><label>订单编号："_s
        + s.num + u"</label></span> <span class=\"deal-time\">成交时间："_s + s.time + u"</span>"_s;
    if (s.card)
        b += u"<span class=\"icon\" title=\"买家已使用信用卡付款\"></span>"_s;
    if (s.mobile)
        b += u"<span class=\"icon\" title=\"该订单来自您的手机淘宝店铺\"></span>"_s;
    b += u"<a class=\"buyer\" data-nick=\""_s + s.nick + u"\" data-display=\"inline\" href=\"#\">"_s + s.nick
        + u"</a>"_s;
    if (!s.flag.isEmpty())
        b += u"<img src=\"http://img.tshop.com/op_memo_"_s + s.flag + u".png\"/>"_s;
    b += u"</td></tr>"_s + s.items
        + u"<tr class=\"order-ft\"><td><strong class=\"J_TradeStatus status-x\">"_s + s.status
        + u"</strong><strong class=\"J_OrderPrice\">26.00</strong><span class=\"post-type\">(含快递:</span>"
          u"<span class=\"J_PostFee\">6.00)</span></td></tr></table></div>\n"_s;
    return b;
}

// The token input uses single quotes, which is the form the parser reads.
QString page(const QString &list, const QString &token = u"Tk9"_s)
{
    return u"<html><head><title>已卖出的宝贝</title></head><body><form><input name='_tb_token_' type='hidden' value='"_s
        + token + u"'></form>"_s + list + u"</body></html>"_s;
}

QString twoOrderPage()
{
    BlockSpec a;
    // The font tag inside the title is expected stripped from the item name.
    a.items = listItem(u"A5<font color=\"red\">笔记本</font>"_s, u"12.00"_s, u"2"_s, u"http://img/a.jpg"_s, u"s1"_s)
        + listItem(u"中性笔"_s, u"2.00"_s, u"1"_s, u"http://img/b.jpg"_s, u"s2"_s);
    a.card = true;
    BlockSpec b;
    b.num = u"1002"_s;
    b.status = u"交易关闭"_s;
    b.nick = u"tb_李娜娜"_s;
    b.flag.clear();
    b.mobile = true;
    b.items = listItem(u"文件夹"_s, u"5.50"_s, u"3"_s, u"http://img/c.jpg"_s, u"s3"_s);
    // The head div before the first block holds a label but no order marker, and it must not
    // become an order.
    return page(kBegin + u"<div class=\"head\">表头 <label>x</label></div>\n"_s + block(a) + block(b) + kEnd);
}

TEST(SoldItemsPage, OrdersAndItems)
{
    const SoldItemsPage p = ParseSoldItemsPage(twoOrderPage());
    EXPECT_EQ(p.TbToken, u"Tk9"_s);
    ASSERT_EQ(p.outcome, ListOutcome::Orders);
    ASSERT_EQ(p.orders.size(), 2);

    const Order &a = p.orders[0];
    EXPECT_EQ(a.OrderNum, u"1001"_s);
    EXPECT_EQ(a.Dingdanzhuangtai, u"买家已付款"_s);
    EXPECT_EQ(a.Chengjiaoshijian, u"2024-05-06 10:00:00"_s);
    EXPECT_EQ(a.Kuaidi, u"(含快递:6.00)"_s);
    EXPECT_EQ(a.ZongJiage, u"26.00"_s);
    EXPECT_EQ(a.MaijiaID, u"王小明"_s);
    EXPECT_EQ(a.QiziPng, u"2"_s);
    EXPECT_TRUE(a.Xinyongka);
    EXPECT_FALSE(a.phone);
    ASSERT_EQ(a.items.size(), 2);
    EXPECT_EQ(a.items[0], (OrderChild{u"A5笔记本"_s, u"12.00"_s, u"2"_s, u"http://img/a.jpg"_s, u"s1"_s, {}, {}, {}}));
    EXPECT_EQ(a.items[1], (OrderChild{u"中性笔"_s, u"2.00"_s, u"1"_s, u"http://img/b.jpg"_s, u"s2"_s, {}, {}, {}}));
    // Online state stays unset until ApplyOnlineStatus runs.
    EXPECT_FALSE(a.Zaixian.has_value());

    const Order &b = p.orders[1];
    EXPECT_EQ(b.OrderNum, u"1002"_s);
    EXPECT_EQ(b.Dingdanzhuangtai, u"交易关闭"_s);
    EXPECT_EQ(b.MaijiaID, u"tb_李娜娜"_s);
    EXPECT_EQ(b.QiziPng, QString()); // no memo picture
    EXPECT_FALSE(b.Xinyongka);
    EXPECT_TRUE(b.phone);
    ASSERT_EQ(b.items.size(), 1);
    EXPECT_EQ(b.items[0].BabyName, u"文件夹"_s);
}

// Outcome rules: the no-match text wins even over order blocks, an empty reply gives ReAuthorise,
// a page without an intact list gives NoContent, and an intact list with no blocks is still
// Orders, with none.
TEST(SoldItemsPage, Outcomes)
{
    const struct {
        const char *name;
        QString page;
        ListOutcome outcome;
        qsizetype orders;
    } cases[] = {
        {"no match wins over order blocks", page(kBegin + block({}) + kEnd + u"<p>没有符合条件的宝贝</p>"_s),
         ListOutcome::NoMatch, 0},
        {"empty reply", QString(), ListOutcome::ReAuthorise, 0},
        {"sign-in page instead of the list", u"<html><input id=\"TPL_username_1\"></html>"_s, ListOutcome::NoContent, 0},
        {"end marker without its leading blank", page(kBegin + block({}) + u"<!--end 订单块list end -->"_s),
         ListOutcome::NoContent, 0},
        {"list section without orders", page(kBegin + u"<p>暂无</p>"_s + kEnd), ListOutcome::Orders, 0},
        {"text before the first order is no order", page(kBegin + u"订单编号：9</label>"_s + block({}) + kEnd),
         ListOutcome::Orders, 1},
        {"end before begin", page(kEnd + block({}) + kBegin), ListOutcome::NoContent, 0},
    };
    for (const auto &c : cases) {
        const SoldItemsPage p = ParseSoldItemsPage(c.page);
        EXPECT_EQ(p.outcome, c.outcome) << c.name;
        EXPECT_EQ(p.orders.size(), c.orders) << c.name;
    }
    // The stray order number before the first block is ignored; the order that is read carries the
    // block's own 1001.
    EXPECT_EQ(ParseSoldItemsPage(page(kBegin + u"订单编号：9</label>"_s + block({}) + kEnd)).orders[0].OrderNum, u"1001"_s);
}

// The token is taken from any page that holds the single-quoted input, even one with no list, and
// an empty reply gives an empty token.
TEST(SoldItemsPage, TokenReplacedByEveryPage)
{
    EXPECT_EQ(ParseSoldItemsPage(page(u"没有符合条件的宝贝"_s, u"a1"_s)).TbToken, u"a1"_s);
    EXPECT_EQ(ParseSoldItemsPage(QString()).TbToken, QString());
    EXPECT_EQ(ParseSoldItemsPage(u"<input name=\"_tb_token_\" type=\"hidden\" value=\"q\">"_s).TbToken, QString());
}

TEST(SoldItemsPage, MissingMarkersGiveEmptyFieldsOnly)
{
    // A block holding nothing but its marker: every field empty, nothing thrown away after it.
    const SoldItemsPage p = ParseSoldItemsPage(page(kBegin + u"<div id=\"order\"></div>"_s + block({}) + kEnd));
    // The empty block ends at the next order marker, so it gives a default Order and the block
    // after it still reads.
    ASSERT_EQ(p.orders.size(), 2);
    EXPECT_EQ(p.orders[0], Order{});
    EXPECT_EQ(p.orders[1].OrderNum, u"1001"_s);
}

// Every prefix of a page: no crash, and nothing read that the whole page does not hold.
TEST(SoldItemsPage, TruncatedAnywhere)
{
    const QString whole = twoOrderPage();
    const SoldItemsPage full = ParseSoldItemsPage(whole);
    // The token may come back cut short, but only as a prefix of the whole token; a prefix never
    // reads as NoMatch, and any Orders result must equal the full page's orders.
    for (qsizetype n = 0; n < whole.size(); ++n) {
        const SoldItemsPage cut = ParseSoldItemsPage(QStringView(whole).left(n));
        EXPECT_TRUE(full.TbToken.startsWith(cut.TbToken)) << n;
        ASSERT_NE(cut.outcome, ListOutcome::NoMatch) << n;
        if (cut.outcome == ListOutcome::Orders) {
            EXPECT_EQ(cut.orders, full.orders) << n;
        } else {
            EXPECT_TRUE(cut.orders.isEmpty()) << n;
        }
    }
}

TEST(SoldItemsPage, HostileInput)
{
    // Markers only, nested and repeated, and random text: a result, never a crash.
    QString markers = kBegin;
    for (int i = 0; i < 2000; ++i)
        markers += u"id=\"orderorder-itemorder-item订单编号：</label>data-nick=\""_s;
    markers += kEnd;
    // Each repetition holds one order marker, so 2000 repetitions give 2000 orders.
    EXPECT_EQ(ParseSoldItemsPage(markers).orders.size(), 2000);

    QString noise;
    // A fixed seed keeps the noise, and so the result, the same on every run.
    QRandomGenerator random(7);
    for (int i = 0; i < 20000; ++i)
        noise += QChar(char16_t(random.bounded(0x20, 0x7F)));
    const SoldItemsPage p = ParseSoldItemsPage(noise);
    // Printable ASCII cannot hold the begin comment, which contains Chinese text, so no list is
    // found.
    EXPECT_EQ(p.outcome, ListOutcome::NoContent);

    // A nick that itself holds the order marker (twice in the block) splits the block there;
    // what comes before still reads.
    BlockSpec odd;
    odd.nick = u"x id=\"order y"_s;
    const SoldItemsPage split = ParseSoldItemsPage(page(kBegin + block(odd) + kEnd));
    // The nick appears twice, in data-nick and in the link text, so the block splits into three,
    // and the first part still holds the order number.
    ASSERT_EQ(split.orders.size(), 3);
    EXPECT_EQ(split.orders[0].OrderNum, u"1001"_s);
}

// Values are read between the brackets: 1, 1.0 and 1x count as online; 2, -1, x1 and an empty
// value do not; a reply with no brackets or no closing bracket gives no values at all.
TEST(OnlineStatus, ValuesInNickOrder)
{
    const struct {
        const char16_t *reply;
        QList<bool> online;
    } cases[] = {
        {u"jsonp1347208868315({\"success\":true,\"data\":[1,0,1]});", {true, false, true}},
        {u"[1]", {true}},
        {u"[ 1 ,1.0,2,-1,x1,1x]", {true, true, false, false, false, true}},
        {u"", {}},   // time-out: no view gets a state
        {u"[]", {}},
        {u"no brackets", {}},
        {u"[1,", {}},
        {u"[,]", {false, false}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseOnlineStatus(QString::fromUtf16(c.reply)), c.online) << QString::fromUtf16(c.reply).toStdString();
}

TEST(OnlineStatus, ThreeOrdersTwoValues)
{
    QList<Order> orders(3);
    orders[0].MaijiaID = u"a"_s;
    orders[2].MaijiaID = u"c"_s;
    // A missing nick keeps its slot as an empty entry, so reply positions line up with order
    // positions.
    EXPECT_EQ(OnlineStatusNicks(orders), (QStringList{u"a"_s, QString(), u"c"_s}));
    // Two values for three orders leave the third order unset.
    ApplyOnlineStatus(orders, ParseOnlineStatus(u"([0,1])"));
    EXPECT_EQ(orders[0].Zaixian, false);
    EXPECT_EQ(orders[1].Zaixian, true);
    EXPECT_FALSE(orders[2].Zaixian.has_value());
    // More values than orders: the rest is ignored.
    ApplyOnlineStatus(orders, {true, true, true, true});
    EXPECT_EQ(orders[2].Zaixian, true);
}

} // namespace
