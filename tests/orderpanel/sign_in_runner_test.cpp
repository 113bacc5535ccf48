// Sign-in plans carried out: each step reaches the panel in order, the state is taken
// before the first step, the mall probe fetches the sold-items page, and a runner that
// goes away in a wait stops there.
#include "fake_web.h"

#include "orders/order_urls.h"
#include "orders/panel/sign_in_runner.h"

#include <gtest/gtest.h>

using namespace kavro::orders;
using namespace kavro::orders::test;
using namespace Qt::StringLiterals;

namespace {

// A SignInPerformer that records every call as a line in a shared list instead of touching
// widgets. It holds a pointer to the SellerState the runner changes, so each line shows the
// Authorised flag at the moment of the call.
class LogPerformer : public SignInPerformer {
public:
    LogPerformer(std::shared_ptr<QStringList> log, const SellerState *state)
        : m_log(std::move(log)),
          m_state(state)
    {
    }
    void fillUserField(const QString &value) override { add(u"fill "_s + value); }
    void silencePage() override { add(u"silence"_s); }
    void moveOutOfSight() override { add(u"out of sight"_s); }
    void placeInPanel() override { add(u"in panel"_s); }
    void openAddress(const QString &address) override { add(u"open "_s + address); }
    void setStatus(const QString &text) override { add(u"status "_s + text); }
    void showMenuFrame(const QStringList &lines) override { add(u"frame "_s + lines.join(u'|')); }
    void hideSignInPanel() override { add(u"hide panel"_s); }
    void stopMenuWatch() override { add(u"stop watch"_s); }
    void showSignInPanel() override { add(u"show panel"_s); }
    void layOut() override { add(u"lay out"_s); }

private:
    void add(const QString &line)
    {
        // Each step sees the plan's state already in place.
        m_log->append(line + (m_state->Authorised ? u" [a]"_s : QString()));
    }
    // Shared with the test, which compares the whole list after the run.
    std::shared_ptr<QStringList> m_log;
    // Not owned. The state must outlive the performer.
    const SellerState *m_state;
};

class SignInRunnerTest : public testing::Test {
protected:
    // A 1 ms step lets the three countdown lines run through at once. TearDown restores the
    // default.
    void SetUp() override { SignInTimings::countdownStepMs = 1; }
    void TearDown() override { SignInTimings::countdownStepMs = SignInTimings::kCountdownStepMs; }

