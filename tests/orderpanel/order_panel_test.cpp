// The panel's tool bar, search box and list: which address each control lists, views made
// only for the orders in sight, scrolling, and lists replaced or abandoned mid-load.
#include "panel_window_fixture.h"

#include "controls/tooltip_multiline.h"
#include "orders/order_urls.h"
#include "orders/panel/search_box.h"
#include "orders/panel/sign_in_panel.h"
#include "controls/translucent_overlay.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>

using namespace kavro;
using namespace kavro::orders;
using namespace kavro::orders::test;

namespace {

// Each tool button in turn must carry a multi-line tooltip with its own text, width 300, show
// delay 10 ms and keep time 10000 ms. Its click must also send a request to that button's address.
TEST_F(PanelTest, ToolBarButtonsListTheirQueriesAndCarryTheirTooltips)
{
    // Each row pairs a button's tooltip text, which also finds the button, with the address its
    // click should fetch. The last three addresses come from SoldItemsByStatus with a default
    // SellerState and a status code.
    const struct {
        QString tip;
        QString address;
    } rows[] = {
        {u"已卖出的宝贝"_s, SoldItemsRecent()},
        {u"拍下未付款"_s, SoldItemsNotPaid()},
        {u"已关闭订单"_s, SoldItemsByStatus(SellerState{}, u"DROP"_s)},
        {u"物流运送途中"_s, SoldItemsByStatus(SellerState{}, u"SEND"_s)},
        {u"退款中的"_s, SoldItemsByStatus(SellerState{}, u"REFUNDING"_s)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tip.toStdString());
        QToolButton *b = panel->toolButton(row.tip);
        ASSERT_NE(b, nullptr);
        controls::MultiLineToolTip *tip = panel->toolTipOf(b);
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->text(), row.tip);
        EXPECT_EQ(tip->maxWidth(), 300);
        EXPECT_EQ(tip->showDelayMs(), 10);
        EXPECT_EQ(tip->keepMs(), 10000);
        // Earlier rows have already added requests, so the count taken before the click is the
        // index of the request this click causes.
        const qsizetype before = web.requests().size();
        QTest::mouseClick(b, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return web.requests().size() > before; }));
        EXPECT_EQ(web.requests().at(before).address, row.address);
    }
    // These three buttons are only found by their tooltip text and checked for it; they are not
    // clicked here.
    for (const QString &tip : {u"当前旺旺接入客户订单"_s, u"高级搜索"_s, u"更多"_s})
        EXPECT_EQ(panel->toolTipOf(panel->toolButton(tip))->text(), tip);
}

TEST_F(PanelTest, EnterWithThePlaceholderSearchesForIt)
{
    QLineEdit *edit = panel->searchBox()->edit();
    // Before any focus or typing, the placeholder is the edit's actual text, so a search started
    // now uses it.
    EXPECT_EQ(edit->text(), u"搜索买家订单"_s);
    // Enter reaches the box without the focus moving into it (that would clear it).
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &enter);
    ASSERT_TRUE(waitUntil([&] { return !web.requests().isEmpty(); }));
    // The placeholder text itself becomes the buyer nick in the search address.
    EXPECT_EQ(web.requests().at(0).address, SoldItemsByBuyer(u"搜索买家订单"_s));
}

TEST_F(PanelTest, TypedNickIsSearchedAndTheClearButtonEmptiesTheBox)
{
    SearchBox *box = panel->searchBox();
    box->edit()->setFocus();
    // Either condition is enough to go on: the edit having focus, or the placeholder having been
    // removed. The wait is limited to 1000 ms.
    ASSERT_TRUE(waitUntil([&] { return box->edit()->hasFocus() || !box->placeholderShown(); }, 1000));
    // The box holds no text of its own yet, so the clear button stays hidden.
    EXPECT_FALSE(box->clearButton()->isVisible());
    // Typed through the input method, as Chinese text is.
    QInputMethodEvent typed;
    typed.setCommitString(u"王小明"_s);
    QCoreApplication::sendEvent(box->edit(), &typed);
    EXPECT_EQ(box->text(), u"王小明"_s);
    // As soon as the box holds typed text, the clear button shows.
    EXPECT_TRUE(box->clearButton()->isVisible());
    QTest::mouseClick(box->searchButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !web.requests().isEmpty(); }));
    EXPECT_EQ(web.requests().at(0).address, SoldItemsByBuyer(u"王小明"_s));
    // The clear button empties the edit and hides itself again. It does not put the placeholder
    // back as the edit's text.
    QTest::mouseClick(box->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(box->edit()->text().isEmpty());
    EXPECT_FALSE(box->clearButton()->isVisible());
}

