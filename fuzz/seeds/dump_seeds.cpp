// Writes the seed corpora of the order and chat-record fuzz targets from the substitute
// marketplace: its real pages and replies, rendered from its data set, in the bytes the
// server sends (GBK, or UTF-8 where it answers in UTF-8). A target that reads several
// replies gets them in one file, separated as fuzz/orders/fuzz_inputs.h splits them.
//   kavro-fuzz-seeds <corpus folder>   (writes <folder>/<target>/<seed>)
#include "orders/fuzz_inputs.h"
#include "sim/web/chat_records.h"
#include "sim/web/credit_service.h"
#include "sim/web/item_pages.h"
#include "sim/web/shop_data.h"
#include "sim/web/shop_pages.h"
#include "web/codepage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

using namespace kavro;
using namespace kavro::simweb;
using namespace Qt::StringLiterals;

namespace {

// This is the corpus folder. main sets it before either dump runs, and every seed lands under
// g_root/<target>/<name>.
QString g_root;
// Only files written in full are counted, so the total that main prints leaves out the failures.
int g_written = 0;

QByteArray gbk(const QString &text)
{
    return web::ToAnsi(text);
}

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// The separator goes between parts only. Three parts give two separators, one part comes back
// unchanged, and an empty part such as {} still takes its slot, so the splitter sees an empty
// reply at that position.
QByteArray joined(const QList<QByteArray> &parts)
{
    QByteArray out;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += fuzz::kPartSeparator;
        out += parts[i];
    }
    return out;
}

// mkpath also succeeds when the folder already exists, and Truncate replaces a seed of the same
// name from an earlier run. Callers fold the result with &=, so one failure marks the whole run as
// failed while the later seeds are still written.
bool write(const QString &target, const QString &name, const QByteArray &bytes)
{
    const QString dir = g_root + u'/' + target;
    QDir().mkpath(dir);
    QFile file(dir + u'/' + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        return false;
    }
    ++g_written;
    return true;
}

// The pointers point into data.orders and stay valid only while data lives unchanged. An empty
// keep takes every order of the shop, in data order.
QList<const SimOrder *> ordersOf(const ShopData &data, int shop, std::function<bool(const SimOrder &)> keep = {})
{
    QList<const SimOrder *> out;
    for (const SimOrder &o : data.orders)
        if (o.shop == shop && (!keep || keep(o)))
            out.append(&o);
    return out;
}

QString http(const QString &host)
{
    return u"http://"_s + host;
}

// The nick link as our browser engine serialises it (lower-case tags, quoted values).
QString engineSerialised(QString page)
{
    // QString::replace rewrites every occurrence of the two exact substrings; the rest of the page
    // is left as the server sent it.
    return page.replace(u"target=_top>"_s, u"target=\"_top\">"_s).replace(u"</A>"_s, u"</a>"_s);
}

