// The description view with the real browser: a trade snapshot's description shown with
// its picture, at 68 %, without running its script or reaching a local file; an item
// link clicked inside it shows that item's description; the favourites link goes into
// the chat input box. Logistics and the memo through the real HTTP layer: the tracking
// query's headers, the memo saved with the sold-items page's form token and the
// signed-in cookie, and the order's flag and tooltip afterwards. Every host name is
// routed to one loopback server.
#include "fake_web.h"
#include "sample_pages.h"

#include "browser/browser.h"
#include "browser/browser_profile.h"
#include "controls/message_box.h"
#include "orders/order_urls.h"
#include "orders/panel/description_view.h"
#include "orders/panel/form1.h"
#include "orders/panel/logistics_panel.h"
#include "orders/panel/memo_editor.h"
#include "orders/panel/order_list_area.h"
#include "orders/panel/order_view.h"
#include "controls/link_label.h"
#include "controls/tooltip_multiline.h"
#include "web/http.h"
#include "orders/panel/order_popups.h"
#include "support/http/test_server.h"
#include "support/sim/sim_world.h"
#include "web/settings.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <gtest/gtest.h>

using namespace kavro;
using namespace kavro::orders;
using namespace kavro::orders::test;
using namespace Qt::StringLiterals;
using kavro::test::Reply;
using kavro::test::TestServer;

namespace {

// One loopback server for the whole suite, created in SetUpTestSuite and deleted in
// TearDownTestSuite; each test adds its own replies.
TestServer *server = nullptr;
// Upper bound in milliseconds for every wait on page loads, scripts and replies.
constexpr int kLoadMs = 30000;

// Registers a 200 reply for an absolute URL. Requests pass through the server as a proxy, so the
// request path it sees is the absolute URL, without the query.
void serve(const QString &absolute, const QByteArray &body,
           const QByteArray &type = "text/html; charset=utf-8")
{
    server->setReply(absolute.toUtf8(), Reply(200, body, {{"Content-Type", type}}));
}

// Counts the recorded requests whose path is exactly this URL.
int requestsFor(const QString &absolute)
{
    int n = 0;
    for (const auto &r : server->requests())
        n += r.path == absolute.toUtf8() ? 1 : 0;
    return n;
}

// A 40 by 30 PNG. Its natural width of 40 is what later shows that the remote picture loaded.
QByteArray bluePng()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class DescriptionBrowser : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new TestServer;
        ASSERT_TRUE(server->start());
        browser::routeThroughProxy(u"127.0.0.1"_s, server->port());
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        controls::MessageBox::setTestMode(true);
        ASSERT_TRUE(folder.isValid());
        // A local picture the description must not reach.
        QImage local(10, 10, QImage::Format_RGB32);
        local.fill(Qt::red);
        ASSERT_TRUE(local.save(folder.filePath(u"local.png"_s)));

        // The description host comes from settings; the snapshot page loads its description script
        // from there.
        const QString desc = u"http://"_s + web::setting(web::keys::DescHost);
        serve(u"http://trade.shop.com/trade/detail/trade_snap.htm"_s,
              (u"<title>交易快照</title><p>该商品在2024-05-01 10:00已被编辑</p><span>商品ID: 3355</span>"
               u"<script>TShop.load('"_s +
               desc + u"/snap/1.js')</script>"_s)
                  .toUtf8());
        // The description carries a remote and a local picture, an item link enlarged to 40px, and
        // an embedded script that would set the title to ran and open a window if it ran.
        serve(desc + u"/snap/1.js"_s,
              (u"var desc='<p>快照描述</p><img id=\"remote\" class=\"yui-img\" "
               u"src=\"http://img.shop.com/blue.png\">"
               u"<img id=\"local\" src=\"file://"_s +
               folder.filePath(u"local.png"_s) +
               u"\"><p><a id=\"next\" style=\"font-size:40px\" href=\"http://"_s +
               web::setting(web::keys::ItemHost) +
               u"/item.htm?id=78&spm=1\">下一个宝贝</a></p>"
               u"<script>document.title=\"ran\";window.open(\"http://evil.shop.com/\");</script>';\n"_s)
                  .toUtf8(),
              "application/javascript; charset=utf-8");
        serve(u"http://img.shop.com/blue.png"_s, bluePng(), "image/png");
        // The item page gives the second description's script address only through descUrl, so the
        // view has to find it there.
        serve(
            u"http://"_s + web::setting(web::keys::ItemHost) + u"/item.htm"_s,
            (u"<script>var g={descUrl:\""_s + desc + u"/i/78.js\",itemId:\"78\",x:1};</script>"_s).toUtf8());
        serve(desc + u"/i/78.js"_s, u"var desc='<p id=\"second\">第二个宝贝</p>';\n"_s.toUtf8(),
              "application/javascript; charset=utf-8");

