#pragma once
// What signing in to the marketplace yields, kept once per loaded order module.
#include <QString>

namespace kavro::orders {

// Values of ShopType.
inline constexpr QStringView kShopMarket = u"集市"; // an ordinary marketplace shop
inline constexpr QStringView kShopMall = u"商城";   // a mall shop

struct SellerState {
    bool Authorised = false; // a sign-in result has been handled
    QString ShopType;        // kShopMarket, kShopMall, or empty before sign-in
    QString SellerNumId;     // the seller's numeric id, as text
    QString sellerNick;      // as the signed-in page names the seller
    QString TbToken;         // form token of the last sold-items page
    friend bool operator==(const SellerState &, const SellerState &) = default;
};

} // namespace kavro::orders
