#pragma once
// What the order list shows: one Order per order of a sold-items page, one OrderChild per
// item. The field names are the order module's own.
#include <QList>
#include <QString>

#include <optional>

namespace kavro::orders {

struct OrderChild {
    QString BabyName;     // item title
    QString Jiage;        // unit price text
    QString Number;       // quantity text
    QString JpgUrl;       // picture address
    QString BabyKuaizhao; // trade snapshot id (list page only)
    QString SKU;          // attributes, blank-separated (detail page only)
    QString Youhui;       // discount text (detail page only)
    QString Zhuantai;     // item status / refund state, "取消原因：" removed (detail page only)
    friend bool operator==(const OrderChild &, const OrderChild &) = default;
};

struct Order {
    // From the order's block on the sold-items page.
    QString OrderNum;
    QString Dingdanzhuangtai; // status text as the page shows it
    QString Chengjiaoshijian; // deal time text
    QString Kuaidi;           // postage text
    QString ZongJiage;        // total price text
    QString MaijiaID;         // buyer nick
    QString QiziPng;          // memo flag "0".."5", empty when the block shows none
    bool Xinyongka = false;   // paid by credit card
    bool phone = false;       // ordered through the mobile shop
    QList<OrderChild> items;

    // From the status service; nullopt until (or unless) a reply names this order.
    std::optional<bool> Zaixian;

    // From the detail page (ApplyDetail).
    bool detailLoaded = false;
    QString AddressText;            // five labelled lines, or empty
    QString BuyerMessage;           // kept from an earlier load when the page has none
    bool hasBuyerMessage = false;   // the message icon shows
    QString SellerMemo;             // the memo, or "暂时没有备忘信息"

    // From the logistics page (filled by the logistics panel).
    QString KuaidiName;
    QString Danhao;

    friend bool operator==(const Order &, const Order &) = default;
};

// What one detail page gives.
struct OrderDetail {
    QString AddressText;
    bool hasBuyerMessage = false;
    QString BuyerMessage;
    QString SellerMemo;
    // Detail fields of the items; BabyKuaizhao stays empty (the list gives it).
    QList<OrderChild> items;
    friend bool operator==(const OrderDetail &, const OrderDetail &) = default;
};

} // namespace kavro::orders