bool dumpOrders(const ShopData &data, const SimHosts &hosts)
{
    bool ok = true;
    // Each SellerPage gets a fixed last field, so the pages come out byte for byte the same on
    // every run. sub pairs the market shop with its nick plus a colon suffix.
    SellerPage market{&hosts, data.shops[kMarketShop].nick, &data.shops[kMarketShop], u"e3b0c44298fc1c14"_s};
    SellerPage mall{&hosts, data.shops[kMallShop].nick, &data.shops[kMallShop], u"a1b2c3d4e5f60718"_s};
    SellerPage sub{&hosts, data.shops[kMarketShop].nick + u":小美"_s, &data.shops[kMarketShop], u"0f0f0f0f"_s};

    // --- the sold-items list ---
    const QString marketPage = SoldItemsHtml(market, ordersOf(data, kMarketShop));
    // Both pages are kept because the sign-in seeds below send them again, this time as UTF-8.
    const QString mallPage = SoldItemsHtml(mall, ordersOf(data, kMallShop));
    ok &= write(u"orders_sold_items"_s, u"market_all"_s, gbk(marketPage));
    ok &= write(u"orders_sold_items"_s, u"mall_all"_s, gbk(mallPage));
    ok &= write(u"orders_sold_items"_s, u"refunding"_s,
                gbk(SoldItemsHtml(market, ordersOf(data, kMarketShop, [](const SimOrder &o) { return o.refunding(); }))));
    ok &= write(u"orders_sold_items"_s, u"one_buyer_title_search"_s,
                gbk(SoldItemsHtml(sub, ordersOf(data, kMarketShop, [&](const SimOrder &o) {
                                      // This compares with the buyer of the first order across all
                                      // shops. If that order belongs to the mall shop, the filter
                                      // may keep no market order at all.
                                      return o.buyer == data.orders.first().buyer;
                                  }),
                                  u"笔"_s)));
    ok &= write(u"orders_sold_items"_s, u"no_match"_s, gbk(SoldItemsHtml(market, {})));
    ok &= write(u"orders_sold_items"_s, u"sign_in_page"_s, gbk(SignInHtml(hosts, http(hosts.trade), {}, {})));
    ok &= write(u"orders_sold_items"_s, u"error_500"_s, gbk(ErrorPageHtml(500)));

    // --- detail pages, with the memo replies of the same order ---
    for (const SimOrder &o : data.orders) {
        // Mall detail pages go out in UTF-8 and market ones in GBK, as the header describes; the
        // memo reply is GBK in both cases.
        const bool isMall = o.shop == kMallShop;
        const QString detail = OrderDetailHtml(hosts, o, isMall);
        ok &= write(u"orders_order_detail"_s, o.orderNum,
                    joined({isMall ? utf8(detail) : gbk(detail), gbk(MemoReply(o))}));
    }
    // The second sign-in page is rendered with an empty address.
    ok &= write(u"orders_order_detail"_s, u"sign_in_page"_s,
                joined({gbk(SignInHtml(hosts, http(hosts.trade), {}, {})), gbk(SignInHtml(hosts, {}, {}, {}))}));

    // --- the status service ---
    QList<bool> online;
    // online holds one flag per market order, in the same order ordersOf gives for marketPage.
    for (const SimOrder *o : ordersOf(data, kMarketShop))
        online.append(data.buyerOnline(o->buyer));
    ok &= write(u"orders_online_status"_s, u"market_page"_s, gbk(OnlineStatusReply(u"jsonp1347208868315"_s, online)));
    ok &= write(u"orders_online_status"_s, u"one"_s, gbk(OnlineStatusReply(u"jsonp1347208868315"_s, {true})));
    ok &= write(u"orders_online_status"_s, u"none"_s, gbk(OnlineStatusReply(u"callback"_s, {})));

    // --- logistics page and tracking reply ---
    for (const SimOrder &o : data.orders) {
        // Only orders in Sent or Success get a logistics seed.
        if (o.status != OrderStatus::Sent && o.status != OrderStatus::Success)
            continue;
        const QString code = SimCourierCode(o.courier);
        // An order with no route, or whose courier has no code, gets the refusal reply instead of
        // tracking. Either reply goes out in UTF-8 after the GBK page.
        const QString reply = o.route.isEmpty() || code.isEmpty()
            ? TrackingRefusal(u"201"_s, u"单号不存在或者已经过期"_s)
            : TrackingOkReply(o, code);
        ok &= write(u"orders_logistics"_s, o.orderNum, joined({gbk(LogisticsHtml(hosts, o)), utf8(reply)}));
    }

    // --- trade snapshot, item page, description script, a link inside it ---
    QList<const SimItem *> items;
    for (const SimOrder &o : data.orders)
        for (const SimItem &item : o.items)
            items.append(&item);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const SimItem &item = *items[i];
        // Each description links to the next item of the flattened list and wraps around. With
        // three items, item 2 links to item 0; a single item links to itself.
        const SimItem &other = *items[(i + 1) % items.size()];
        const SimOrder *order = nullptr;
        // The owning order is found by address. Since items was filled from these same orders,
        // order is always set before it is dereferenced.
        for (const SimOrder &o : data.orders)
            for (const SimItem &it : o.items)
                if (&it == &item)
                    order = &o;
        const QString link = http(hosts.item) + u"/item.htm?id="_s + other.itemId + u"&spm=a1z10.3"_s;
        ok &= write(u"orders_description"_s, item.snapshotId,
                    joined({gbk(SnapshotHtml(hosts, *order, item)), gbk(ItemPageHtml(hosts, item)),
                            gbk(DescriptionScript(hosts, item, other.itemId, other.title)), gbk(link)}));
    }

    // --- sign-in documents: address, serialised HTML, account ---
    const QString sold = http(hosts.trade) + u"/trade/itemlist/list_sold_items.htm"_s;
    // The redirect address is appended as it stands, without percent encoding.
    const QString login = http(hosts.login) + u"/member/login.jhtml?style=minisimple&redirectURL="_s + sold;
    const QString mallDetail = http(hosts.mallTrade) + u"/detail/orderDetail.htm?bizOrderId="_s
        + ordersOf(data, kMallShop).first()->orderNum;
    // Each sign-in seed carries three parts: the address, the page as UTF-8, and the account.
    ok &= write(u"orders_sign_in"_s, u"login"_s,
                joined({gbk(login), utf8(SignInHtml(hosts, sold, {}, {})), gbk(market.account)}));
    ok &= write(u"orders_sign_in"_s, u"market_signed_in"_s,
                joined({gbk(sold), utf8(marketPage), gbk(market.account)}));
    ok &= write(u"orders_sign_in"_s, u"market_engine_form"_s,
                joined({gbk(sold), utf8(engineSerialised(marketPage)), gbk(u"青禾文具小铺=小美"_s)}));
    ok &= write(u"orders_sign_in"_s, u"mall_signed_in"_s,
                joined({gbk(sold), utf8(engineSerialised(mallPage)), gbk(mall.account)}));
    // This seed has five parts: the two extra ones are the unserialised opening and closing link
    // tags that engineSerialised rewrites.
    ok &= write(u"orders_sign_in"_s, u"mall_detail"_s,
                joined({gbk(mallDetail),
                        utf8(OrderDetailHtml(hosts, *ordersOf(data, kMallShop).first(), true)),
                        gbk(mall.account), gbk(u"<A class=x href=y target=_top>"_s), gbk(u"</A>"_s)}));
    // The middle part, the page, is empty.
    ok &= write(u"orders_sign_in"_s, u"blank"_s, joined({gbk(u"about:blank"_s), {}, gbk(u"a"_s)}));
    return ok;
}

