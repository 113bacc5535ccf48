// What an order view and its item rows show of a record, and what their clicks do.
#include "panel_window_fixture.h"

#include "controls/link_label.h"
#include "controls/tooltip_multiline.h"
#include "orders/order_urls.h"
#include "orders/panel/form2.h"
#include "orders/panel/picture_loader.h"
#include "orders/panel/search_box.h"
#include "browser/background_browser.h"
#include "browser/address_url.h"
#include "browser/browser.h"
#include "support/http/test_server.h"
#include "support/sim/sim_world.h"
#include "web/shell.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QSignalSpy>
#include <QToolButton>

using namespace kavro;
using namespace kavro::orders;
using namespace kavro::orders::test;

namespace {

// A paid order with one item; the view tests start from it and change single fields.
Order sampleOrder()
{
    Order o;
    o.OrderNum = u"1001"_s;
    o.MaijiaID = u"王小明"_s;
    o.Chengjiaoshijian = u"2024-05-05 10:00:00"_s;
    o.ZongJiage = u"26.00"_s;
    o.Kuaidi = u"(含快递:6.00)"_s;
    o.Dingdanzhuangtai = u"买家已付款"_s;
    o.QiziPng = u"2"_s;
    o.items.append(OrderChild{u"A5笔记本"_s, u"12.00"_s, u"2"_s, QString(), u"s1"_s, {}, {}, {}});
    return o;
}

// The expected status-label colour and the texts of the two action links for one status.
struct StatusCase {
    QString status;
    QColor colour;
    QString first, second; // empty: hidden
};

TEST(OrderViewStatus, ColourAndLinksByStatus)
{
    const QColor grey(0x80, 0x80, 0x80);
    for (const StatusCase &c : {
             StatusCase{u"等待买家付款"_s, Qt::black, u"修改价格"_s, u"关闭交易"_s},
             StatusCase{u"买家已付款"_s, QColor(255, 85, 0), {}, u"修改收货地址"_s},
             StatusCase{u"卖家已发货"_s, Qt::black, u"延长收货时间"_s, u"查看物流"_s},
             StatusCase{u"交易成功"_s, QColor(6, 102, 1), {}, u"查看物流"_s},
             StatusCase{u"交易关闭"_s, grey, {}, {}},
             // Unknown: a fresh view's links.
             StatusCase{u"定金已付"_s, Qt::black, u"修改价格"_s, u"关闭交易"_s},
         }) {
        SCOPED_TRACE(c.status.toStdString());
        QWidget host;
        // The first argument is the picture loader; it is null here, so no pictures load.
        OrderView view(nullptr, &host);
        // The view showed a closed trade before: nothing of it remains.
        Order closed = sampleOrder();
        closed.Dingdanzhuangtai = u"交易关闭"_s;
        // A closed trade hides both links and shows grey. The next status must therefore bring
        // back its own links and colour, which proves showOrder resets them.
        view.showOrder(0, closed);
        Order o = sampleOrder();
        o.Dingdanzhuangtai = c.status;
        view.showOrder(1, o);
        // The host is shown before isVisible is read, since Qt reports every child of a hidden
        // widget as not visible.
        host.show();
        EXPECT_EQ(view.status()->text(), c.status);
        // The colour is looked for as rgb(r,g,b) text in the stylesheet, for example rgb(255,85,0)
        // for 买家已付款.
        EXPECT_TRUE(view.status()->styleSheet().contains(
            QStringLiteral("rgb(%1,%2,%3)").arg(c.colour.red()).arg(c.colour.green()).arg(c.colour.blue())))
            << view.status()->styleSheet().toStdString();
        EXPECT_EQ(view.status()->font().bold(), true);
        EXPECT_EQ(view.firstLink()->isVisible(), !c.first.isEmpty());
        EXPECT_EQ(view.secondLink()->isVisible(), !c.second.isEmpty());
        if (!c.first.isEmpty()) {
            EXPECT_EQ(view.firstLink()->text(), c.first);
        }
        if (!c.second.isEmpty()) {
            EXPECT_EQ(view.secondLink()->text(), c.second);
        }
        // The link colour does not depend on the status.
        EXPECT_EQ(view.firstLink()->color(), QColor(51, 102, 204));
    }
}

TEST(OrderViewIcons, CardAndMobileShareOneSlot)
{
    const struct {
        bool card, mobile;
        int cardX, mobileX; // -1: hidden
    } rows[] = {
        {false, false, -1, -1}, {true, false, 480, -1}, {false, true, -1, 466}, {true, true, 506, 452}};
    for (const auto &r : rows) {
        QWidget host;
        OrderView view(nullptr, &host);
        Order o = sampleOrder();
        o.Xinyongka = r.card;
        o.phone = r.mobile;
        view.showOrder(0, o);
        host.show();
        EXPECT_EQ(view.cardIcon()->isVisible(), r.cardX >= 0);
        EXPECT_EQ(view.mobileIcon()->isVisible(), r.mobileX >= 0);
        if (r.cardX >= 0) {
            EXPECT_EQ(view.cardIcon()->x(), r.cardX);
        }
        if (r.mobileX >= 0) {
            EXPECT_EQ(view.mobileIcon()->x(), r.mobileX);
        }
    }
}

TEST(OrderViewText, PageTextShowsAsPlainText)
{
    QWidget host;
    OrderView view(nullptr, &host);
    Order o = sampleOrder();
    o.MaijiaID = u"<b>x</b><img src=http://a/>"_s;
    o.items[0].BabyName = u"<a href=\"http://evil\">点我</a>"_s;
    o.items[0].SKU = u"<i>红</i>"_s;
    view.showOrder(0, o);
    host.show();
    // Every header label and the first item row's labels use plain text, so the tags in the nick,
    // title and SKU are not interpreted.
    for (const QLabel *l : {view.nick(), view.numberAndTime(), view.status(), view.rows().at(0)->title(),
                            view.rows().at(0)->skuLine(), view.rows().at(0)->price()})
        EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->objectName().toStdString();
    // The nick is shown exactly as received, tags included.
    EXPECT_EQ(view.nick()->text(), o.MaijiaID);
    EXPECT_EQ(view.rows().at(0)->title()->text(), o.items[0].BabyName);
}

TEST(OrderViewText, HeaderLinesAndTooltips)
{
    QWidget host;
    OrderView view(nullptr, &host);
    Order o = sampleOrder();
    view.showOrder(0, o);
    host.show();
    // Only month and day remain of 2024-05-05 10:00:00, followed by a relative-day note in
    // parentheses.
    EXPECT_EQ(view.numberAndTime()->text(), u"编号:1001 时间:05月05日(昨天)"_s);
    EXPECT_EQ(view.badge()->price(), u"26.00"_s);
    EXPECT_EQ(view.badge()->postage(), u"(含快递:6.00)"_s);
    // With no online state yet, the state is -1 and the IM icon has no picture; the order has no
    // buyer message, so that icon is hidden.
    EXPECT_EQ(view.imState(), -1);
    EXPECT_TRUE(view.imIcon()->pixmap().isNull());
    EXPECT_FALSE(view.messageIcon()->isVisible());
    EXPECT_EQ(view.toolTipOf(view.searchBuyerIcon())->text(), u"查询该买家订单"_s);
    EXPECT_EQ(view.toolTipOf(view.openIcon())->text(), u"在默认浏览器中打开订单"_s);
    // Before the detail page, the address tooltip is the heading and a line break only.
    EXPECT_EQ(view.toolTipOf(view.addressIcon())->text(), u"买家收货地址\r\n"_s);

    o.Zaixian = false;
    o.detailLoaded = true;
    o.hasBuyerMessage = true;
    o.BuyerMessage = u"发顺丰"_s;
    o.SellerMemo = u"已备注"_s;
    o.AddressText = u"姓名：a\r\n手机：b\r\n电话：c\r\n地址：d\r\n邮编：e"_s;
    // The same view shows the changed order again at index 0, so the header updates in place.
    view.showOrder(0, o);
    // Zaixian false gives state 0 and a 67 x 18 icon instead of none.
    EXPECT_EQ(view.imState(), 0);
    EXPECT_EQ(view.imIcon()->pixmap().size(), QSize(67, 18));
    EXPECT_TRUE(view.messageIcon()->isVisible());
    // Each tooltip is its heading, CRLF, then the text from the order.
    EXPECT_EQ(view.toolTipOf(view.messageIcon())->text(), u"买家留言\r\n发顺丰"_s);
    EXPECT_EQ(view.toolTipOf(view.flagIcon())->text(), u"卖家备忘\r\n已备注"_s);
    EXPECT_EQ(view.toolTipOf(view.addressIcon())->text(), u"买家收货地址\r\n"_s + o.AddressText);
}

TEST(OrderViewItems, LinesShowByTheirRules)
{
    QWidget host;
    OrderView view(nullptr, &host);
    Order o = sampleOrder();
    o.items[0].SKU = u"颜色:红"_s;
    o.items[0].Youhui = u"-"_s;
    o.items[0].Zhuantai = u"退款中 取消原因：拍错"_s;
    o.items.append(OrderChild{u"笔"_s, u"2.00"_s, u"1"_s, {}, {}, {}, u"省1元"_s, u"已发货"_s});
    view.showOrder(0, o);
    host.show();
    ASSERT_EQ(view.rows().size(), 2);
    OrderChildRow *first = view.rows().at(0);
    // The item count is shown in parentheses: 2 becomes (2).
    EXPECT_EQ(first->number()->text(), u"(2)"_s);
    EXPECT_TRUE(first->skuLine()->isVisible());
    EXPECT_EQ(first->toolTipOf(first->skuLine())->text(), u"颜色:红"_s);
    // A discount of "-" hides the discount line.
    EXPECT_FALSE(first->discountLine()->isVisible());
    // The status tooltip drops the 取消原因： label and keeps the reason: "退款中 拍错".
    EXPECT_EQ(first->toolTipOf(first->statusLine())->text(), u"退款中 拍错"_s);
    // A refund status is drawn in red; the second item's 已发货 is not.
    EXPECT_TRUE(first->statusLine()->styleSheet().contains(u"red"_s));
    OrderChildRow *second = view.rows().at(1);
    EXPECT_FALSE(second->skuLine()->isVisible());
    EXPECT_TRUE(second->discountLine()->isVisible());
    EXPECT_FALSE(second->statusLine()->styleSheet().contains(u"red"_s));
    // The second row starts at 28 + 87 = 115 pixels.
    EXPECT_EQ(second->y(), 28 + 87);
    EXPECT_EQ(first->toolTipOf(first->picture())->text(), u"查看宝贝详情"_s);

    // The same view given an order of one item hides the second row.
    view.showOrder(1, sampleOrder());
    // The row object outlives the shorter order, which is why `second` can still be read; it is
    // only hidden.
    EXPECT_FALSE(second->isVisible());
}

// The PNG is made in memory from an 8 x 8 image of one colour, for the test server to return.
QByteArray pngBytes(const QColor &colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(OrderViewItems, PicturesLoadInTheBackgroundForTheItemShownNow)
{
    kavro::test::TestServer server;
    ASSERT_TRUE(server.start());
    server.setReply("/red.png",
                    kavro::test::Reply(200, pngBytes(Qt::red), {{"Content-Type", "image/png"}}).after(150));
    server.setReply("/blue.png",
                    kavro::test::Reply(200, pngBytes(Qt::blue), {{"Content-Type", "image/png"}}));
    PictureLoader loader;
    QWidget host;
    OrderView view(&loader, &host);
    Order o = sampleOrder();
    o.items[0].JpgUrl = server.url(u"/red.png"_s);
    view.showOrder(0, o);
    host.show();
    OrderChildRow *row = view.rows().at(0);
    // showOrder returns before any picture arrives.
    EXPECT_TRUE(row->picture()->pixmap().isNull()); // not waited for
    // Given another order before the slow picture came: the new picture stays.
    o.items[0].JpgUrl = server.url(u"/blue.png"_s);
    view.showOrder(0, o);
    // Nothing pending means both replies, including the late red one, have been handled.
    ASSERT_TRUE(waitUntil([&] { return loader.pending() == 0; }));
    ASSERT_FALSE(row->picture()->pixmap().isNull());
    // The pixel at (30, 30) lies outside the 8 x 8 source, so the shown picture is larger than the
    // file. It is blue because the late red reply did not replace it.
    EXPECT_EQ(row->picture()->pixmap().toImage().pixelColor(30, 30), QColor(Qt::blue));

    // Addresses that are no web address are never fetched.
    o.items[0].JpgUrl = u"file:///etc/passwd"_s;
    const qsizetype asked = server.requests().size();
    view.showOrder(0, o);
    ASSERT_TRUE(waitUntil([&] { return loader.pending() == 0; }));
    // The earlier blue picture is cleared, and the file address causes no request to the server.
    EXPECT_TRUE(row->picture()->pixmap().isNull());
    EXPECT_EQ(server.requests().size(), asked);
}

// The opener is swapped for one that records URLs, and two orders are listed (awaiting payment and
// shipped) with both buyers online.
class ViewClicks : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        // setShellOpener returns the previous opener, which TearDown puts back.
        oldOpener = web::setShellOpener([this](const QUrl &url) { opened.append(url.toString()); });
        web.answer(u"listA"_s, soldItemsPage({{u"1001"_s, u"王小明"_s, u"等待买家付款"_s},
                                              {u"1002"_s, u"lisi_2012"_s, u"卖家已发货"_s}}));
        web.answer(u"muliuserstatus"_s, statusReply({1, 1}));
        list(u"http://trade.shop.com/listA"_s);
        ASSERT_NE(view(0), nullptr);
    }
    void TearDown() override
    {
        // Restoring the opener stops later tests from writing into this fixture's list.
        web::setShellOpener(oldOpener);
        PanelTest::TearDown();
    }
    web::ShellOpener oldOpener;
    QStringList opened;
};