TEST_F(PanelTest, GetMaijiadingdanSetsTheBoxAndListsTheBuyer)
{
    web.answer(u"list_sold_items"_s, soldItemsPage({{u"1001"_s, u"张三"_s}}));
    // The nick goes into the box as real text, not as placeholder, and a buyer search starts; the
    // one-order reply then yields a view for index 0.
    panel->GetMaijiadingdan(u"张三"_s);
    EXPECT_EQ(panel->searchBox()->text(), u"张三"_s);
    EXPECT_FALSE(panel->searchBox()->placeholderShown());
    ASSERT_TRUE(waitUntil([&] { return view(0) != nullptr; }));
    EXPECT_EQ(web.requests().at(0).address, SoldItemsByBuyer(u"张三"_s));
    EXPECT_EQ(view(0)->nick()->text(), u"张三"_s);
}

TEST_F(PanelTest, LoadingTextThenNoMatchText)
{
    // The reply contains the no-match marker, and hold keeps it back until release so the loading
    // state can be checked in between.
    web.answer(u"listA"_s, u"没有符合条件的宝贝"_s);
    web.hold(u"listA"_s);
    // The returned task is waited on later with QCoro::waitFor, which runs the event loop until
    // the list has been handled.
    auto task = panel->GetOrderList(u"http://trade.shop.com/listA"_s);
    ASSERT_TRUE(waitUntil([&] { return !web.requests().isEmpty(); }));
    EXPECT_TRUE(area()->loadingText()->isVisible());
    EXPECT_EQ(area()->loadingText()->text(), u"努力获取中,稍等片刻。"_s);
    EXPECT_TRUE(area()->loadingMark()->running());
    web.release(u"listA"_s);
    QCoro::waitFor(std::move(task));
    EXPECT_FALSE(area()->loadingMark()->running());
    // A reply carrying the marker stops the mark and swaps in the longer no-match message, which
    // stays visible.
    EXPECT_EQ(area()->loadingText()->text(), u"没有符合条件的宝贝，请尝试其他搜索条件。"_s);
    EXPECT_TRUE(area()->loadingText()->isVisible());
}

TEST_F(PanelTest, PageWithoutListSectionSaysNoContent)
{
    // The page has no list section, so the panel raises a single message box with 无内容 instead of
    // showing a list.
    web.answer(u"listA"_s, u"<html>登录</html>"_s);
    list(u"http://trade.shop.com/listA"_s);
    ASSERT_TRUE(waitUntil([] { return !controls::MessageBox::calls().isEmpty(); }));
    ASSERT_EQ(controls::MessageBox::calls().size(), 1);
    EXPECT_EQ(controls::MessageBox::calls().at(0).text, u"无内容"_s);
}

TEST_F(PanelTest, EmptyListReplyShowsTheSignInPanel)
{
    // No answer is set for listA, so the reply is empty. That shows the sign-in panel under its
    // overlay and leaves the seller state unauthorised.
    list(u"http://trade.shop.com/listA"_s);
    EXPECT_TRUE(panel->signInPanel()->isVisible());
    EXPECT_TRUE(panel->overlay()->isVisible());
    EXPECT_FALSE(panel->sellerState().Authorised);
}