        container.resize(537, 700);
        panel = new Form1(&container);
        panel->setGeometry(0, 0, 537, 700);
        // The panel writes into the shop account's input box in the simulated chat client, where
        // the tests read it back.
        panel->setChatWindow(world->client.workbench(testsupport::kShopAccount),
                             world->client.inputBox(testsupport::kShopAccount));
        panel->popups()->start(u"文具小铺"_s, folder.path());
        container.show();
    }
    void TearDown() override
    {
        // panel is a QPointer, so if the panel is already gone, data() is null and the delete does
        // nothing.
        delete panel.data();
        controls::MessageBox::setTestMode(false);
    }

    DescriptionView *view() const { return panel->popups()->description(); }

    // A script of ours in the shown page (it runs where the page's own may not).
    QString eval(const QString &script) const
    {
        std::optional<QString> value;
        view()->browser()->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                                 [&value](const QVariant &v) { value = v.toString(); });
        waitUntil([&] { return value.has_value(); }, kLoadMs);
        return value.value_or(u"<no answer>"_s);
    }

    // Builds the simulated chat world that supplies the shop account's workbench and input box.
    std::unique_ptr<testsupport::SimWorld> world = testsupport::TwoAccountsOneWorkbench();
    QTemporaryDir folder;
    QWidget container;
    QPointer<Form1> panel;
};

TEST_F(DescriptionBrowser, SnapshotShownLinkFollowedFavouriteSent)
{
    view()->setGeometry(panel->rect());
    view()->showSnapshot(u"s1"_s);
    // The remote picture reaching a natural width of 40 shows the description was inserted and its
    // picture loaded.
    ASSERT_TRUE(waitUntil(
        [&] {
            return eval(u"document.getElementById('remote') ? "
                        u"String(document.getElementById('remote').naturalWidth) : ''"_s) == u"40"_s;
        },
        kLoadMs));
    EXPECT_EQ(view()->addressBox()->text(), TradeSnapshotUrl(u"s1"_s));
    EXPECT_DOUBLE_EQ(view()->browser()->zoomFactor(), DescriptionView::kZoom);
    // The snapshot's header, and no script of the description ran, no window, no local file.
    EXPECT_TRUE(eval(u"document.body.innerText"_s)
                    .contains(u"该商品在2024-05-01 10:00已被编辑,点击查看最新的描述"_s));
    // The title is expected to be the view's own, not ran, which the description's embedded script
    // would have set.
    EXPECT_EQ(eval(u"document.title"_s), u"宝贝详情"_s);
    // A natural width of 0 means the local file picture never loaded.
    EXPECT_EQ(eval(u"String(document.getElementById('local').naturalWidth)"_s), u"0"_s);
    EXPECT_EQ(requestsFor(u"http://evil.shop.com/"_s), 0);

    // A real click on the item link: no window opens, that item's description shows.
    const QStringList box = eval(u"(function(){var r=document.getElementById('next').getBoundingClientRect();"
                                 u"return (r.left+r.width/2)+','+(r.top+r.height/2);})()"_s)
                                .split(u',');
    ASSERT_EQ(box.size(), 2);
    // The link's centre is read in page CSS pixels, then scaled by the zoom factor to get widget
    // coordinates for the click.
    const double zoom = view()->browser()->zoomFactor();
    const QPoint at(int(box.at(0).toDouble() * zoom), int(box.at(1).toDouble() * zoom));
    // Input goes to the browser's focus proxy child when there is one, otherwise to the browser
    // itself.
    QWidget *target = view()->browser()->focusProxy() ? view()->browser()->focusProxy() : view()->browser();
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    ASSERT_TRUE(waitUntil(
        [&] { return eval(u"document.getElementById('second') ? 'yes' : 'no'"_s) == u"yes"_s; }, kLoadMs));
    EXPECT_EQ(view()->addressBox()->text(), ItemPageUrl(u"78"_s));
    bool itemHeaders = false;
    // Finds the item page request for id 78. Its Referer must be the item page URL and its Host
    // header the description host; the last matching request decides.
    for (const auto &r : server->requests())
        if (r.path.endsWith("/item.htm") && r.query == "id=78")
            itemHeaders = r.header("Referer") == ItemPageUrl(u"78"_s).toUtf8() &&
                          r.header("Host") == web::setting(web::keys::DescHost).toUtf8();
    EXPECT_TRUE(itemHeaders);

    // The favourites link of the item shown.
    QTest::mouseClick(view()->favouriteButton(), Qt::LeftButton);
    ASSERT_TRUE(
        waitUntil([&] { return !world->client.inputText(testsupport::kShopAccount).isEmpty(); }, kLoadMs));
    EXPECT_EQ(world->client.inputText(testsupport::kShopAccount), FavoriteUrl(u"78"_s));
}

