// The order panel's pop-ups against the substitute marketplace with the real browser: a
// route shown and sent into the IM client's input box, a memo saved with a flag (the
// order's flag and tooltip follow), a save with a stale form token refused and reported,
// a description shown with its pictures, an item link followed, the favourites link sent.
#include "panel_flow_fixture.h"

#include "controls/link_label.h"
#include "orders/description_page.h"
#include "orders/logistics_reader.h"
#include "orders/memo_rules.h"
#include "orders/panel/description_view.h"
#include "orders/panel/logistics_panel.h"
#include "orders/panel/memo_editor.h"
#include "orders/panel/memo_flow.h"
#include "orders/panel/order_popups.h"

#include "support/http/run_task.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

using namespace kavro;
using namespace kavro::simweb;
using namespace kavro::simweb::test;
using namespace Qt::StringLiterals;

namespace {

class PopUpFlow : public OrderPanelFlow {
protected:
    void SetUp() override
    {
        OrderPanelFlow::SetUp();
        orders::MemoTimings::failureWaitMs = 1;
        ASSERT_TRUE(folder.isValid());
        world = testsupport::TwoAccountsOneWorkbench();
        startAndSignIn(marketOwner());
        // The account's files (Flag.xml, Description.html) in a folder of the test's own.
        panel->popups()->start(folderForm(marketOwner().name), folder.path());
        panel->setChatWindow(world->client.workbench(testsupport::kShopAccount),
                             world->client.inputBox(testsupport::kShopAccount));
    }
    void TearDown() override
    {
        orders::MemoTimings::failureWaitMs = orders::MemoTimings::kFailureWaitMs;
        OrderPanelFlow::TearDown();
        world.reset();
    }

    QString inputText() const { return world->client.inputText(testsupport::kShopAccount); }

    // Lists one order and gives its view.
    orders::OrderView *listOne(const QString &orderNum)
    {
        list(orders::SoldItemsOneOrder(orderNum));
        orders::OrderView *v = area()->viewOf(0);
        return v && v->order().OrderNum == orderNum ? v : nullptr;
    }

    static controls::LinkLabel *linkOf(orders::OrderView *v, const QString &text)
    {
        for (controls::LinkLabel *l : {v->firstLink(), v->secondLink()}) {
            if (l && l->isVisibleTo(v) && l->text() == text)
                return l;
        }
        return nullptr;
    }

    static QStringList routeShown(orders::LogisticsPanel *p)
    {
        QStringList lines;
        for (int i = 0; i < p->routeList()->count(); ++i)
            lines.append(p->routeList()->item(i)->text());
        return lines;
    }