TEST_F(ViewClicks, NumberAndNickGoToTheClipboard)
{
    // Clicking the number-and-time line copies only the order number.
    QTest::mouseClick(view(0)->numberAndTime(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"1001"_s);
    QTest::mouseClick(view(1)->nick(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"lisi_2012"_s);
}

TEST_F(ViewClicks, SearchIconListsThatBuyer)
{
    const qsizetype before = web.requests().size();
    QTest::mouseClick(view(1)->searchBuyerIcon(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return web.requests().size() > before; }));
    EXPECT_EQ(web.requests().at(before).address, SoldItemsByBuyer(u"lisi_2012"_s));
}

TEST_F(ViewClicks, OpenIconHandsTheOrderToTheDefaultBrowser)
{
    QTest::mouseClick(view(0)->openIcon(), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    // The open icon hands the order's address, after addressUrl, to the shell opener and not to a
    // browser inside the panel.
    EXPECT_EQ(opened.at(0), browser::addressUrl(SoldItemsOneOrder(u"1001"_s)).toString());
}

TEST_F(ViewClicks, ImIconVisitsTheChatLinkInOneReusedHiddenBrowser)
{
    QTest::mouseClick(view(0)->imIcon(), Qt::LeftButton);
    browser::BackgroundBrowser *hidden = panel->chatLinkBrowser();
    ASSERT_NE(hidden, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !hidden->address().isEmpty(); }));
    EXPECT_EQ(hidden->address(), browser::addressUrl(ImChatUrl(u"王小明"_s)).toString());
    // The nick travels in the code page's bytes, percent-encoded.
    EXPECT_TRUE(QUrl(hidden->address()).toEncoded().contains("uid=%CD%F5%D0%A1%C3%F7&"));
    QTest::mouseClick(view(1)->imIcon(), Qt::LeftButton);
    // A second chat click reuses the same hidden browser and only changes its address; the panel
    // holds exactly one.
    EXPECT_EQ(panel->chatLinkBrowser(), hidden);
    EXPECT_EQ(panel->findChildren<browser::BackgroundBrowser *>().size(), 1);
    ASSERT_TRUE(waitUntil([&] { return hidden->address().contains(u"lisi_2012"_s); }));
    EXPECT_EQ(hidden->address(), browser::addressUrl(ImChatUrl(u"lisi_2012"_s)).toString());
}