TEST_F(DescriptionBrowser, RouteAndMemoThroughTheHttpLayer)
{
    const QUrl trade(u"http://trade.shop.com/"_s);
    // The signed-in cookie is set on the trade host, so the memo save must carry it.
    web::cookieJar()->setCookiesFromUrl({QNetworkCookie("kavro_sid", "signed-in")}, trade);
    const QString sold = u"http://trade.shop.com/trade/itemlist/list_sold_items.htm"_s;
    // One sold order, 1001. The page carries the form token T0K3N, which the panel keeps in its
    // seller state.
    serve(sold, soldItemsPage({{u"1001"_s, u"王小明"_s, u"卖家已发货"_s}}, u"T0K3N"_s).toUtf8());
    serve(u"http://status.im.com/muliuserstatus.aw"_s, statusReply({1}).toUtf8());
    serve(u"http://trade.shop.com/trade/detail/trade_item_detail.htm"_s, detailPage(u"王小明"_s).toUtf8());
    serve(
        u"http://"_s + web::setting(web::keys::LogisticsHost) + u"/user/order_detail_new.htm"_s,
        u"<div id=\"J_NormalLogistics\"><p>物流公司：EMS</p><em class=\"fweight\">E1</em></div>"_s.toUtf8());
    const QString tracking = web::setting(web::keys::TrackingHost);
    serve(
        u"http://"_s + tracking + u"/query"_s,
        uR"({"message":"ok","data":[{"time":"05-01","context":"已揽收","f":""},{"time":"05-02","context":"已签收","f":""}]})"_s
            .toUtf8());
    serve(u"http://trade.shop.com/trade/json/memo_info.htm"_s, u"旧备忘"_s.toUtf8());
    serve(u"http://trade.shop.com/trade/memo/update_sell_memo.htm"_s,
          u"<title>已卖出的宝贝</title>"_s.toUtf8());

    QCoro::waitFor(panel->GetOrderList(sold + u"?listA=1"_s));
    OrderView *v = panel->list()->viewOf(0);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(panel->sellerState().TbToken, u"T0K3N"_s);

    QTest::mouseClick(v->secondLink(), Qt::LeftButton); // 查看物流
    LogisticsPanel *p = panel->popups()->logistics();
    // Two route lines mean the tracking reply's two JSON entries were parsed.
    ASSERT_TRUE(waitUntil([&] { return p->routeList()->count() == 2; }, kLoadMs));
    bool trackingHeaders = false;
    for (const auto &r : server->requests())
        if (r.path.endsWith("/query"))
            trackingHeaders =
                r.header("Host") == tracking.toUtf8() &&
                r.header("Referer") == (u"http://"_s + tracking + u"/frame/app/index2.html"_s).toUtf8();
    EXPECT_TRUE(trackingHeaders);
    QTest::mouseClick(p->sendButton(), Qt::LeftButton);
    // The sent text holds the order number 1001, the carrier EMS, the number E1, and only the
    // latest route line, 05-02.
    EXPECT_EQ(world->client.inputText(testsupport::kShopAccount),
              u"编号:1001 物流方式:EMS 单号:E1\r\n05-02  已签收"_s);
    QTest::mouseClick(p->closeButton(), Qt::LeftButton);

    // The memo: read, then saved with the page's token and the signed-in cookie.
    v = panel->list()->viewOf(0);
    QTest::mouseClick(v->flagIcon(), Qt::LeftButton);
    MemoEditor *m = panel->popups()->memoEditor();
    ASSERT_TRUE(waitUntil([&] { return m->memoBox()->isVisible(); }, kLoadMs));
    EXPECT_EQ(m->memoBox()->toPlainText(), u"旧备忘"_s);
    m->memoBox()->setPlainText(u"发 顺丰"_s);
    // Flag option 3: the save request must carry flag=3, and the order's QiziPng is then expected
    // to become 3.
    m->flagOption(3)->click();
    // After saving, the detail page is served with different text. The tooltip taking up that text
    // shows the order was fetched again after the save.
    serve(u"http://trade.shop.com/trade/detail/trade_item_detail.htm"_s,
          detailPage(u"王小明"_s).replace(u"发顺丰"_s, u"周五发货"_s).toUtf8());
    QTest::mouseClick(m->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return m->statusLine()->text() == u"备忘上传成功"_s; }, kLoadMs));
    kavro::test::RecordedRequest update;
    for (const auto &r : server->requests())
        if (r.path.endsWith("/update_sell_memo.htm"))
            update = r;
    // The token sits between other query fields, while flag and the encoded memo come last.
    EXPECT_TRUE(update.query.contains("&_tb_token_=T0K3N&"));
    EXPECT_TRUE(update.query.endsWith("&flag=3&memo=%B7%A2+%CB%B3%B7%E1"));
    EXPECT_TRUE(update.header("Cookie").contains("kavro_sid=signed-in"));
    // Waits for the refreshed order: its flag value and the flag icon's tooltip both have to
    // change.
    ASSERT_TRUE(waitUntil(
        [&] {
            OrderView *now = panel->list()->viewOf(0);
            return now && now->order().QiziPng == u"3"_s &&
                   now->toolTipOf(now->flagIcon())->text().contains(u"周五发货"_s);
        },
        kLoadMs));
    // The cookies are removed from the shared jar so that later tests do not start signed in.
    for (const QNetworkCookie &c : web::cookieJar()->cookiesForUrl(trade))
        web::cookieJar()->deleteCookie(c);
}

} // namespace