bool dumpAid(const ShopData &data, const SimHosts &hosts)
{
    bool ok = true;
    // --- credit replies ---
    for (const SimCredit &credit : data.credits) {
        const CreditReply first = CreditFirstReply(&credit, credit.nick);
        const CreditReply second = CreditSecondReply(&credit);
        // The seed name is the credit's index, found by pointer difference: the third credit gives
        // credit_2.
        ok &= write(u"aid_credit"_s, u"credit_"_s + QString::number(&credit - data.credits.constData()),
                    joined({utf8(first.text), utf8(second.text)}));
    }
    // A null credit stands for an unknown nick, and the second reply is left empty.
    ok &= write(u"aid_credit"_s, u"unknown"_s, joined({utf8(CreditFirstReply(nullptr, u"x"_s).text), {}}));

    // --- chat records ---
    const SimShop &shop = data.shops[kMarketShop];
    SellerPage market{&hosts, shop.nick, &shop, u"e3b0c44298fc1c14"_s};
    SellerPage sub{&hosts, shop.nick + u":小美"_s, &shop, u"0f0f0f0f"_s};
    // Both landing pages are rendered with no orders and in the engine's serialisation.
    const QString landing = engineSerialised(SoldItemsHtml(market, {}));
    const QString subLanding = engineSerialised(SoldItemsHtml(sub, {}));
    const QString success = SignInSuccessHtml(shop.nick, http(hosts.eService) + kChatManagerPath.toString());
    const QString open = ChatSearchHtml(shop, ChatSearchState::Open);
    const QString locked = ChatSearchHtml(shop, ChatSearchState::PasswordRequired);

    // days lists the distinct days in order of first appearance across all conversations.
    // conversationsOn asks only for the market shop, so a day with no market talks yields no day_
    // seed.
    QList<QDate> days;
    for (const SimConversation &c : data.conversations)
        if (!days.contains(c.day))
            days.append(c.day);
    int n = 0;
    for (const QDate &day : days) {
        const QString dayText = day.toString(u"yyyy-MM-dd"_s);
        const QList<const SimConversation *> talks = data.conversationsOn(kMarketShop, day);
        const QString contacts = ContactListHtml(dayText, talks);
        for (const SimConversation *c : talks) {
            // n runs on across days, so names continue day_1, day_2 and so on. Odd n takes landing
            // and even n takes success; a multiple of 3 takes locked. So n=3 gives landing with
            // locked, and n=6 gives success with locked.
            ++n;
            ok &= write(u"aid_chat_records"_s, u"day_"_s + QString::number(n),
                        joined({gbk(n % 2 ? landing : success), gbk(n % 3 ? open : locked), gbk(contacts),
                                gbk(ChatDetailHtml(dayText, c))}));
        }
    }
    // This seed uses a fixed day text, no conversations and a null detail.
    ok &= write(u"aid_chat_records"_s, u"sub_account"_s,
                joined({gbk(subLanding), gbk(ChatSearchHtml(shop, ChatSearchState::NoService)),
                        gbk(ContactListHtml(u"2026-12-01"_s, {})), gbk(ChatDetailHtml(u"2026-12-01"_s, nullptr))}));

    // --- whole learning runs: the replies in the order the run asks for them ---
    for (qsizetype d = 0; d + 1 < days.size(); d += 2) {
        QList<QByteArray> replies{gbk(landing), gbk(locked), gbk(locked), gbk(open)};
        for (const QDate &day : {days[d], days[d + 1]}) {
            const QString dayText = day.toString(u"yyyy-MM-dd"_s);
            const QList<const SimConversation *> talks = data.conversationsOn(kMarketShop, day);
            replies.append(gbk(ContactListHtml(dayText, talks)));
            for (const SimConversation *c : talks)
                replies.append(gbk(ChatDetailHtml(dayText, c)));
        }
        ok &= write(u"aid_get_chatlogs"_s, u"run_"_s + QString::number(d / 2 + 1), joined(replies));
    }
    // This seed starts from the sign-in success page instead of landing, and ends on the
    // wrong-password page after two locked replies.
    ok &= write(u"aid_get_chatlogs"_s, u"wrong_password"_s,
                joined({gbk(success), gbk(locked), gbk(locked), gbk(ChatWrongPasswordHtml(shop))}));
    ok &= write(u"aid_get_chatlogs"_s, u"sub_account"_s, joined({gbk(subLanding), gbk(open)}));
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A wrong argument count exits with 2; a failed write exits with 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    g_root = QString::fromLocal8Bit(argv[1]);
    // A fixed now: the same seeds on every run.
    const ShopData data = DefaultShopData(QDateTime(QDate(2026, 12, 13), QTime(9, 0, 0)));
    const SimHosts hosts = SimHosts::standard();
    const bool ordersOk = dumpOrders(data, hosts);
    const bool aidOk = dumpAid(data, hosts);
    std::printf("%d seeds written under %s\n", g_written, argv[1]);
    return ordersOk && aidOk ? 0 : 1;
}
