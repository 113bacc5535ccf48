// The description view with the real browser: a trade snapshot's description shown with
// its picture, at 68 %, without running its script or reaching a local file; an item
// link clicked inside it shows that item's description; the favourites link goes into
// the chat input box. Every host name is routed to one loopback server.
#include "fake_web.h"

#include "browser/browser.h"
#include "browser/browser_profile.h"
#include "controls/message_box.h"
#include "orders/order_urls.h"
#include "orders/panel/description_view.h"
#include "orders/panel/form1.h"
#include "orders/panel/order_popups.h"
#include "support/http/test_server.h"
#include "support/sim/sim_world.h"
#include "web/settings.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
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

TestServer *server = nullptr;
constexpr int kLoadMs = 30000;

void serve(const QString &absolute, const QByteArray &body,
           const QByteArray &type = "text/html; charset=utf-8")
{
    server->setReply(absolute.toUtf8(), Reply(200, body, {{"Content-Type", type}}));
}

int requestsFor(const QString &absolute)
{
    int n = 0;
    for (const auto &r : server->requests())
        n += r.path == absolute.toUtf8() ? 1 : 0;
    return n;
}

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

        const QString desc = u"http://"_s + web::setting(web::keys::DescHost);
        serve(u"http://trade.shop.com/trade/detail/trade_snap.htm"_s,
              (u"<title>交易快照</title><p>该商品在2024-05-01 10:00已被编辑</p><span>商品ID: 3355</span>"
               u"<script>TShop.load('"_s +
               desc + u"/snap/1.js')</script>"_s)
                  .toUtf8());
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
        serve(
            u"http://"_s + web::setting(web::keys::ItemHost) + u"/item.htm"_s,
            (u"<script>var g={descUrl:\""_s + desc + u"/i/78.js\",itemId:\"78\",x:1};</script>"_s).toUtf8());
        serve(desc + u"/i/78.js"_s, u"var desc='<p id=\"second\">第二个宝贝</p>';\n"_s.toUtf8(),
              "application/javascript; charset=utf-8");

        container.resize(537, 700);
        panel = new Form1(&container);
        panel->setGeometry(0, 0, 537, 700);
        panel->setChatWindow(world->client.workbench(testsupport::kShopAccount),
                             world->client.inputBox(testsupport::kShopAccount));
        panel->popups()->start(u"文具小铺"_s, folder.path());
        container.show();
    }
    void TearDown() override
    {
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

    std::unique_ptr<testsupport::SimWorld> world = testsupport::TwoAccountsOneWorkbench();
    QTemporaryDir folder;
    QWidget container;
    QPointer<Form1> panel;
};

TEST_F(DescriptionBrowser, SnapshotShownLinkFollowedFavouriteSent)
{
    view()->setGeometry(panel->rect());
    view()->showSnapshot(u"s1"_s);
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
    EXPECT_EQ(eval(u"document.title"_s), u"宝贝详情"_s);
    EXPECT_EQ(eval(u"String(document.getElementById('local').naturalWidth)"_s), u"0"_s);
    EXPECT_EQ(requestsFor(u"http://evil.shop.com/"_s), 0);

    // A real click on the item link: no window opens, that item's description shows.
    const QStringList box = eval(u"(function(){var r=document.getElementById('next').getBoundingClientRect();"
                                 u"return (r.left+r.width/2)+','+(r.top+r.height/2);})()"_s)
                                .split(u',');
    ASSERT_EQ(box.size(), 2);
    const double zoom = view()->browser()->zoomFactor();
    const QPoint at(int(box.at(0).toDouble() * zoom), int(box.at(1).toDouble() * zoom));
    QWidget *target = view()->browser()->focusProxy() ? view()->browser()->focusProxy() : view()->browser();
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    ASSERT_TRUE(waitUntil(
        [&] { return eval(u"document.getElementById('second') ? 'yes' : 'no'"_s) == u"yes"_s; }, kLoadMs));
    EXPECT_EQ(view()->addressBox()->text(), ItemPageUrl(u"78"_s));
    bool itemHeaders = false;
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

} // namespace