    QTemporaryDir folder;
    std::unique_ptr<testsupport::SimWorld> world;
};

QStringList routeLines(const SimOrder &o)
{
    QStringList lines;
    for (const RouteEntry &e : o.route)
        lines.append(e.time + u"  "_s + e.context);
    return lines;
}

// Each logistics form of the data set, through "查看物流": the header, the route lines or
// the one line in their place, and what the send button puts into the chat.
TEST_F(PopUpFlow, LogisticsShownAndSent)
{
    struct Case {
        const char *name;
        std::function<bool(const SimOrder &)> pick;
    };
    const QList<Case> cases = {
        {"plain courier with a route",
         [](const SimOrder &o) { return o.shipping == Shipping::Courier && !o.route.isEmpty(); }},
        {"courier inside a link", [](const SimOrder &o) { return o.shipping == Shipping::CourierInLink; }},
        {"no shipping", [](const SimOrder &o) { return o.shipping == Shipping::NoShipping; }},
        {"courier the service does not know",
         [](const SimOrder &o) { return !o.courier.isEmpty() && orders::CourierCode(o.courier).isEmpty(); }},
        {"number the service refuses",
         [](const SimOrder &o) { return !orders::CourierCode(o.courier).isEmpty() && o.route.isEmpty(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SimOrder o;
        for (const SimOrder &candidate : ordersOf(kMarketShop)) {
            if (o.orderNum.isEmpty() && c.pick(candidate))
                o = candidate;
        }
        ASSERT_FALSE(o.orderNum.isEmpty());
        orders::OrderView *v = listOne(o.orderNum);
        ASSERT_NE(v, nullptr);
        controls::LinkLabel *link = linkOf(v, u"查看物流"_s);
        ASSERT_NE(link, nullptr);
        QTest::mouseClick(link, Qt::LeftButton);
        orders::LogisticsPanel *p = panel->popups()->logistics();
        ASSERT_TRUE(p->isVisible());

        QString header;
        QStringList lines;
        if (o.shipping == Shipping::NoShipping) {
            header = orders::NoShippingHeader(o.orderNum);
        } else {
            header = orders::LogisticsHeader(o.orderNum, o.courier, o.trackingNumber);
            if (orders::CourierCode(o.courier).isEmpty())
                lines = {orders::texts::kCourierUnsupported.toString()};
            else if (o.route.isEmpty())
                lines = {u"错误:201 单号不存在或者已经过期"_s};
            else
                lines = routeLines(o);
        }
        ASSERT_TRUE(waitUntil([&] { return p->header()->text() == header && routeShown(p) == lines; }, 10000))
            << p->header()->text().toStdString() << " / " << routeShown(p).join(u'|').toStdString();
        ASSERT_TRUE(waitUntil([&] { return !p->loadingMark()->isVisible(); }, 10000));

        QTest::mouseClick(p->sendButton(), Qt::LeftButton);
        QString sent = header;
        for (qsizetype i = 1; i < lines.size(); ++i)
            sent += u"\r\n"_s + lines[i];
        EXPECT_EQ(inputText(), sent);
        QTest::mouseClick(p->closeButton(), Qt::LeftButton);
        EXPECT_FALSE(p->isVisible());
    }
}

// The memo editor reads the stored memo, saves a new one with a flag, and the order's flag
// and memo tooltip follow once its detail page is read again.
TEST_F(PopUpFlow, MemoSavedWithAFlag)
{
    list(orders::SoldItemsRecent()); // the form token of the sold-items page
    SimOrder o;
    for (const SimOrder &candidate : ordersOf(kMarketShop)) {
        if (o.orderNum.isEmpty() && !candidate.memo.isEmpty() && candidate.memoFlagShown)
            o = candidate;
    }
    ASSERT_FALSE(o.orderNum.isEmpty());
    int index = -1;
    for (int i = 0; i < area()->orders().size(); ++i)
        index = area()->orders()[i].OrderNum == o.orderNum ? i : index;
    ASSERT_GE(index, 0);

    orders::MemoEditor *editor = panel->popups()->memoEditor();
    panel->popups()->showMemo(index);
    ASSERT_TRUE(editor->isVisible());
    ASSERT_TRUE(waitUntil([&] { return editor->memoBox()->isVisible(); }, 10000));
    EXPECT_EQ(editor->memoBox()->toPlainText(), o.memo);
    EXPECT_EQ(editor->selectedFlag(), o.flag);

    const int flag = o.flag == 3 ? 4 : 3;
    editor->flagOption(flag)->click();
    editor->memoBox()->setPlainText(u"改发顺丰，\t到付"_s);
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return editor->statusLine()->text() == orders::texts::kMemoSaved; }, 10000))
        << editor->statusLine()->text().toStdString();

    const SimOrder stored = orderByNum(o.orderNum);
    EXPECT_EQ(stored.memo, u"改发顺丰，到付"_s); // the tab taken out
    EXPECT_EQ(stored.flag, flag);
    ASSERT_TRUE(waitUntil(
        [&] {
            const orders::Order &shown = area()->orders()[index];
            return shown.QiziPng == QString::number(flag) && shown.SellerMemo == u"改发顺丰，到付"_s;
        },
        10000));
    if (orders::OrderView *v = area()->viewOf(index)) {
        EXPECT_EQ(v->toolTipOf(v->flagIcon())->text(), orders::MemoTooltip(area()->orders()[index]));
    }
}

// Signed in again (a new session and form token) without listing again: the save carries
// the old token, the marketplace refuses it, the editor says so and keeps the text.
TEST_F(PopUpFlow, StaleTokenRefusedAndReported)
{
    list(orders::SoldItemsRecent());
    const SimOrder o = ordersOf(kMarketShop).first();
    int index = -1;
    for (int i = 0; i < area()->orders().size(); ++i)
        index = area()->orders()[i].OrderNum == o.orderNum ? i : index;
    ASSERT_GE(index, 0);

    // A new session through plain HTTP replaces the cookie the panel's fetches carry.
    market().expireSessions();
    signIn(marketOwner());

    orders::MemoEditor *editor = panel->popups()->memoEditor();
    panel->popups()->showMemo(index);
    ASSERT_TRUE(waitUntil([&] { return editor->memoBox()->isVisible(); }, 10000));
    editor->memoBox()->setPlainText(u"不会被保存"_s);
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(
        waitUntil([&] { return editor->statusLine()->text() == orders::texts::kMemoSaveFailed; }, 10000))
        << editor->statusLine()->text().toStdString();
    ASSERT_TRUE(waitUntil([&] { return editor->memoBox()->isVisible(); }, 10000));
    EXPECT_EQ(editor->memoBox()->toPlainText(), u"不会被保存"_s);
    EXPECT_EQ(orderByNum(o.orderNum).memo, o.memo);
}

// A picture click shows the snapshot's description (its pictures loaded), a link to
// another item leads to that item's description, and the favourites button sends the
// shown item's link.
TEST_F(PopUpFlow, DescriptionShownLinkFollowedFavouriteSent)
{
    SimOrder o;
    for (const SimOrder &candidate : ordersOf(kMarketShop)) {
        if (o.orderNum.isEmpty() && candidate.items.first().snapshotForm == SnapshotForm::Snapshot)
            o = candidate;
    }
    ASSERT_FALSE(o.orderNum.isEmpty());
    const SimItem item = o.items.first();
    orders::OrderView *v = listOne(o.orderNum);
    ASSERT_NE(v, nullptr);
    QTest::mouseClick(v->rows().at(0)->picture(), Qt::LeftButton);

    orders::DescriptionView *view = panel->popups()->description();
    ASSERT_TRUE(waitUntil([&] { return view->isVisible() && view->shownCount() == 1; }, 10000));
    EXPECT_EQ(view->addressBox()->text(), orders::TradeSnapshotUrl(item.snapshotId));
    QString shown;
    ASSERT_TRUE(waitUntil(
        [&] {
            shown = kavro::test::runTask(view->browser()->html());
            return shown.contains(item.title);
        },
        kLoadMs));
    EXPECT_TRUE(shown.contains(u"已被编辑,点击查看最新的描述"_s));
    const QString picturePath = u"/bao/uploaded/desc/"_s + item.itemId + u"_1.png"_s;
    EXPECT_TRUE(waitUntil(
        [&] {
            for (const SeenRequest &r : market().requests()) {
                if (r.path == picturePath)
                    return true;
            }
            return false;
        },
        kLoadMs))
        << "the description's picture was not loaded";
    // Nothing of the description's own script ran: no local file read into the title,
    // no window opened for the other item.
    EXPECT_FALSE(view->browser()->page()->title().contains(u"localhost"_s));

    QTest::mouseClick(view->favouriteButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return inputText() == orders::FavoriteUrl(item.itemId); }, 10000))
        << inputText().toStdString();

    // The link to another item, as the page asks for a new window with it.
    const qsizetype at = shown.indexOf(u"/item.htm?id="_s);
    ASSERT_GE(at, 0);
    const qsizetype start = shown.lastIndexOf(u'"', at) + 1;
    const QString link = shown.mid(start, shown.indexOf(u'"', at) - start).replace(u"&amp;"_s, u"&"_s);
    const auto otherId = orders::LinkedItemId(link);
    ASSERT_TRUE(otherId.has_value()) << link.toStdString();
    const SimItem *other = market().data().itemById(*otherId);
    ASSERT_NE(other, nullptr);
    emit view->browser()->newWindowRequested(QUrl(link));
    ASSERT_TRUE(waitUntil([&] { return view->shownCount() == 2; }, 10000));
    EXPECT_EQ(view->addressBox()->text(), orders::ItemPageUrl(*otherId));
    ASSERT_TRUE(waitUntil(
        [&] { return kavro::test::runTask(view->browser()->html()).contains(other->title); }, kLoadMs));

    QTest::mouseClick(view->favouriteButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return inputText() == orders::FavoriteUrl(*otherId); }, 10000))
        << inputText().toStdString();
}

