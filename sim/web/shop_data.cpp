/*
 * Builds the in-memory data set the substitute marketplace serves and answers look-ups on it.
 * DefaultShopData turns fixed tables of catalog items, buyers and order rows into two shops'
 * orders: each row becomes a SimOrder whose items come from makeItem, then finish derives postage,
 * total and, for sent or successful orders, a courier and tracking number. varyShipping and
 * varySnapshots then rewrite those fields in rotation over the whole list, so they run only after
 * every order is finished and appended. BulkShopData generates a one-shop set of any size from
 * arithmetic cycles instead of tables. The ShopData look-ups are linear scans that return the
 * first match as an index (-1 when none) or a pointer into the data set's lists (nullptr when
 * none).
 */
#include "shop_data.h"

#include "chat_records.h"

#include <algorithm>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace kavro::simweb {

// Gives the label the pages show for each status; the final empty return is reached only by a
// value outside the enum.
QString StatusText(OrderStatus status)
{
    switch (status) {
    case OrderStatus::NotPaid:
        return u"等待买家付款"_s;
    case OrderStatus::FrontPaid:
        return u"定金已付"_s;
    case OrderStatus::Paid:
        return u"买家已付款"_s;
    case OrderStatus::Sent:
        return u"卖家已发货"_s;
    case OrderStatus::Success:
        return u"交易成功"_s;
    case OrderStatus::Closed:
        return u"交易关闭"_s;
    }
    return {};
}

// Sent maps to "SEND" and Closed to "DROP", not to their enum names, so anything matching these
// codes must use them as written.
QString StatusCode(OrderStatus status)
{
    switch (status) {
    case OrderStatus::NotPaid:
        return u"NOT_PAID"_s;
    case OrderStatus::FrontPaid:
        return u"FRONT_PAID"_s;
    case OrderStatus::Paid:
        return u"PAID"_s;
    case OrderStatus::Sent:
        return u"SEND"_s;
    case OrderStatus::Success:
        return u"SUCCESS"_s;
    case OrderStatus::Closed:
        return u"DROP"_s;
    }
    return {};
}

// True as soon as any item is mid-refund; Refunded or Cancelled items do not count, and an order
// with no items is not refunding.
bool SimOrder::refunding() const
{
    for (const SimItem &item : items) {
        if (item.refund == RefundState::Refunding)
            return true;
    }
    return false;
}

// The main account is the shop's nick and a sub-account is the nick, a colon and the sub-account
// name. A matching name with a wrong password returns -1 at once, so later shops are never tried;
// an unknown account also gives -1.
int ShopData::shopForSignIn(const QString &account, const QString &password) const
{
    for (int i = 0; i < shops.size(); ++i) {
        const SimShop &shop = shops[i];
        if (account == shop.nick)
            return password == shop.password ? i : -1;
        for (const auto &[name, subPassword] : shop.subAccounts) {
            if (account == shop.nick + u':' + name)
                return password == subPassword ? i : -1;
        }
    }
    return -1;
}

// The first order with that number wins; -1 when no order has it.
int ShopData::orderIndex(const QString &orderNum) const
{
    for (int i = 0; i < orders.size(); ++i) {
        if (orders[i].orderNum == orderNum)
            return i;
    }
    return -1;
}

// An unknown nick counts as offline; with duplicate nicks the first entry decides.
bool ShopData::buyerOnline(const QString &nick) const
{
    for (const SimBuyer &b : buyers) {
        if (b.nick == nick)
            return b.online;
    }
    return false;
}

// Searches every order of both shops. Item ids come from shop and catalog index, so the same
// catalog item in several orders shares an id and the first order's copy is returned.
const SimItem *ShopData::itemById(const QString &itemId) const
{
    for (const SimOrder &o : orders) {
        for (const SimItem &item : o.items) {
            if (item.itemId == itemId)
                return &item;
        }
    }
    return nullptr;
}

// Snapshot ids built in this file are the order number, an underscore and the item's position from
// 1, so each item's id is distinct.
const SimItem *ShopData::itemBySnapshot(const QString &snapshotId) const
{
    for (const SimOrder &o : orders) {
        for (const SimItem &item : o.items) {
            if (item.snapshotId == snapshotId)
                return &item;
        }
    }
    return nullptr;
}

