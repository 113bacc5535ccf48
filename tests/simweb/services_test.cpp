// The other addresses of the order module: online status, chat link, memo, action pages,
// pictures.
#include "market_fixture.h"

#include "orders/order_list_parser.h"
#include "orders/order_urls.h"
#include "web/encoders.h"

#include "support/http/run_task.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QCoro/QCoroNetworkReply>

using namespace kavro;
using namespace kavro::simweb;
using namespace kavro::simweb::test;
using namespace Qt::StringLiterals;

namespace {

// Signs in as the market owner before each test and keeps the page the sign-in returned;
// MemoUpdateNeedsThePagesToken reads its form token from it.
class SimWebServices : public MarketTest
{
protected:
    void SetUp() override
    {
        MarketTest::SetUp();
        firstPage = signIn(marketOwner());
    }
    QString firstPage;
};

// Gives the data set's online flags in the order of the nicks passed in, which is the order
// ParseOnlineStatus is expected to return.
QList<bool> onlineOf(const QStringList &nicks)
{
    QList<bool> online;
    for (const QString &nick : nicks)
        online.append(market().data().buyerOnline(nick));
    return online;
}

} // namespace

TEST_F(SimWebServices, OnlineStatusInNickOrder)
{
    // The nick 无此人 is included alongside the data set's buyers. The check that both true and false
    // occur makes sure the flip below changes a real difference.
    const QStringList nicks = {u"王小明"_s, u"李娜娜"_s, u"tb_zhang3"_s, u"小鱼儿2012"_s, u"无此人"_s};
    const QList<bool> before = orders::ParseOnlineStatus(get(orders::OnlineStatusUrl(nicks)));
    EXPECT_EQ(before, onlineOf(nicks));
    EXPECT_TRUE(before.contains(true) && before.contains(false));

    // Index 1 is 李娜娜, so only after[1] should change.
    market().setBuyerOnline(u"李娜娜"_s, !before[1]);
    const QList<bool> after = orders::ParseOnlineStatus(get(orders::OnlineStatusUrl(nicks)));
    ASSERT_EQ(after.size(), nicks.size());
    EXPECT_EQ(after[1], !before[1]);
}

TEST_F(SimWebServices, ChatLinkRecordsTheBuyer)
{
    for (const QString &nick : {u"小鱼儿2012"_s, u"tb_zhang3"_s})
        EXPECT_TRUE(get(orders::ImChatUrl(nick)).contains(nick));
    // The recorded uids come back in the order the links were fetched.
    EXPECT_EQ(market().chatLinkUids(), (QStringList{u"小鱼儿2012"_s, u"tb_zhang3"_s}));
}

TEST_F(SimWebServices, MemoUpdateNeedsThePagesToken)
{
    orders::SellerState state = stateFor(kMarketShop);
    const QString num = ordersOf(kMarketShop).at(2).orderNum;

    // With a forged token the update answers 操作失败 and the stored memo stays as it was.
    state.TbToken = u"forged"_s;
    EXPECT_TRUE(get(orders::MemoUpdateUrl(state, num, 4, u"不该保存"_s)).contains(u"操作失败"));
    EXPECT_NE(orderByNum(num).memo, u"不该保存"_s);

    state.TbToken = orders::ParseSoldItemsPage(firstPage).TbToken;
    // The tab is removed, while the spaces and "&" survive the encoding. A successful save answers
    // with a page that parses as an order list.
    const QString reply = get(orders::MemoUpdateUrl(state, num, 4, u"改 地址\t再发，谢谢 & 包好"_s));
    EXPECT_EQ(orders::ParseSoldItemsPage(reply).outcome, orders::ListOutcome::Orders);
    EXPECT_EQ(orderByNum(num).memo, u"改 地址再发，谢谢 & 包好"_s) << "tabs are taken out before sending";
    EXPECT_EQ(orderByNum(num).flag, 4);
    EXPECT_EQ(get(orders::MemoReadUrl(num)), u"改 地址再发，谢谢 & 包好"_s);
}

TEST_F(SimWebServices, ActionPagesOpenAndTheirFormsWork)
{
    const QList<SimOrder> mine = ordersOf(kMarketShop);
    const QString num = mine.first().orderNum;
    for (const QString &kind : {u"修改价格"_s, u"延长收货时间"_s, u"关闭交易"_s, u"修改收货地址"_s}) {
        SCOPED_TRACE(kind.toStdString());
        const QString page = get(orders::ActionPageUrl(kind, num));
        EXPECT_TRUE(page.contains(u"<title>"_s + kind + u"</title>"_s));
        EXPECT_TRUE(page.contains(num));
        // Each GET of an action page is recorded with its title, order and method; the last record
        // belongs to the page just fetched.
        ASSERT_FALSE(market().actions().isEmpty());
        const ActionRecord last = market().actions().last();
        EXPECT_EQ(last.title, kind);
        EXPECT_EQ(last.orderId, num);
        EXPECT_EQ(last.method, u"GET"_s);
    }

    post(orders::ActionPageUrl(u"修改价格"_s, num), u"price=88.00"_s);
    EXPECT_EQ(orderByNum(num).total, u"88.00"_s);
    // Closing with a GBK-encoded reason sets the status, and the one-order list then shows 交易关闭.
    post(orders::ActionPageUrl(u"关闭交易"_s, num), u"reason="_s + web::FormEncodeGbk(u"缺货"_s));
    EXPECT_EQ(orderByNum(num).status, OrderStatus::Closed);
    const auto closed = orders::ParseSoldItemsPage(get(orders::SoldItemsOneOrder(num)));
    ASSERT_EQ(closed.orders.size(), 1);
    EXPECT_EQ(closed.orders[0].Dingdanzhuangtai, u"交易关闭"_s);
}

TEST_F(SimWebServices, ItemPicturesArePng)
{
    const QString picture = ordersOf(kMarketShop).first().items.first().picture;
    QNetworkAccessManager manager;
    // Fetches the picture with a fresh manager, and checks that the body begins with the PNG
    // signature.
    QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(picture)));
    kavro::test::runTask([](QNetworkReply *r) -> QCoro::Task<> { co_await r; }(reply));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_TRUE(reply->readAll().startsWith("\x89PNG"));
    reply->deleteLater();
}