    // This page has no order-num label, so the mall path must take the order number from the list
    // page it fetches.
    QString signedInPage(bool mall) const
    {
        QString html =
            u"<html><body><a href=\"http://member.shop.com/x?userid=88001&amp;t=1\" target=\"_top\">"
            u"文具小铺</a>"_s;
        if (mall)
            html += u"<a href=\""_s + MallSellerMarker() + u"\">招商</a>"_s;
        return html + u"</body></html>"_s;
    }
};

TEST_F(SignInRunnerTest, MarketSellerStepsInOrderWithTheCountdown)
{
    FakeWeb web;
    auto log = std::make_shared<QStringList>();
    SellerState state;
    LogPerformer performer(log, &state);
    // The runner and the performer share one state object, so a line's [a] reflects what the plan
    // has already set.
    SignInRunner runner(state, performer, web.fetch());
    // OnSignInDocumentComplete builds the plan from the address, the page and the user text, and
    // runner.run carries it out.
    const SignInPlan plan =
        OnSignInDocumentComplete(u"http://trade.shop.com/trade/itemlist/list_sold_items.htm"_s,
                                 signedInPage(false), state, u"文具小铺=小美"_s);
    QCoro::waitFor(runner.run(plan));

    const QString success = u"【集市】 文具小铺 (88001)  授权成功"_s;
    // The fill turns '=' into ':'. The countdown goes 3, 2, 1, then clears the status, hides the
    // panel and blanks the browser. Every line carries [a], so Authorised was set before the first
    // step.
    EXPECT_EQ(*log, (QStringList{u"fill 文具小铺:小美 [a]"_s, u"silence [a]"_s, u"out of sight [a]"_s,
                                 u"frame 类型:集市|帐号:文具小铺|ID:88001 [a]"_s,
                                 u"status "_s + success + u" 3秒后关闭 [a]"_s,
                                 u"status "_s + success + u" 2秒后关闭 [a]"_s,
                                 u"status "_s + success + u" 1秒后关闭 [a]"_s, u"status  [a]"_s,
                                 u"hide panel [a]"_s, u"open about:blank [a]"_s}));
    EXPECT_EQ(state.ShopType, u"集市"_s);
    EXPECT_EQ(state.SellerNumId, u"88001"_s);
    // An ordinary seller causes no fetch, because only the mall path probes the list.
    EXPECT_TRUE(web.requests().isEmpty());
}

TEST_F(SignInRunnerTest, MallSellerProbesTheListAndOpensTheMallDetail)
{
    FakeWeb web;
    web.answer(u"list_sold_items.htm"_s,
               u"<span class=\"order-num\"><label>订单编号：5550001</label></span>"_s);
    auto log = std::make_shared<QStringList>();
    SellerState state;
    LogPerformer performer(log, &state);
    SignInRunner runner(state, performer, web.fetch());
    QCoro::waitFor(runner.run(OnSignInDocumentComplete(
        u"http://trade.shop.com/trade/itemlist/list_sold_items.htm"_s, signedInPage(true), state, u"x"_s)));

    // Exactly one fetch, of the sold-items page, with an empty host.
    ASSERT_EQ(web.requests().size(), 1);
    EXPECT_EQ(web.requests().at(0).address, SoldItemsPage());
    EXPECT_TRUE(web.requests().at(0).host.isEmpty());
    // Opening the mall detail URL for the probed order number sits between the analysing status
    // line and the menu frame line.
    const int open = int(log->indexOf(u"open "_s + MallDetailSignInUrl(u"5550001"_s) + u" [a]"_s));
    ASSERT_GE(open, 0) << log->join(u'\n').toStdString();
    EXPECT_EQ(log->at(open - 1), u"status 分析数据,稍等片刻。 [a]"_s);
    EXPECT_EQ(log->at(open + 1), u"frame 类型:商城|帐号:文具小铺|ID:88001 [a]"_s);
    EXPECT_EQ(log->last(), u"hide panel [a]"_s); // the mall page's own completion opens about:blank
    EXPECT_EQ(state.ShopType, u"商城"_s);
}

TEST_F(SignInRunnerTest, ReAuthoriseClearsTheFlagFirstAndKeepsTheShop)
{
    FakeWeb web;
    auto log = std::make_shared<QStringList>();
    // Starts authorised as a mall seller. ReAuthorise must clear only Authorised and leave the
    // shop type and id.
    SellerState state{true, u"商城"_s, u"88001"_s, u"文具小铺"_s, u"tok"_s};
    LogPerformer performer(log, &state);
    SignInRunner runner(state, performer, web.fetch());
    QCoro::waitFor(runner.run(ReAuthorise(state)));
    // No line carries [a], so the flag was already cleared when stop watch, the first step, ran.
    EXPECT_EQ(*log, (QStringList{u"stop watch"_s, u"in panel"_s, u"open "_s + SignInPageUrl(),
                                 u"show panel"_s, u"lay out"_s}));
    EXPECT_FALSE(state.Authorised);
    EXPECT_EQ(state.ShopType, u"商城"_s);
    EXPECT_EQ(state.SellerNumId, u"88001"_s);
}

TEST_F(SignInRunnerTest, ARunnerGoneDuringTheCountdownStopsThere)
{
    // 40 ms steps leave time to drop the runner after the first countdown line.
    SignInTimings::countdownStepMs = 40;
    FakeWeb web;
    auto log = std::make_shared<QStringList>();
    SellerState state;
    LogPerformer performer(log, &state);
    auto runner = std::make_unique<SignInRunner>(state, performer, web.fetch());
    const SignInPlan plan = OnSignInDocumentComplete(
        u"http://trade.shop.com/trade/itemlist/list_sold_items.htm"_s, signedInPage(false), state, u"x"_s);
    (void)runner->run(plan);
    ASSERT_TRUE(waitUntil([&] { return log->last().contains(u"3秒后关闭"_s); }));
    runner.reset();
    const qsizetype seen = log->size();
    // 200 ms spans several 40 ms steps, so any step that still ran after reset would have grown
    // the log.
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(log->size(), seen);
}

TEST_F(SignInRunnerTest, ARunnerGoneDuringTheMallProbeOpensNothing)
{
    FakeWeb web;
    web.answer(u"list_sold_items.htm"_s, u"<span class=\"order-num\"><label>订单编号：1</label></span>"_s);
    // The list reply is held back and released only after the runner is reset, so the probe's
    // answer arrives when no runner is left.
    web.hold(u"list_sold_items.htm"_s);
    auto log = std::make_shared<QStringList>();
    SellerState state;
    LogPerformer performer(log, &state);
    auto runner = std::make_unique<SignInRunner>(state, performer, web.fetch());
    (void)runner->run(OnSignInDocumentComplete(u"http://trade.shop.com/trade/itemlist/list_sold_items.htm"_s,
                                               signedInPage(true), state, u"x"_s));
    ASSERT_TRUE(waitUntil([&] { return web.requests().size() == 1; }));
    runner.reset();
    const qsizetype seen = log->size();
    web.release(u"list_sold_items.htm"_s);
    waitUntil([] { return false; }, 50);
    // An unchanged log shows that nothing after the probe ran, not even opening the mall detail.
    EXPECT_EQ(log->size(), seen);
}

} // namespace