const SimCredit *ShopData::creditOf(const QString &nick) const
{
    for (const SimCredit &c : credits) {
        if (c.nick == nick)
            return &c;
    }
    return nullptr;
}

// Keeps the list order; the day must match exactly, so an empty list means no conversation of that
// shop on that date.
QList<const SimConversation *> ShopData::conversationsOn(int shop, const QDate &day) const
{
    QList<const SimConversation *> out;
    for (const SimConversation &c : conversations) {
        if (c.shop == shop && c.day == day)
            out.append(&c);
    }
    return out;
}

// Shop, day, account and buyer must all match; nullptr otherwise.
const SimConversation *ShopData::conversation(int shop, const QString &account, const QString &buyer,
                                              const QDate &day) const
{
    for (const SimConversation &c : conversations) {
        if (c.shop == shop && c.day == day && c.account == account && c.buyer == buyer)
            return &c;
    }
    return nullptr;
}

// An unknown courier name gives an empty code; the two EMS names both give "ems".
QString SimCourierCode(const QString &courierName)
{
    // The couriers the data set uses, and the two names that share a code.
    static const QPair<QString, QString> codes[] = {
        {u"顺丰速运"_s, u"shunfeng"_s}, {u"圆通速递"_s, u"yuantong"_s},     {u"中通速递"_s, u"zhongtong"_s},
        {u"EMS"_s, u"ems"_s},           {u"EMS经济快递"_s, u"ems"_s},       {u"韵达快运"_s, u"yunda"_s},
        {u"申通E物流"_s, u"shentong"_s}, {u"天天快递"_s, u"tiantian"_s},
    };
    for (const auto &[name, code] : codes) {
        if (name == courierName)
            return code;
    }
    return {};
}

