#pragma once
// The addresses of the marketplace's seller pages and of the IM vendor's services. Every
// builder is a pure function of its arguments, the seller state, the host settings
// (web/settings_keys.h) and the clock (web/clock.h). Addresses are "http://" + host +
// path; the clock texts only make an address unique and are appended unencoded.
#include "seller_state.h"

#include <QString>
#include <QStringList>

namespace kavro::orders {

// --- sold-items queries ---
// The bare sold-items page: sign-in return page, mall probe, Referer of detail fetches.
QString SoldItemsPage();
// One buyer's orders (search box, current customer, "查询该买家订单", GetMaijiadingdan).
QString SoldItemsByBuyer(const QString &nick);
// "已卖出的宝贝"
QString SoldItemsRecent();
// "拍下未付款"
QString SoldItemsNotPaid();
// code: "DROP", "SEND" or "REFUNDING"
QString SoldItemsByStatus(const SellerState &state, const QString &code);
// The advanced search; status, comment and complaint are codes (StatusCode ...). The
// order number goes in as typed.
QString SoldItemsAdvanced(const SellerState &state, const QString &title, const QString &nick,
                          const QString &orderId, const QString &status, const QString &comment,
                          const QString &complaint);
// One order, for the default web browser; no seller id, no clock text.
QString SoldItemsOneOrder(const QString &orderId);

// --- one order ---
// The mall form when ShopType is the mall, else the trade host's.
QString OrderDetailUrl(const SellerState &state, const QString &orderId);
// The mall detail address the sign-in browser opens (no "&" after "?").
QString MallDetailSignInUrl(const QString &orderId);
QString MemoReadUrl(const QString &orderId);
// flag 0..5; tabs are taken out of the memo before it is form-encoded.
QString MemoUpdateUrl(const SellerState &state, const QString &orderId, int flag, const QString &memo);
// kind is the link text ("修改价格", "延长收货时间", "关闭交易", "修改收货地址"); any other
// kind gives empty text.
QString ActionPageUrl(const QString &kind, const QString &orderId);
QString LogisticsPageUrl(const QString &orderId);

// --- IM vendor, items ---
// Each nick UrlEncodeGbk-encoded, joined by ";".
QString OnlineStatusUrl(const QStringList &nicks);
QString ImChatUrl(const QString &nick);
QString FavoriteUrl(const QString &itemId);
QString ItemPageUrl(const QString &itemId);
QString TradeSnapshotUrl(const QString &snapshotId);

// --- sign-in ---
// The sign-in page, returning to the bare sold-items page.
QString SignInPageUrl();

// --- how pages are fetched ---
// Host and Referer headers for a GET; both empty means none of the browser-like headers.
struct FetchHeaders {
    QString host;
    QString referer;
    friend bool operator==(const FetchHeaders &, const FetchHeaders &) = default;
};
// The detail page: the host of OrderDetailUrl's address, Referer the bare sold-items page.
FetchHeaders DetailFetchHeaders(const SellerState &state);
// The trade snapshot page and the favourites id look-up (fetched without cookies).
FetchHeaders SnapshotFetchHeaders();
// The item page when a description link is followed: DescHost, Referer the item page.
FetchHeaders ItemPageFetchHeaders(const QString &itemId);

// --- the advanced search lists ---
// Labels in the order the lists show them; the first is selected at start and on reset.
QStringList StatusLabels();
QStringList CommentLabels();
QStringList ComplaintLabels();
// Code of a label. Status: empty label -> "ALL", unknown label -> empty (it also knows
// "定金已付" and "异常订单"). Comment: empty -> "ALL". Complaint: empty -> empty.
QString StatusCode(const QString &label);
QString CommentCode(const QString &label);
QString ComplaintCode(const QString &label);

} // namespace kavro::orders
