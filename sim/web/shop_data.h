#pragma once
// The substitute marketplace's data: shops with their sign-in accounts, buyers, and the
// orders with their items. Pages are rendered from it (shop_pages.h); nothing here knows
// about markup, so later pages (logistics, descriptions, chat records) only add fields.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace kavro::simweb {

enum class OrderStatus { NotPaid, FrontPaid, Paid, Sent, Success, Closed };
// The status text as the seller pages show it, and its query code.
QString StatusText(OrderStatus status);
QString StatusCode(OrderStatus status);

enum class RefundState {
    None,
    Refunding, // a refund is under way
    Refunded,  // the refund is done
    Cancelled, // the item was cancelled, with a reason
};
enum class CommentState { None, Mine, Theirs, Both };
enum class Complaint { None, BuyerSuit, SellerSuit };

// How the trade snapshot of an item is written: the snapshot page ("交易快照", the edit
// note, the item id, the description address ending in "')"), an older page without the
// snapshot header that loads the description by a double-quoted ("...";) or single-quoted
// ('...');) address, or a page whose snapshot is gone (no script, no item id).
enum class SnapshotForm { Snapshot, DoubleQuoted, SingleQuoted, NoScript };

struct SimItem {
    QString itemId;
    QString title;
    QString price;    // unit price text, "12.00"
    QString quantity; // "2"
    QString picture;  // picture address
    QString snapshotId;
    QStringList sku;       // "颜色：黑色", ...
    QStringList discounts; // "满99减10", ...; none shows as "-"
    RefundState refund = RefundState::None;
    QString cancelReason; // RefundState::Cancelled
    SnapshotForm snapshotForm = SnapshotForm::Snapshot;
    QDateTime editedAt; // when the item was last edited (the snapshot's note)
};

// How the logistics page names the courier: in plain text, inside a link to the
// courier's site, or "发货方式：无需物流" (no courier, no number).
enum class Shipping { Courier, CourierInLink, NoShipping };

struct RouteEntry {
    QString time;    // "2026-12-10 09:12:00"
    QString context; // "【杭州市】快件已揽收"
};

struct DeliveryAddress {
    QString name;
    QString mobile;
    QString phone; // may be empty
    QString address; // may itself hold "，"
    QString zip;
};

struct SimOrder {
    QString orderNum;
    int shop = 0; // index into ShopData::shops
    QString buyer;
    OrderStatus status = OrderStatus::NotPaid;
    QDateTime dealTime;
    QString postType; // "快递", "EMS", "平邮"
    QString postFee;  // "6.00"
    QString total;    // "30.00"
    bool memoFlagShown = true; // closed orders show no memo picture
    int flag = 0;              // 0..5
    QString memo;
    QString buyerMessage; // empty: none
    bool creditCard = false;
    bool mobileShop = false;
    DeliveryAddress address;
    QList<SimItem> items;
    CommentState comment = CommentState::None;
    Complaint complaint = Complaint::None;
    // For the logistics pages: courier name as the page writes it, the number, and the
    // route the tracking service gives for them, newest first (none: the service refuses
    // the number).
    QString courier;
    QString trackingNumber;
    Shipping shipping = Shipping::Courier;
    QList<RouteEntry> route;

    bool refunding() const;
};

struct SimShop {
    QString nick;
    QString numId;
    QString password;
    bool mall = false;
    // Sub-accounts sign in as nick + ":" + name, each with a password of its own.
    QList<QPair<QString, QString>> subAccounts;
    // The online chat-record service: whether the shop has it, and the viewing password
    // that protects its records (empty: none).
    bool chatService = true;
    QString chatPassword;
};

// One turn of a recorded conversation as the chat-record service shows it.
struct SimChatTurn {
    QString speaker; // a buyer's nick, the shop's nick or "nick:sub"
    QString time;    // "10:01:02"
    QString text;    // may hold blanks, "&nbsp;" and custom emoticons the page shows as text
};

// The conversation of one seller-side account with one buyer on one day.
struct SimConversation {
    int shop = 0;
    QString account; // the seller-side account: the shop's nick or "nick:sub"
    QString buyer;   // the buyer's nick (listed as "cntaobao" + nick)
    QDate day;
    QList<SimChatTurn> turns;
};

struct SimBuyer {
    QString nick;
    bool online = false;
};

// What the credit look-up service answers for a buyer: the four figures, or a reply
// without them, an empty reply, an error status. Any reply may come late.
struct SimCredit {
    enum Kind { Figures, NoMarkers, Empty, Error };
    QString nick;
    Kind kind = Figures;
    QString neutral;    // "3"
    QString negative;   // "1"
    QString percentage; // "0.52%" (the band is the number before "%")
    QString total;      // "1234"
    int delayMs = 0;
};

struct ShopData {
    QList<SimShop> shops;
    QList<SimBuyer> buyers;
    QList<SimOrder> orders;
    QList<SimCredit> credits;
    QList<SimConversation> conversations;

    // The shop an account signs in to (the shop's own nick or a sub-account), or -1.
    int shopForSignIn(const QString &account, const QString &password) const;
    int orderIndex(const QString &orderNum) const; // -1 when unknown
    bool buyerOnline(const QString &nick) const;
    // The first item with this id or trade snapshot id; null when unknown.
    const SimItem *itemById(const QString &itemId) const;
    const SimItem *itemBySnapshot(const QString &snapshotId) const;
    const SimCredit *creditOf(const QString &nick) const;
    // The conversations of a shop on a day, in data-set order; one of them by account and
    // buyer (null when there is none).
    QList<const SimConversation *> conversationsOn(int shop, const QDate &day) const;
    const SimConversation *conversation(int shop, const QString &account, const QString &buyer,
                                        const QDate &day) const;
};

// The tracking service's code of a courier name (exact comparison); empty when the
// service does not know the courier.
QString SimCourierCode(const QString &courierName);

// Two shops (青禾文具小铺, ordinary, with the sub-account 小美; 青禾文具旗舰店, mall) and their
// orders across every status, deal times counted back from now. Shipped orders show the
// courier in plain text, inside a link, "无需物流", a courier the tracking service does not
// know and a number it refuses; items have snapshots of every form. The credit table holds
// every band (0, 1, 2 from 2.50, 3 from 2.60, 100), half-way figures that round to even,
// a reply without figures, an empty reply, an error status and a slow reply, for the
// IM client substitute's buyers and the shops' buyers.
ShopData DefaultShopData(const QDateTime &now);
inline constexpr int kMarketShop = 0;
inline constexpr int kMallShop = 1;

// A shop with many orders of itemsPerOrder items each, for measuring page parsing.
ShopData BulkShopData(int orders, int itemsPerOrder, const QDateTime &now);

} // namespace kavro::simweb
