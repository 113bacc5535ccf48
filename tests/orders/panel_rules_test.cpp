/*
 * Checks the order panel's display rules as plain functions with literal inputs and fixed expected
 * values, so no window or page is needed. The rules cover the colour and two link captions chosen
 * for each trade status, what each action link opens and the window layout it gets, the icon slots
 * and item-line helpers of an order card, when the search box offers its clear button, and the
 * scroll-bar arithmetic. ActionPageUrl is the one outside helper, used as the expected address of
 * an action link.
 */
#include "orders/panel_rules.h"

#include "orders/order_urls.h"

#include <gtest/gtest.h>

using namespace kavro::orders;
using namespace Qt::StringLiterals;

namespace {

// Five known statuses map to a colour triple and up to two link captions, and an empty caption
// means that link is hidden. Any status outside the table, the empty one included, yields no style
// at all (nullopt) rather than a default, so the caller must handle the missing case.
TEST(StatusStyle, TableAndUnknownStatus)
{
    EXPECT_EQ(StatusStyleFor(u"等待买家付款"_s), (StatusStyle{{0, 0, 0}, u"修改价格"_s, u"关闭交易"_s}));
    EXPECT_EQ(StatusStyleFor(u"买家已付款"_s), (StatusStyle{{255, 85, 0}, {}, u"修改收货地址"_s}));
    EXPECT_EQ(StatusStyleFor(u"卖家已发货"_s), (StatusStyle{{0, 0, 0}, u"延长收货时间"_s, u"查看物流"_s}));
    EXPECT_EQ(StatusStyleFor(u"交易成功"_s), (StatusStyle{{6, 102, 1}, {}, u"查看物流"_s}));
    // closed: both links hidden
    EXPECT_EQ(StatusStyleFor(u"交易关闭"_s), (StatusStyle{{128, 128, 128}, {}, {}}));
    EXPECT_FALSE(StatusStyleFor(u"定金已付"_s).has_value());
    EXPECT_FALSE(StatusStyleFor(QString()).has_value());
    // A fresh view starts with the same two captions as the waiting-for-payment row.
    EXPECT_EQ(FreshViewLinks().firstLink, u"修改价格"_s);
    EXPECT_EQ(FreshViewLinks().secondLink, u"关闭交易"_s);
}

TEST(ActionLinks, WhatEachLinkDoes)
{
    // All four editing captions open an action window at the address ActionPageUrl builds from the
    // caption and the order number, and each must also have a window layout, so a new editing
    // caption needs an entry in both tables.
    for (const QString &kind : {u"修改价格"_s, u"延长收货时间"_s, u"关闭交易"_s, u"修改收货地址"_s}) {
        const LinkEffect e = ActionLinkEffect(kind, u"42"_s);
        EXPECT_EQ(e.kind, LinkEffect::ActionWindow) << kind.toStdString();
        EXPECT_EQ(e.address, ActionPageUrl(kind, u"42"_s));
        EXPECT_TRUE(ActionWindowLayoutFor(kind).has_value()) << kind.toStdString();
    }
    // The logistics caption has its own effect, and a caption outside the table does nothing.
    EXPECT_EQ(ActionLinkEffect(u"查看物流"_s, u"42"_s).kind, LinkEffect::Logistics);
    EXPECT_EQ(ActionLinkEffect(u"别的"_s, u"42"_s).kind, LinkEffect::None);
}

TEST(ActionWindow, SizesByTitle)
{
    // The two larger windows share one set of the last four values and the two smaller ones
    // another; the logistics caption opens no window and has no layout.
    EXPECT_EQ(ActionWindowLayoutFor(u"修改价格"_s), (ActionWindowLayout{11535, 6495, -2, -2, 4, 4}));
    EXPECT_EQ(ActionWindowLayoutFor(u"修改收货地址"_s), (ActionWindowLayout{9480, 6795, -2, -2, 4, 4}));
    EXPECT_EQ(ActionWindowLayoutFor(u"关闭交易"_s), (ActionWindowLayout{5205, 4050, -13, -2, 14, 20}));
    EXPECT_EQ(ActionWindowLayoutFor(u"延长收货时间"_s), (ActionWindowLayout{6270, 2400, -13, -2, 14, 20}));
    EXPECT_FALSE(ActionWindowLayoutFor(u"查看物流"_s).has_value());
}

TEST(OrderView, IconSlotsAndItemLines)
{
    // The two flags decide which slots are present: the second flag alone gives the first slot
    // 466, the first alone gives the second slot 480, and both together move them to 452 and 506.
    EXPECT_EQ(CardMobileSlots(false, false), (IconSlots{}));
    EXPECT_EQ(CardMobileSlots(false, true), (IconSlots{466, std::nullopt}));
    EXPECT_EQ(CardMobileSlots(true, false), (IconSlots{std::nullopt, 480}));
    EXPECT_EQ(CardMobileSlots(true, true), (IconSlots{452, 506}));

    EXPECT_EQ(NumberLabel(u"2"_s), u"(2)"_s);
    // Empty text and a single dash hide the discount, while two dashes show it.
    EXPECT_FALSE(ShowDiscount(QString()));
    EXPECT_FALSE(ShowDiscount(u"-"_s));
    EXPECT_TRUE(ShowDiscount(u"--"_s));
    EXPECT_TRUE(ItemStatusInRed(u"已取消"_s));
    EXPECT_TRUE(ItemStatusInRed(u"退款成功"_s));
    EXPECT_FALSE(ItemStatusInRed(u"交易成功"_s));
    // Rows start 28 pixels down and each further row adds 87, so row 3 starts at 28 + 2 * 87 =
    // 202.
    EXPECT_EQ(ItemRowTopPixels(1), 28);
    EXPECT_EQ(ItemRowTopPixels(3), 28 + 2 * 87);
}

TEST(SearchBox, ClearButtonOnlyForTypedText)
{
    // The placeholder text counts as empty, so only text the user typed brings up the clear
    // button.
    EXPECT_FALSE(ShowSearchClearButton(QString()));
    EXPECT_FALSE(ShowSearchClearButton(u"搜索买家订单"_s));
    EXPECT_TRUE(ShowSearchClearButton(u"王"_s));
}

TEST(Scrolling, RangeThumbOffsetAndWheel)
{
    // The range is 0 when the content fits; otherwise it is 20000 - 6000 + 540 = 14540, the range
    // the offset checks below use.
    EXPECT_EQ(ScrollRange(3000, 6000, 540, 5460), 0);            // fits: no scroll bar
    EXPECT_EQ(ScrollRange(20000, 6000, 540, 5460), 20000 - 6000 + 540);
    EXPECT_EQ(ThumbHeight(5460, 14540), 1000);                   // never below 1000
    EXPECT_EQ(ThumbHeight(5460, 460), 5000);
    // The thumb can travel 5460 - 1000 = 4460, the offset is thumb top times range over that
    // travel, truncated, and zero travel returns 0 instead of dividing.
    EXPECT_EQ(ScrollOffset(0, 14540, 5460, 1000), 0);
    EXPECT_EQ(ScrollOffset(4460, 14540, 5460, 1000), 14540);      // thumb at the end
    EXPECT_EQ(ScrollOffset(1000, 14540, 5460, 1000), 3260);       // 1000 * 14540 / 4460 = 3260.1
    EXPECT_EQ(ScrollOffset(10, 100, 1000, 1000), 0);              // no travel
    // Each wheel step moves the thumb by 500: up from 200 stops at 0, down gives 700, and down
    // from 4300 stops at 5460 - 1000 = 4460.
    EXPECT_EQ(WheelThumbTop(200, true, 5460, 1000), 0);
    EXPECT_EQ(WheelThumbTop(200, false, 5460, 1000), 700);
    EXPECT_EQ(WheelThumbTop(4300, false, 5460, 1000), 4460);
}

} // namespace