namespace {

// One catalog entry: title, price as text and the lines shown as its options.
struct CatalogItem {
    const char16_t *title;
    const char16_t *price; // in cents, as text with two decimals
    std::initializer_list<const char16_t *> sku;
};

// Order rows refer to these entries by index; makeItem wraps indexes past the end modulo the table
// size.
const CatalogItem kCatalog[] = {
    {u"青禾 A5笔记本 加厚软抄本", u"12.00", {u"颜色：黑色", u"规格：A5"}},
    {u"晨光中性笔0.5mm 按动款", u"2.00", {u"颜色：黑色", u"数量：12支装"}},
    {u"彩色便利贴 四色组合", u"6.50", {u"颜色分类：混色"}},
    {u"A4文件夹 多层插页", u"9.90", {u"规格：A4", u"颜色：蓝色"}},
    {u"帆布笔袋 大容量", u"18.00", {u"颜色：灰色"}},
    {u"学生钢笔 EF尖", u"35.00", {u"笔尖：EF", u"颜色：墨绿"}},
    {u"2024年台历 简约款", u"22.00", {}},
    {u"彩色铅笔 36色铁盒", u"45.00", {u"规格：36色"}},
    {u"修正带 5mm×6m", u"4.50", {u"颜色：白色"}},
    {u"订书机 12号省力款", u"16.80", {u"型号：12号"}},
    {u"牛皮纸信封 10个装", u"5.00", {}},
    {u"桌面收纳盒 三格", u"28.00", {u"颜色：原木色"}},
};
constexpr int kCatalogSize = int(std::size(kCatalog));

struct BuyerRow {
    const char16_t *nick;
    bool online;
    DeliveryAddress address;
};

// The index must lie in 0 to kBuyerCount - 1; the table is built on the first call and reused
// afterwards.
const BuyerRow &buyerRow(int i)
{
    static const BuyerRow rows[] = {
        {u"王小明", true, {u"王小明"_s, u"13812345678"_s, u"0571-88886666"_s, u"浙江省 杭州市 西湖区 文三路 100号"_s, u"310012"_s}},
        {u"李娜娜", false,
         {u"李娜"_s, u"13900001111"_s, {}, u"上海市 浦东新区 世纪大道 1号，金融中心A座1201室"_s, u"200120"_s}},
        {u"陈静怡", true, {u"陈静怡"_s, u"13700002222"_s, {}, u"江苏省 南京市 鼓楼区 中山路 18号"_s, u"210008"_s}},
        {u"tb_zhang3", false,
         {u"张三"_s, u"15800003333"_s, u"010-62345678"_s, u"北京市 海淀区 中关村大街 27号"_s, u"100080"_s}},
        {u"小鱼儿2012", true,
         {u"余晓"_s, u"18600004444"_s, {}, u"广东省 深圳市 南山区 科技园南区 8栋，3楼前台"_s, u"518057"_s}},
        {u"刘洋_88", false, {u"刘洋"_s, u"13500005555"_s, {}, u"四川省 成都市 武侯区 人民南路四段 9号"_s, u"610041"_s}},
        {u"周周同学", true,
         {u"周婷"_s, u"13600006666"_s, u"020-83334444"_s, u"广东省 广州市 天河区 体育西路 101号"_s, u"510620"_s}},
        {u"吴雪", false, {u"吴雪"_s, u"13300007777"_s, {}, u"湖北省 武汉市 洪山区 珞喻路 1037号"_s, u"430074"_s}},
        {u"孙悦悦", true, {u"孙悦"_s, u"15000008888"_s, {}, u"山东省 青岛市 市南区 香港中路 10号"_s, u"266071"_s}},
        {u"何佳", false, {u"何佳"_s, u"18800009999"_s, {}, u"福建省 厦门市 思明区 鹭江道 2号"_s, u"361001"_s}},
    };
    return rows[i];
}
// Must equal the number of rows in buyerRow, since the loops below index every row up to it.
constexpr int kBuyerCount = 10;

// One line of an order: catalog index, quantity, refund state, cancel reason and discount labels;
// the defaults give a plain line with no refund.
struct Line {
    int item;
    int quantity;
    RefundState refund = RefundState::None;
    const char16_t *reason = u"";
    std::initializer_list<const char16_t *> discounts = {};
};

// One order of the fixed table: shop index, buyer row index, status and age in minutes before
// "now"; the trailing fields default to an unflagged order without memo, message, card, mobile,
// comment or complaint.
struct OrderRow {
    int shop;
    int buyer;
    OrderStatus status;
    int minutesAgo;
    std::initializer_list<Line> lines;
    int flag = 0;
    const char16_t *memo = u"";
    const char16_t *message = u"";
    bool card = false;
    bool mobile = false;
    CommentState comment = CommentState::None;
    Complaint complaint = Complaint::None;
};

// Ages are counted in minutes, so an hour is 60 and a day 1440.
constexpr int kHour = 60;
constexpr int kDay = 24 * 60;
using R = RefundState;
using S = OrderStatus;

// Every status, refunds under way, done and cancelled, memos with flags, messages, and
// two addresses holding "，".
const OrderRow kOrders[] = {
    // 青禾文具小铺
    {0, 0, S::NotPaid, 20, {{0, 2}}},
    {0, 0, S::Paid, 3 * kHour, {{1, 1}, {2, 2, R::None, u"", {u"满30减3"}}}, 1, u"老客户，送便签", u"请尽快发货，谢谢", true},
    {0, 0, S::Success, 5 * kDay, {{5, 1, R::None, u"", {u"店铺优惠", u"会员折扣"}}}, 2, u"已回访", u"", false, false,
     CommentState::Both},
    {0, 1, S::Paid, 26 * kHour, {{3, 3}, {4, 1, R::Refunding}}, 0, u"", u"笔袋不要了，申请退款", false, true},
    {0, 1, S::Sent, 2 * kDay, {{6, 2}}, 3, u"顺丰发货"},
    {0, 2, S::NotPaid, 50, {{7, 1}, {8, 2}}},
    {0, 2, S::Closed, 4 * kDay, {{9, 1, R::Cancelled, u"买家不想要了"}}},
    {0, 3, S::Success, 12 * kDay, {{10, 5, R::Refunded}}, 0, u"", u"", false, false, CommentState::Mine},
    {0, 3, S::Sent, 3 * kDay, {{11, 1}}, 4, u"买家投诉物流慢", u"", false, false, CommentState::None, Complaint::BuyerSuit},
    {0, 4, S::Paid, 6 * kHour, {{0, 4, R::None, u"", {u"满99减10"}}}, 0, u"", u"发圆通", true, true},
    {0, 4, S::FrontPaid, 30 * kHour, {{5, 2}}},
    {0, 5, S::Success, 20 * kDay, {{1, 2}}, 0, u"", u"", false, false, CommentState::Theirs},
    {0, 5, S::Closed, 7 * kDay, {{2, 1, R::Cancelled, u"缺货"}}},
    {0, 6, S::Sent, 1 * kDay, {{4, 1, R::Refunding}}, 5, u"退款处理中", u"", false, false, CommentState::None,
     Complaint::SellerSuit},
    {0, 6, S::NotPaid, 2 * kHour, {{6, 1}}},
    {0, 7, S::Success, 2 * kDay, {{8, 10}}},
    {0, 8, S::Paid, 40, {{7, 1}, {9, 1}, {10, 2}}, 0, u"", u"三样一起发"},
    {0, 9, S::Closed, 9 * kDay, {{11, 1, R::Cancelled, u"买家拍错了"}}},
    {0, 9, S::Success, 30 * kDay, {{0, 1}}, 0, u"", u"", false, false, CommentState::Both},
    {0, 0, S::Closed, 15 * kDay, {{3, 1, R::Cancelled, u"其他原因"}}},
    {0, 1, S::Success, 45 * kDay, {{5, 1}}},
    {0, 2, S::Sent, 5 * kHour, {{1, 3}}, 0, u"", u"", false, true},
    // 青禾文具旗舰店 (mall)
    {1, 0, S::Paid, 2 * kHour, {{7, 1}}, 2, u"旗舰店老客户", u"", true},
    {1, 1, S::NotPaid, 10, {{11, 2}}},
    {1, 2, S::Success, 3 * kDay, {{5, 1}, {4, 1}}, 0, u"", u"", false, false, CommentState::Both},
    {1, 3, S::Sent, 1 * kDay, {{0, 5, R::None, u"", {u"天猫积分抵扣"}}}, 0, u"", u"公司采购，请开发票"},
    {1, 4, S::Closed, 6 * kDay, {{6, 1, R::Cancelled, u"未及时付款"}}},
    {1, 5, S::Paid, 8 * kHour, {{9, 1, R::Refunding}}},
    {1, 6, S::Success, 10 * kDay, {{2, 3, R::Refunded}}},
    {1, 7, S::Sent, 2 * kDay, {{8, 4}}, 1, u"加急"},
    {1, 8, S::NotPaid, 1 * kHour, {{1, 6}}},
    {1, 9, S::Success, 18 * kDay, {{3, 2}}},
    {1, 0, S::FrontPaid, 4 * kDay, {{5, 1}}},
    {1, 1, S::Closed, 22 * kDay, {{10, 1, R::Cancelled, u"重复下单"}}},
};

// Splits whole units from the remainder and pads it to two digits: 1250 gives "12.50" and 905
// gives "9.05".
QString cents(qint64 c)
{
    return QString::number(c / 100) + u'.' + QString::number(c % 100).rightJustified(2, u'0');
}

// Expects two digits after the dot, as every catalog price has: "12.50" gives 1200 + 50 = 1250.
qint64 toCents(const QString &price)
{
    const qsizetype dot = price.indexOf(u'.');
    return price.left(dot).toLongLong() * 100 + price.mid(dot + 1).toLongLong();
}

// The id is a per-shop base plus the catalog index, so catalog entry 3 is 6218003 in the mall shop
// and 5218003 otherwise; the picture address is derived from that id and quantity is stored as
// text.
SimItem makeItem(int shop, int catalog, int quantity, const QString &snapshot)
{
    const CatalogItem &c = kCatalog[catalog % kCatalogSize];
    SimItem item;
    item.itemId = QString::number((shop == kMallShop ? 6218000 : 5218000) + catalog);
    item.title = QString::fromUtf16(c.title);
    item.price = QString::fromUtf16(c.price);
    item.quantity = QString::number(quantity);
    item.picture = u"http://img.shopcdn.com.example/bao/uploaded/i"_s + item.itemId + u"_80x80.jpg"_s;
    item.snapshotId = snapshot;
    for (const char16_t *s : c.sku)
        item.sku.append(QString::fromUtf16(s));
    return item;
}

// Needs items, order number, status and shop already set. Example: items 2.00 ×1 and 6.50 ×2 sum
// to 1500 cents, below 9900 and not the mall, so postage is 6.00 and the total 21.00; EMS is
// chosen only above two items, and Closed orders hide the memo flag.
void finish(SimOrder &o)
{
    qint64 sum = 0;
    for (const SimItem &item : o.items)
        sum += toCents(item.price) * item.quantity.toLongLong();
    const bool freePost = sum >= 9900 || o.shop == kMallShop;
    o.postType = o.items.size() > 2 ? u"EMS"_s : u"快递"_s;
    o.postFee = freePost ? u"0.00"_s : u"6.00"_s;
    o.total = cents(sum + toCents(o.postFee));
    o.memoFlagShown = o.status != OrderStatus::Closed;
    if (o.status == OrderStatus::Sent || o.status == OrderStatus::Success) {
        o.courier = o.shop == kMallShop ? u"顺丰速运"_s : u"圆通速递"_s;
        // The tracking number takes the order number's last ten digits, for order number
        // 2471583300121031 giving "YT3300121031".
        o.trackingNumber = (o.shop == kMallShop ? u"SF"_s : u"YT"_s) + o.orderNum.right(10);
    }
}

// A route of `steps` entries (of five: picked up ... signed for), newest first.
QList<RouteEntry> routeFrom(const QDateTime &shipped, const QString &courier, int steps)
{
    // Five fixed stages with the courier's name in the first and last.
    const QString places[] = {
        u"【杭州市】卖家已发货，"_s + courier + u"已揽收"_s,
        u"【杭州市】快件已到达 杭州转运中心"_s,
        u"【上海市】快件已从 上海转运中心 发出，准备发往 目的地"_s,
        u"【目的地】派件员 陈师傅（13900000000）正在派件"_s,
        u"【目的地】已签收，签收人：本人，感谢使用"_s + courier,
    };
    QList<RouteEntry> route;
    // Steps above five are capped. Entry i falls 10 minutes plus i × 9 hours after shipping;
    // prepending puts the newest first, so three steps give +18h10m, +9h10m, +10m.
    for (int i = 0; i < steps && i < 5; ++i)
        route.prepend({shipped.addSecs(qint64(i) * 9 * 3600 + 600).toString(u"yyyy-MM-dd HH:mm:ss"_s), places[i]});
    return route;
}

// Shipped orders in turn: plain courier, courier inside a link, no shipping, a courier the
// tracking service does not know, a number it refuses; the mall's with three couriers
// whose codes it knows (two of them sharing "ems").
void varyShipping(QList<SimOrder> &orders)
{
    // Separate counters run the rotations for each shop, so the market's five cases and the mall's
    // three repeat independently. Only orders finish gave a courier are touched, and each counts
    // as shipped three hours after its deal.
    int market = 0, mall = 0;
    for (SimOrder &o : orders) {
        if (o.courier.isEmpty())
            continue;
        const bool done = o.status == OrderStatus::Success;
        const QDateTime shipped = o.dealTime.addSecs(3 * 3600);
        if (o.shop == kMallShop) {
            const int k = mall++ % 3;
            o.courier = k == 0 ? u"顺丰速运"_s : k == 1 ? u"EMS"_s : u"EMS经济快递"_s;
            o.shipping = k == 1 ? Shipping::CourierInLink : Shipping::Courier;
            // Successful orders get the full five-step route, others stop in transit.
            o.route = routeFrom(shipped, o.courier, done ? 5 : 3);
            continue;
        }
        switch (market++ % 5) {
        case 0:
            o.route = routeFrom(shipped, o.courier, done ? 5 : 3);
            break;
        case 1:
            o.shipping = Shipping::CourierInLink;
            // Four steps here, one more than case 0, so an unfinished order in this case is
            // already out for delivery.
            o.route = routeFrom(shipped, o.courier, done ? 5 : 4);
            break;
        case 2:
            // Clearing the courier and number turns this shipped order into one without shipping
            // data.
            o.shipping = Shipping::NoShipping;
            o.courier.clear();
            o.trackingNumber.clear();
            break;
        case 3:
            o.courier = u"安能物流"_s;
            o.trackingNumber = u"AN"_s + o.orderNum.right(10);
            break;
        default:
            o.courier = u"中通速递"_s;
            o.trackingNumber = u"ZT"_s + o.orderNum.right(10);
            break; // no route: the service refuses the number
        }
    }
}

// Items in turn get snapshots of every form; the page without a script is the rarest.
// An item is edited a day after its deal, but never later than the data set's "now".
void varySnapshots(QList<SimOrder> &orders, const QDateTime &now)
{
    // The counter runs across all orders' items, so the seven-step cycle continues from one order
    // to the next; in every seven items four get the plain snapshot and one each the other three
    // forms.
    int n = 0;
    for (SimOrder &o : orders) {
        for (SimItem &item : o.items) {
            const int k = n++ % 7;
            item.snapshotForm = k == 2 ? SnapshotForm::DoubleQuoted
                : k == 4               ? SnapshotForm::SingleQuoted
                : k == 6               ? SnapshotForm::NoScript
                                       : SnapshotForm::Snapshot;
            // For an order dealt 20 minutes ago, deal + 26 hours lies in the future, so the edit
            // time becomes ten minutes before now instead.
            item.editedAt = std::min(o.dealTime.addSecs(26 * 3600), now.addSecs(-600));
        }
    }
}

// Entries cover every credit form the service answers with: full figures, a page without markers,
// an empty page and an error.
QList<SimCredit> defaultCredits()
{
    using C = SimCredit;
    return {
        // The IM client substitute's buyers.
        C{u"张三"_s, C::Figures, u"0"_s, u"0"_s, u"0.00%"_s, u"86"_s, 0},
        C{u"王小明"_s, C::Figures, u"3"_s, u"1"_s, u"0.52%"_s, u"768"_s, 0},
        C{u"lisi_2012"_s, C::Figures, u"4"_s, u"1"_s, u"2.50%"_s, u"200"_s, 0},
        // The shops' buyers.
        C{u"李娜娜"_s, C::Figures, u"9"_s, u"4"_s, u"2.60%"_s, u"500"_s, 0},
        C{u"陈静怡"_s, C::Figures, u"2"_s, u"1"_s, u"100.00%"_s, u"3"_s, 0},
        C{u"tb_zhang3"_s, C::Figures, u"2"_s, u"1"_s, u"1.50%"_s, u"200"_s, 0},
        C{u"小鱼儿2012"_s, C::Figures, u"1"_s, u"0"_s, u"0.50%"_s, u"200"_s, 0},
        C{u"刘洋_88"_s, C::NoMarkers, {}, {}, {}, {}, 0},
        C{u"周周同学"_s, C::Empty, {}, {}, {}, {}, 0},
        C{u"吴雪"_s, C::Error, {}, {}, {}, {}, 0},
        C{u"孙悦悦"_s, C::Figures, u"12"_s, u"3"_s, u"12.35%"_s, u"121"_s, 3000},
        C{u"何佳"_s, C::Figures, u"0"_s, u"0"_s, u"0.00%"_s, u"1520"_s, 0},
    };
}

// Sixteen-digit numbers 1031 apart: index 1 gives 2471583300121031.
QString orderNumber(int i)
{
    return QString::number(quint64(2471583300120000ULL) + quint64(i) * 1031U);
}

} // namespace