TEST_F(ViewClicks, ActionLinksOpenTheActionWindowOrAskForLogistics)
{
    // For an order awaiting payment, the first link is 修改价格, so it opens the action window titled
    // with that text as a non-modal top-level window.
    QTest::mouseClick(view(0)->firstLink(), Qt::LeftButton); // 修改价格
    Form2 *form2 = panel->actionWindow();
    ASSERT_NE(form2, nullptr);
    EXPECT_EQ(form2->windowTitle(), u"修改价格"_s);
    EXPECT_TRUE(form2->isVisible());
    EXPECT_TRUE(form2->isWindow());
    EXPECT_FALSE(form2->isModal());

    // On a shipped order, 查看物流 opens no window; it emits logisticsRequested with the order number.
    QSignalSpy logistics(panel.data(), &Form1::logisticsRequested);
    QTest::mouseClick(view(1)->secondLink(), Qt::LeftButton); // 查看物流
    ASSERT_EQ(logistics.size(), 1);
    EXPECT_EQ(logistics.at(0).at(0).toString(), u"1002"_s);
    QTest::mouseClick(view(1)->firstLink(), Qt::LeftButton); // 延长收货时间
    // Later action links reuse the one window and retitle it.
    EXPECT_EQ(panel->actionWindow(), form2);                 // one action window
    EXPECT_EQ(form2->windowTitle(), u"延长收货时间"_s);
}