// A snapshot without a script shows an empty description; its favourites look-up finds
// no item and says so.
TEST_F(PopUpFlow, SnapshotWithoutScript)
{
    SimOrder o;
    int item = -1;
    for (const SimOrder &candidate : ordersOf(kMarketShop)) {
        for (int j = 0; j < candidate.items.size() && item < 0; ++j) {
            if (candidate.items[j].snapshotForm == SnapshotForm::NoScript) {
                o = candidate;
                item = j;
            }
        }
    }
    ASSERT_GE(item, 0);
    orders::OrderView *v = listOne(o.orderNum);
    ASSERT_NE(v, nullptr);
    QTest::mouseClick(v->rows().at(item)->picture(), Qt::LeftButton);
    orders::DescriptionView *view = panel->popups()->description();
    ASSERT_TRUE(waitUntil([&] { return view->shownCount() == 1; }, 10000));
    const QString before = inputText();
    controls::MessageBox::clearCalls();
    QTest::mouseClick(view->favouriteButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !controls::MessageBox::calls().isEmpty(); }, 10000));
    EXPECT_EQ(controls::MessageBox::calls().last().text, orders::texts::kFavouriteError.toString());
    EXPECT_EQ(controls::MessageBox::calls().last().title, orders::texts::kErrorTitle.toString());
    EXPECT_EQ(inputText(), before);
}

} // namespace
