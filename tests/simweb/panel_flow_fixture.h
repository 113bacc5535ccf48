#pragma once
// The order panel in a container, signed in through its own sign-in panel against the
// substitute marketplace with the real browser; helpers that compare what it shows with
// the data set. Shared by the panel flow tests of one program (the proxy route is set
// once per process).
#include "market_fixture.h"

#include "browser/browser.h"
#include "controls/message_box.h"
#include "controls/tooltip_multiline.h"
#include "orders/order_detail_parser.h"
#include "orders/order_texts.h"
#include "orders/order_urls.h"
#include "orders/panel/form1.h"
#include "orders/panel/order_list_area.h"
#include "orders/panel/order_view.h"
#include "orders/panel/sign_in_panel.h"
#include "orders/sign_in.h"
#include "support/sim/sim_world.h"

#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

#include <functional>
#include <optional>

namespace kavro::simweb::test {

using namespace Qt::StringLiterals;

// The engine's helper processes start with the first page of a program.
inline constexpr int kLoadMs = 30000;
inline constexpr QStringView kDetailPath = u"/trade/detail/trade_item_detail.htm";

inline bool waitUntil(const std::function<bool()> &done, int ms = kLoadMs)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

inline QString noBlanks(QString text)
{
    return text.remove(u' ');
}

inline QString expectedAddress(const DeliveryAddress &a)
{
    return u"姓名："_s + noBlanks(a.name) + u"\r\n手机："_s + a.mobile + u"\r\n电话："_s + noBlanks(a.phone) +
           u"\r\n地址："_s + noBlanks(a.address) + u"\r\n邮编："_s + a.zip;
}

// Lists compared as sets: the page gives them newest first, the data set in its own order.
inline QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// The account as the host hands it to the panel (folder form: "=" for ":").
inline QString folderForm(QString account)
{
    return account.replace(u':', u'=');
}

class OrderPanelFlow : public MarketTest {
protected:
    void SetUp() override
    {
        MarketTest::SetUp();
        orders::SignInTimings::countdownStepMs = 1;
        controls::MessageBox::setTestMode(true);
        container.resize(537, 700);
        panel = new orders::Form1(&container);
        panel->setGeometry(0, 0, 537, 700);
        container.show();
    }
    void TearDown() override
    {
        delete panel.data();
        controls::MessageBox::setTestMode(false);
        orders::SignInTimings::countdownStepMs = orders::SignInTimings::kCountdownStepMs;
        MarketTest::TearDown();
    }

    browser::Browser *signInBrowser() const { return panel->signInPanel()->browser(); }

    QString pageValue(const QString &script) const
    {
        std::optional<QString> value;
        signInBrowser()->page()->runJavaScript(script, [&value](const QVariant &v) { value = v.toString(); });
        waitUntil([&] { return value.has_value(); });
        return value.value_or(u"<no answer>"_s);
    }
    QString userField() const
    {
        return pageValue(u"(function(){var e=document.getElementById('TPL_username_1');"
                         u"return e ? e.value : '<none>';})()"_s);
    }

    bool onSignInPage() const
    {
        return QUrl(signInBrowser()->address()).host() == market().hosts().login &&
               userField() != u"<none>"_s;
    }

    // What the seller does on the sign-in page: the account (when another than the panel
    // filled in), the password, the button.
    void typeAndSubmit(const Account &account, bool retypeAccount)
    {
        QString script;
        if (retypeAccount)
            script += u"document.getElementById('TPL_username_1').value = '"_s + account.name + u"';"_s;
        script += u"document.getElementById('TPL_password_1').value = '"_s + account.password +
                  u"'; document.getElementById('J_SubmitStatic').click();"_s;
        signInBrowser()->page()->runJavaScript(script);
    }

    bool signedInAs(const Account &account) const
    {
        return panel->sellerState().Authorised && panel->sellerState().sellerNick == account.name &&
               panel->signInPanel()->isHidden() && signInBrowser()->address() == u"about:blank"_s;
    }

    // Start-up of the panel for account, through to the blank page after signing in.
    void startAndSignIn(const Account &account)
    {
        panel->Start(folderForm(account.name), 0, 0);
        ASSERT_TRUE(waitUntil([&] { return onSignInPage() && userField() == account.name; }))
            << signInBrowser()->address().toStdString();
        typeAndSubmit(account, false);
        ASSERT_TRUE(waitUntil([&] { return signedInAs(account); }))
            << signInBrowser()->address().toStdString();
    }

    void list(const QString &address) { QCoro::waitFor(panel->GetOrderList(address)); }
    orders::OrderListArea *area() const { return panel->list(); }

    // Every shown order against the data set: the list fields, the detail page's address,
    // message and memo, the online state, and what the views in sight show of them.
    QStringList shownNums() const
    {
        QStringList nums;
        for (const orders::Order &o : area()->orders())
            nums.append(o.OrderNum);
        return nums;
    }

    void expectListMatchesData(const QStringList &expectedNums)
    {
        const QList<orders::Order> &shown = area()->orders();
        EXPECT_EQ(sorted(shownNums()), sorted(expectedNums));
        const ShopData data = market().data();
        for (const orders::Order &o : shown) {
            SCOPED_TRACE(o.OrderNum.toStdString());
            const SimOrder d = orderByNum(o.OrderNum);
            EXPECT_EQ(o.MaijiaID, d.buyer);
            EXPECT_TRUE(o.detailLoaded);
            EXPECT_EQ(o.AddressText, expectedAddress(d.address));
            EXPECT_EQ(o.hasBuyerMessage, !d.buyerMessage.isEmpty());
            if (!d.buyerMessage.isEmpty()) {
                EXPECT_EQ(o.BuyerMessage, noBlanks(d.buyerMessage));
            }
            EXPECT_EQ(o.SellerMemo, d.memo.isEmpty() ? orders::texts::kNoMemo.toString() : noBlanks(d.memo));
            ASSERT_TRUE(o.Zaixian.has_value());
            EXPECT_EQ(*o.Zaixian, data.buyerOnline(d.buyer));
        }
        for (orders::OrderView *v : area()->visibleViews()) {
            const orders::Order &o = v->order();
            SCOPED_TRACE(o.OrderNum.toStdString());
            EXPECT_EQ(v->nick()->text(), o.MaijiaID);
            EXPECT_EQ(v->imState(), market().data().buyerOnline(o.MaijiaID) ? 1 : 0);
            EXPECT_EQ(v->toolTipOf(v->addressIcon())->text(), orders::AddressTooltip(o));
            EXPECT_EQ(v->messageIcon()->isVisibleTo(v), o.hasBuyerMessage);
            if (o.hasBuyerMessage) {
                EXPECT_EQ(v->toolTipOf(v->messageIcon())->text(), orders::MessageTooltip(o));
            }
            EXPECT_EQ(v->toolTipOf(v->flagIcon())->text(), orders::MemoTooltip(o));
        }
    }

    // The order numbers of one shop in the data set, optionally of one buyer only.
    static QStringList numsOf(int shop, const QString &buyer = {})
    {
        QStringList nums;
        for (const SimOrder &o : ordersOf(shop)) {
            if (buyer.isEmpty() || o.buyer == buyer)
                nums.append(o.orderNum);
        }
        return nums;
    }

    int detailRequestsFor(const QStringList &nums) const
    {
        int n = 0;
        for (const SeenRequest &r : market().requests())
            n += r.path == kDetailPath && nums.contains(r.params.value(u"bizOrderId"_s)) ? 1 : 0;
        return n;
    }

    QWidget container;
    QPointer<orders::Form1> panel;
};

} // namespace kavro::simweb::test
