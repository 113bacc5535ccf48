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
    // For the logistics pages.
    QString courier;
    QString trackingNumber;

    bool refunding() const;
};

struct SimShop {
    QString nick;
    QString numId;
    QString password;
    bool mall = false;
    // Sub-accounts sign in as nick + ":" + name, each with a password of its own.
    QList<QPair<QString, QString>> subAccounts;
};

struct SimBuyer {
    QString nick;
    bool online = false;
};

struct ShopData {
    QList<SimShop> shops;
    QList<SimBuyer> buyers;
    QList<SimOrder> orders;

    // The shop an account signs in to (the shop's own nick or a sub-account), or -1.
    int shopForSignIn(const QString &account, const QString &password) const;
    int orderIndex(const QString &orderNum) const; // -1 when unknown
    bool buyerOnline(const QString &nick) const;
};

// Two shops (青禾文具小铺, ordinary, with the sub-account 小美; 青禾文具旗舰店, mall) and their
// orders across every status, deal times counted back from now.
ShopData DefaultShopData(const QDateTime &now);
inline constexpr int kMarketShop = 0;
inline constexpr int kMallShop = 1;

// A shop with many orders of itemsPerOrder items each, for measuring page parsing.
ShopData BulkShopData(int orders, int itemsPerOrder, const QDateTime &now);

} // namespace kavro::simweb