TEST_F(PanelTest, OnlyTheOrdersInSightHaveViews)
{
    web.answer(u"listA"_s, soldItemsPage(manyOrders(60)));
    // The key is part of every detail address, so all detail replies are held back.
    web.hold(u"bizOrderId="_s); // details need not come
    auto task = panel->GetOrderList(u"http://trade.shop.com/listA"_s);
    // All 60 records are parsed into the area even though views are made only for those in sight.
    ASSERT_TRUE(waitUntil([&] { return area()->orders().size() == 60; }));
    const int shown = int(area()->visibleViews().size());
    // 700 - 36 pixels of list and 116 pixels per order: six or seven in sight.
    EXPECT_GE(shown, 5);
    EXPECT_LE(shown, 8);
    // Views made equals views shown, so none were made for orders out of sight.
    EXPECT_EQ(area()->viewsMade(), shown);
    EXPECT_TRUE(area()->scrollBar()->isVisible());

    // The thumb at the end of its track: the same views now show the last orders.
    area()->setThumbTopTwips(area()->thumbTravelTwips());
    // Thumb at the end of its travel means the largest offset: list height minus viewport height.
    EXPECT_EQ(area()->offset(), area()->listHeight() - area()->viewport()->height());
    // Scrolling reuses the existing views; at most one more may be made.
    EXPECT_LE(area()->viewsMade(), shown + 1);
    ASSERT_NE(view(59), nullptr);
    EXPECT_EQ(view(59)->nick()->text(), u"b60"_s);
    // Order 0 is now out of sight and has no view, while view 59 shows the last buyer, b60.
    EXPECT_EQ(view(0), nullptr);
    // The flow is ended before the held detail replies are released; the task is then awaited.
    panel->flow().end();
    web.release(u"bizOrderId="_s);
    QCoro::waitFor(std::move(task));
}