ShopData DefaultShopData(const QDateTime &now)
{
    // Only the market shop gets conversations, all on now's date.
    ShopData data;
    // The shop's chat records are behind a viewing password with the characters that
    // would break a query left unescaped; the mall has no chat-record service.
    data.shops = {SimShop{u"青禾文具小铺"_s, u"2088001"_s, u"qinghe123"_s, false, {{u"小美"_s, u"xiaomei123"_s}}, true,
                          u"qh&=%8年"_s},
                  SimShop{u"青禾文具旗舰店"_s, u"3099002"_s, u"flagship123"_s, true, {}, false, {}}};
    for (int i = 0; i < kBuyerCount; ++i)
        data.buyers.append(SimBuyer{QString::fromUtf16(buyerRow(i).nick), buyerRow(i).online});
    data.conversations = DefaultConversations(data.shops[kMarketShop], kMarketShop, now.date());

    // Order numbers follow table order, from index 0 upwards.
    int n = 0;
    for (const OrderRow &row : kOrders) {
        SimOrder o;
        o.orderNum = orderNumber(n++);
        o.shop = row.shop;
        o.buyer = QString::fromUtf16(buyerRow(row.buyer).nick);
        o.status = row.status;
        // Whole seconds, as the pages show them.
        o.dealTime = now.addSecs(-qint64(row.minutesAgo) * 60 - 17);
        // Rebuilding the time from hour, minute and second drops the milliseconds.
        o.dealTime.setTime(QTime(o.dealTime.time().hour(), o.dealTime.time().minute(), o.dealTime.time().second()));
        o.flag = row.flag;
        o.memo = QString::fromUtf16(row.memo);
        o.buyerMessage = QString::fromUtf16(row.message);
        o.creditCard = row.card;
        o.mobileShop = row.mobile;
        o.address = buyerRow(row.buyer).address;
        o.comment = row.comment;
        o.complaint = row.complaint;
        int j = 0;
        for (const Line &line : row.lines) {
            // Items number from 1 within the order, which makes each snapshot id distinct.
            SimItem item = makeItem(row.shop, line.item, line.quantity, o.orderNum + u'_' + QString::number(++j));
            item.refund = line.refund;
            item.cancelReason = QString::fromUtf16(line.reason);
            for (const char16_t *d : line.discounts)
                item.discounts.append(QString::fromUtf16(d));
            o.items.append(item);
        }
        finish(o);
        data.orders.append(o);
    }
    // Both passes need the finished list: shipping before snapshots, which read only deal times.
    varyShipping(data.orders);
    varySnapshots(data.orders, now);
    data.credits = defaultCredits();
    return data;
}