TEST_F(ViewClicks, FlagAndPictureAskForTheirPanels)
{
    QSignalSpy memo(panel.data(), &Form1::memoRequested);
    QSignalSpy description(panel.data(), &Form1::descriptionRequested);
    QTest::mouseClick(view(1)->flagIcon(), Qt::LeftButton);
    QTest::mouseClick(view(1)->rows().at(0)->picture(), Qt::LeftButton);
    ASSERT_EQ(memo.size(), 1);
    // The memo request carries the order's index, 1.
    EXPECT_EQ(memo.at(0).at(0).toInt(), 1);
    ASSERT_EQ(description.size(), 1);
    EXPECT_EQ(description.at(0).at(0).toInt(), 1);
    // The description request carries the order index (1) and the item index (0).
    EXPECT_EQ(description.at(0).at(1).toInt(), 0);
}

// The address icon fills the chat's input box (before the detail page: the first line only).
TEST(OrderViewChat, AddressIconFillsTheInputBox)
{
    // Test mode is switched on here by hand because this test does not use the PanelTest fixture,
    // and it is switched off at the end.
    controls::MessageBox::setTestMode(true);
    auto world = testsupport::TwoAccountsOneWorkbench();
    FakeWeb web;
    web.answer(u"listA"_s, soldItemsPage({{u"1001"_s, u"张三"_s}}));
    web.answer(u"bizOrderId=1001"_s, detailPage(u"张三"_s));
    // The detail is held, so the first click comes before the address is known and only the
    // heading line is typed.
    web.hold(u"bizOrderId=1001"_s);
    QWidget container;
    container.resize(537, 600);
    Form1 panel(&container, web.fetch());
    panel.resize(537, 600);
    const platform::Hwnd chat = world->client.workbench(testsupport::kShopAccount);
    // The shop account's workbench is the chat window, and its input box receives the text.
    panel.setChatWindow(chat, world->client.inputBox(testsupport::kShopAccount));
    container.show();
    auto task = panel.GetOrderList(u"http://trade.shop.com/listA"_s);
    ASSERT_TRUE(waitUntil([&] { return web.requestsFor(u"bizOrderId=1001"_s) == 1; }));
    OrderView *v = panel.list()->viewOf(0);
    ASSERT_NE(v, nullptr);
    QTest::mouseClick(v->addressIcon(), Qt::LeftButton);
    EXPECT_EQ(world->client.inputText(testsupport::kShopAccount), u"核对一下您的收货地址:\r\n"_s);
    web.release(u"bizOrderId=1001"_s);
    QCoro::waitFor(std::move(task));
    v = panel.list()->viewOf(0);
    QTest::mouseClick(v->addressIcon(), Qt::LeftButton);
    // After the detail page, the typed text is the heading followed by the detail page's address
    // lines.
    EXPECT_EQ(
        world->client.inputText(testsupport::kShopAccount),
        u"核对一下您的收货地址:\r\n姓名：张三\r\n手机：13800000000\r\n电话：010-1\r\n地址：北京市海淀区\r\n邮编：100080"_s);
    controls::MessageBox::setTestMode(false);
}

// The current-customer button lists the buyer of the visible chat.
TEST(OrderViewChat, CurrentCustomerButtonListsTheVisibleBuyer)
{
    auto world = testsupport::TwoAccountsOneWorkbench();
    FakeWeb web;
    QWidget container;
    Form1 panel(&container, web.fetch());
    // No input box is given; the button only needs the workbench to read the visible buyer.
    panel.setChatWindow(world->client.workbench(testsupport::kShopAccount), 0);
    container.show();
    QTest::mouseClick(panel.toolButton(u"当前旺旺接入客户订单"_s), Qt::LeftButton);
    // The visible buyer's nick fills the search box and becomes the buyer searched for.
    EXPECT_EQ(panel.searchBox()->text(), testsupport::kVisibleBuyer);
    ASSERT_TRUE(waitUntil([&] { return !web.requests().isEmpty(); }));
    EXPECT_EQ(web.requests().at(0).address, SoldItemsByBuyer(testsupport::kVisibleBuyer));
}

} // namespace
