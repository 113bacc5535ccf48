// The data set holds what the order module has to cope with.
#include "sim/web/shop_data.h"

#include <QSet>

#include <algorithm>

#include <gtest/gtest.h>

using namespace kavro::simweb;
using namespace Qt::StringLiterals;

namespace {

// True once any character falls in the CJK Unified Ideographs block U+4E00 to U+9FFF, so a mixed
// nick such as "小鱼儿2012" counts, while a plain ASCII or empty nick gives false.
bool isChinese(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff)
            return true;
    }
    return false;
}

} // namespace

TEST(SimWebShopData, CoversWhatTheModuleMeets)
{
    const ShopData d = DefaultShopData(QDateTime(QDate(2024, 5, 6), QTime(14, 0)));
    ASSERT_EQ(d.shops.size(), 2);
    EXPECT_FALSE(d.shops[kMarketShop].mall);
    EXPECT_TRUE(d.shops[kMallShop].mall);
    EXPECT_GE(d.orders.size(), 30);

    // Each shop is checked on its own, so a feature found only in the other shop's orders does not
    // pass.
    for (int shop : {kMarketShop, kMallShop}) {
        QSet<OrderStatus> statuses;
        QSet<RefundState> refunds;
        // Each flag is OR-ed over the shop's orders, so one order or item having the feature is
        // enough.
        bool sku = false, discount = false, memo = false, message = false, chineseNick = false, commaAddress = false;
        for (const SimOrder &o : d.orders) {
            if (o.shop != shop)
                continue;
            statuses.insert(o.status);
            memo = memo || !o.memo.isEmpty();
            message = message || !o.buyerMessage.isEmpty();
            chineseNick = chineseNick || isChinese(o.buyer);
            // The full-width comma U+FF0C is looked for, not the ASCII one.
            commaAddress = commaAddress || o.address.address.contains(u"，");
            for (const SimItem &i : o.items) {
                refunds.insert(i.refund);
                sku = sku || !i.sku.isEmpty();
                discount = discount || !i.discounts.isEmpty();
            }
        }
        SCOPED_TRACE(shop);
        // Six distinct statuses and four distinct refund states are expected per shop, gathered
        // into sets so repeats count once.
        EXPECT_EQ(statuses.size(), 6) << "every status";
        EXPECT_EQ(refunds.size(), 4) << "every refund state";
        EXPECT_TRUE(sku && discount && memo && message && chineseNick && commaAddress);
    }
}

TEST(SimWebShopData, ItemsAreEditedAfterTheirDealButNeverInTheFuture)
{
    const QDateTime now(QDate(2024, 5, 6), QTime(14, 0));
    const ShopData d = DefaultShopData(now);
    for (const SimOrder &o : d.orders) {
        for (const SimItem &i : o.items) {
            SCOPED_TRACE(o.orderNum.toStdString());
            EXPECT_LT(i.editedAt, now);
            // Lower bound is the earlier of the deal time and ten minutes before now: with now at
            // 14:00, an order dealt at 13:55 may have items edited from 13:50 on.
            EXPECT_GE(i.editedAt, std::min(o.dealTime, now.addSecs(-600)));
        }
    }
}

TEST(SimWebShopData, OrderNumbersAreUnique)
{
    const ShopData d = DefaultShopData(QDateTime::currentDateTime());
    QSet<QString> numbers;
    for (const SimOrder &o : d.orders)
        numbers.insert(o.orderNum);
    // A repeated number collapses in the set, leaving it smaller than the order list.
    EXPECT_EQ(numbers.size(), d.orders.size());
}

TEST(SimWebShopData, SignInAccounts)
{
    const ShopData d = DefaultShopData(QDateTime::currentDateTime());
    const struct {
        QString account, password;
        int shop;
    } cases[] = {
        {u"青禾文具小铺"_s, u"qinghe123"_s, kMarketShop},
        {u"青禾文具小铺:小美"_s, u"xiaomei123"_s, kMarketShop},
        {u"青禾文具旗舰店"_s, u"flagship123"_s, kMallShop},
        {u"青禾文具小铺"_s, u"xiaomei123"_s, -1}, // the sub-account's password is not the owner's
        {u"青禾文具小铺:小美"_s, u"qinghe123"_s, -1},
        {u"青禾文具小铺:小明"_s, u"qinghe123"_s, -1},
        {QString(), QString(), -1},
    };
    // shopForSignIn gives the shop index or -1; the owner and the "owner:sub" sub-account each
    // take only their own password, and an unknown sub-account or empty input gives -1.
    for (const auto &c : cases)
        EXPECT_EQ(d.shopForSignIn(c.account, c.password), c.shop) << c.account.toStdString();
}