ShopData BulkShopData(int orders, int itemsPerOrder, const QDateTime &now)
{
    // A single shop with no sub-accounts, no conversations and no credit entries; shipping and
    // snapshot passes are not run, so every order keeps what finish gives it.
    ShopData data;
    data.shops = {SimShop{u"青禾文具小铺"_s, u"2088001"_s, u"qinghe123"_s, false, {}, true, {}}};
    for (int i = 0; i < kBuyerCount; ++i)
        data.buyers.append(SimBuyer{QString::fromUtf16(buyerRow(i).nick), buyerRow(i).online});
    // Six statuses with Paid twice, so a third of the orders are paid.
    constexpr OrderStatus kCycle[] = {S::NotPaid, S::Paid, S::Sent, S::Success, S::Closed, S::Paid};
    for (int i = 0; i < orders; ++i) {
        SimOrder o;
        // Numbers start from index 1000 and each order is dealt 37 minutes before the previous
        // one.
        o.orderNum = orderNumber(1000 + i);
        o.buyer = QString::fromUtf16(buyerRow(i % kBuyerCount).nick);
        o.status = kCycle[i % std::size(kCycle)];
        o.dealTime = now.addSecs(-qint64(i) * 37 * 60);
        o.dealTime.setTime(QTime(o.dealTime.time().hour(), o.dealTime.time().minute(), o.dealTime.time().second()));
        // Flags, memos, messages, card and mobile follow their own cycles of 6, 3, 4, 5 and 7;
        // order 0 has all of them set except a flag.
        o.flag = i % 6;
        o.memo = i % 3 == 0 ? u"备忘 第"_s + QString::number(i) + u"单，注意包装"_s : QString();
        o.buyerMessage = i % 4 == 0 ? u"请尽快发货，谢谢"_s : QString();
        o.creditCard = i % 5 == 0;
        o.mobileShop = i % 7 == 0;
        o.address = buyerRow(i % kBuyerCount).address;
        for (int j = 0; j < itemsPerOrder; ++j) {
            // The catalog index grows across orders and wraps in makeItem; quantities cycle
            // through 1 to 4.
            SimItem item = makeItem(kMarketShop, i * itemsPerOrder + j, 1 + (i + j) % 4,
                                    o.orderNum + u'_' + QString::number(j + 1));
            // Closed orders cancel every item; otherwise (i + j) modulo 9 picks refunding at 0 and
            // refunded at 4, so order 0's first item is refunding.
            if (o.status == S::Closed) {
                item.refund = R::Cancelled;
                item.cancelReason = u"买家不想要了"_s;
            } else if ((i + j) % 9 == 0) {
                item.refund = R::Refunding;
            } else if ((i + j) % 9 == 4) {
                item.refund = R::Refunded;
            }
            if ((i + j) % 3 == 0)
                item.discounts = {u"满99减10"_s, u"店铺优惠"_s};
            o.items.append(item);
        }
        finish(o);
        data.orders.append(o);
    }
    return data;
}

} // namespace kavro::simweb