// Twenty orders of one item: 20 x 113 + 19 x 3 = 2317 pixels (34755 twips) in an area of
// 664 pixels (9960 twips). Range 24795, thumb 1000 (the least), travel 8960 twips.
TEST_F(PanelTest, WheelMovesTheThumbByFiveHundredTwips)
{
    web.answer(u"listA"_s, soldItemsPage(manyOrders(20)));
    list(u"http://trade.shop.com/listA"_s);
    ASSERT_EQ(area()->listHeight(), 2317);
    ASSERT_EQ(area()->viewport()->height(), 664);
    EXPECT_EQ(area()->thumbTravelTwips(), 8960);
    // The page step is the 1000-twip thumb in pixels at 15 twips per pixel: 1000 / 15 = 66.
    EXPECT_EQ(area()->scrollBar()->pageStep(), 1000 / 15);
    ASSERT_EQ(area()->offset(), 0);
    const QPoint at = area()->viewport()->rect().center();
    QWheelEvent down(at, area()->viewport()->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    // The wheel event goes to an order view, not the viewport, and still scrolls the area.
    QCoreApplication::sendEvent(view(0), &down);
    // One notch (delta -120, downward) moves the thumb 500 twips.
    EXPECT_EQ(area()->thumbTopTwips(), 500);
    // 500 x 24795 / 8960 = 1384 twips of list.
    EXPECT_EQ(area()->offset(), 92);
    // The bar's value is the thumb top in pixels: 500 / 15 = 33.
    EXPECT_EQ(area()->scrollBar()->value(), 33);
    QWheelEvent up(at, area()->viewport()->mapToGlobal(at), {}, {0, 240}, Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    // Two notches up would take the thumb to 500 - 1000 = -500 twips; it stops at 0.
    QCoreApplication::sendEvent(area()->viewport(), &up);
    EXPECT_EQ(area()->thumbTopTwips(), 0); // not above the top
    EXPECT_EQ(area()->offset(), 0);
    // Not past the end of the track either.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::sendEvent(area()->viewport(), &down);
    // Twenty notches ask for 10000 twips; the thumb stops at the 8960 travel, giving offset 2317 -
    // 664 = 1653.
    EXPECT_EQ(area()->thumbTopTwips(), 8960);
    EXPECT_EQ(area()->offset(), 2317 - 664);
    // Dragging the bar moves the thumb too.
    area()->scrollBar()->setValue(0);
    EXPECT_EQ(area()->offset(), 0);
}

TEST_F(PanelTest, ShortListHasNoScrollBar)
{
    // Two one-item orders take 2 x 113 + 3 = 229 pixels, well inside the 664-pixel area, so no bar
    // is needed.
    web.answer(u"listA"_s, soldItemsPage(manyOrders(2)));
    list(u"http://trade.shop.com/listA"_s);
    EXPECT_FALSE(area()->scrollBar()->isVisible());
    EXPECT_EQ(area()->visibleViews().size(), 2);
}

TEST_F(PanelTest, DetailsReachTheirViewsAndOnlineIcons)
{
    web.answer(u"listA"_s, soldItemsPage(manyOrders(2)));
    // The status reply lists one state per listed buyer in list order: 1 for order 1001, 0 for
    // 1002.
    web.answer(u"muliuserstatus"_s, statusReply({1, 0}));
    web.answer(u"bizOrderId=1001"_s, detailPage(u"甲"_s));
    web.answer(u"bizOrderId=1002"_s, detailPage(u"乙"_s));
    list(u"http://trade.shop.com/listA"_s);
    EXPECT_EQ(view(0)->imState(), 1);
    EXPECT_EQ(view(1)->imState(), 0);
    // Each detail page fills AddressText, starting with the name line, for its own order only.
    EXPECT_TRUE(view(0)->order().AddressText.startsWith(u"姓名：甲"_s));
    EXPECT_TRUE(view(1)->order().AddressText.startsWith(u"姓名：乙"_s));
}

// A new list while the old one's detail loads: the new views show only new orders, and
// the old detail page never lands in them.
TEST_F(PanelTest, NewListWhileDetailsLoadShowsNoStaleDetail)
{
    web.answer(u"listA"_s, soldItemsPage(manyOrders(3)));
    web.answer(u"listB"_s, soldItemsPage({{u"2001"_s, u"新买家"_s}}));
    web.answer(u"bizOrderId=1001"_s, detailPage(u"旧"_s));
    web.answer(u"bizOrderId=2001"_s, detailPage(u"新"_s));
    // Holding 1001's detail keeps the old list mid-load while listB is requested.
    web.hold(u"bizOrderId=1001"_s);
    (void)panel->GetOrderList(u"http://trade.shop.com/listA"_s);
    // The wait ends once the held detail request has been sent, so listB arrives while it is in
    // flight.
    ASSERT_TRUE(waitUntil([&] { return web.requestsFor(u"bizOrderId=1001"_s) == 1; }));
    QPointer<OrderView> oldView = view(0);
    ASSERT_TRUE(oldView);

    auto task = panel->GetOrderList(u"http://trade.shop.com/listB"_s);
    // The old detail is released only after the new list has started, so it lands late.
    web.release(u"bizOrderId=1001"_s);
    QCoro::waitFor(std::move(task));
    // This condition never holds; it only runs the event loop for 50 ms so any late delivery has
    // time to happen.
    waitUntil([] { return false; }, 50);

    ASSERT_EQ(area()->visibleViews().size(), 1);
    EXPECT_EQ(view(0)->order().OrderNum, u"2001"_s);
    EXPECT_TRUE(view(0)->order().AddressText.startsWith(u"姓名：新"_s));
    // 1002's detail was not requested while 1001's was held, and replacing the list kept it from
    // ever being asked for.
    EXPECT_EQ(web.requestsFor(u"bizOrderId=1002"_s), 0);
}

TEST_F(PanelTest, ClosingThePanelWhileAFetchIsPendingIsSafe)
{
    web.answer(u"listA"_s, soldItemsPage(manyOrders(3)));
    // One answer with the shared key serves every detail page; only 1002's is held.
    web.answer(u"bizOrderId="_s, detailPage(u"甲"_s));
    web.hold(u"bizOrderId=1002"_s);
    (void)panel->GetOrderList(u"http://trade.shop.com/listA"_s);
    ASSERT_TRUE(waitUntil([&] { return web.requestsFor(u"bizOrderId=1002"_s) == 1; }));
    // Deleting through data() makes the panel QPointer null, which the check below relies on.
    delete panel.data();
    web.release(u"bizOrderId=1002"_s);
    // This runs the event loop for 50 ms so the released reply reaches whatever is left.
    waitUntil([] { return false; }, 50);
    EXPECT_TRUE(panel.isNull());
    // After the panel is gone, no further detail fetch starts for the third order.
    EXPECT_EQ(web.requestsFor(u"bizOrderId=1003"_s), 0);
}

} // namespace
