/*
 * Drives the seller sign-in logic as pure functions that each return a SignInPlan: the new
 * SellerState plus an ordered list of SignInAction steps for the window code to carry out. The
 * tests build the signed-in sold-items page in two serialisations, upper-case with bare attribute
 * values and lower-case with quoted ones, pass it with an address to OnSignInDocumentComplete, and
 * compare the resulting state, the sequence of action kinds and selected texts. The helpers kinds,
 * first and statusTexts flatten a plan for those comparisons. StartSignIn and ReAuthorise are
 * checked for the plans that lead back to the sign-in page, and HostPrefix and MallProbeAddress on
 * their own.
 */
#include "orders/sign_in.h"

#include "orders/order_urls.h"

#include <gtest/gtest.h>

using namespace kavro::orders;
using namespace Qt::StringLiterals;
using Kind = SignInAction::Kind;

namespace {

// The sold-items address; a document completing here is what turns an unauthorised state into a
// signed-in seller.
const QString kSold = u"http://trade.tshop.com/trade/itemlist/list_sold_items.htm"_s;
// Its host prefix is the one SignInPrefix returns, so a document completing here counts as still
// signing in.
const QString kLogin = u"http://login.tshop.com/member/login.jhtml?style=minisimple&redirectURL=x"_s;
// A link to this address on the page makes the seller a mall seller; the page builders add it when
// mall is true.
const QString kMallMarker = u"http://www.tmall.com/go/chn/mall/zhaoshang_produce.php"_s;

// The signed-in page as the old engine serialised it: upper-case tags, bare values.
QString upperCasePage(const QString &nick, const QString &id, bool mall)
{
    // The nick sits inside the user-nick anchor and the id between "userid=" and the escaped
    // "&amp;", which is what the nick and id readers look for.
    QString html = u"<HTML><HEAD><TITLE>已卖出的宝贝</TITLE></HEAD><BODY><DIV class=site-nav>您好，"
                   u"<A class=user-nick href=\"http://trade.tshop.com/member/home.htm?userid="_s
        + id + u"&amp;from=top\" target=_top>"_s + nick + u"</A>"_s;
    // The mall link comes after the nick, inside the same site-nav block.
    if (mall)
        html += u"<A href=\""_s + kMallMarker + u"\">商城招商</A>"_s;
    return html + u"</DIV></BODY></HTML>"_s;
}

// The same page as Qt WebEngine serialises it: lower-case tags, quoted values.
QString lowerCasePage(const QString &nick, const QString &id, bool mall)
{
    // Same content as the upper-case page, so each reader must give the same result for both.
    QString html = u"<html><head><title>已卖出的宝贝</title></head><body><div class=\"site-nav\">您好，"
                   u"<a class=\"user-nick\" href=\"http://trade.tshop.com/member/home.htm?userid="_s
        + id + u"&amp;from=top\" target=\"_top\">"_s + nick + u"</a>"_s;
    if (mall)
        html += u"<a href=\""_s + kMallMarker + u"\" target=\"_blank\">商城招商</a>"_s;
    return html + u"</div></body></html>"_s;
}

// Kinds in plan order, so a whole sequence can be compared in one assertion.
QList<Kind> kinds(const SignInPlan &plan)
{
    QList<Kind> out;
    for (const SignInAction &a : plan.actions)
        out.append(a.kind);
    return out;
}

// Returns a pointer into plan.actions for the first action of that kind, or nullptr; it is valid
// only while the plan lives, and callers here dereference it without a check.
const SignInAction *first(const SignInPlan &plan, Kind kind)
{
    for (const SignInAction &a : plan.actions) {
        if (a.kind == kind)
            return &a;
    }
    return nullptr;
}

// Texts of the SetStatus actions in order, which are the countdown lines and the final empty
// status.
QStringList statusTexts(const SignInPlan &plan)
{
    QStringList out;
    for (const SignInAction &a : plan.actions) {
        if (a.kind == Kind::SetStatus)
            out.append(a.text);
    }
    return out;
}

TEST(HostPrefix, TextBetweenSchemeAndFirstCom)
{
    const struct {
        const char16_t *address;
        const char16_t *prefix;
    } cases[] = {
        {u"http://login.tshop.com/member/login.jhtml", u"login.tshop."},
        {u"http://trade.tmall.com:8080/detail/orderDetail.htm", u"trade.tmall."},
        {u"about:blank", u""},
        {u"https://login.tshop.com/", u""},
        {u"http://127.0.0.1:8080/trade/x.htm", u""},           // no "com" anywhere
        {u"http://localhost/x.htm?come=1", u"localhost/x.htm?"}, // the first "com" wherever it is
        {u"", u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HostPrefix(QString::fromUtf16(c.address)), QString::fromUtf16(c.prefix))
            << QString::fromUtf16(c.address).toStdString();
    // These two prefixes are what the sign-in checks compare addresses against.
    EXPECT_EQ(SignInPrefix(), u"login.tshop."_s);
    EXPECT_EQ(MallTradePrefix(), u"trade.tmall."_s);
}

TEST(SignInNavigate, OutOfSightOnceOffTheSignInHost)
{
    // The panel leaves sight only once the address is neither on the sign-in host nor blank; both
    // trade hosts qualify, the one with a port included.
    EXPECT_FALSE(MoveOutOfSightOnNavigate(kLogin));
    EXPECT_FALSE(MoveOutOfSightOnNavigate(u"about:blank"_s));
    EXPECT_TRUE(MoveOutOfSightOnNavigate(kSold));
    EXPECT_TRUE(MoveOutOfSightOnNavigate(u"http://trade.tmall.com:8080/detail/orderDetail.htm?bizOrderId=1"_s));
}

TEST(SignInPage, NickAndIdInBothSerialisations)
{
    for (const QString &html : {upperCasePage(u"青禾文具小铺"_s, u"2088100"_s, false),
                                lowerCasePage(u"青禾文具小铺"_s, u"2088100"_s, false)}) {
        // Both serialisations must give the same nick and id.
        EXPECT_EQ(SellerNickFromPage(html), u"青禾文具小铺"_s) << html.toStdString();
        EXPECT_EQ(SellerIdFromPage(html), u"2088100"_s) << html.toStdString();
    }
    // Character entities in the nick come back decoded.
    EXPECT_EQ(SellerNickFromPage(lowerCasePage(u"A&amp;B &lt;店&gt;"_s, u"1"_s, false)), u"A&B <店>"_s);
    // A page without the nick anchor, such as the sign-in page itself, yields an empty nick.
    EXPECT_EQ(SellerNickFromPage(u"<html><body>登录</body></html>"_s), QString());
    // The id is read only when an "&" follows it, so a bare userid= yields empty.
    EXPECT_EQ(SellerIdFromPage(u"userid=12"_s), QString()); // no "&" after it
}

// Every branch of the document-complete handling.
TEST(SignInDocumentComplete, StopsWhereTheSellerStillHasToSignIn)
{
    // A seeded state shows that these branches hand it back unchanged.
    SellerState before;
    before.ShopType = u"集市"_s;
    before.SellerNumId = u"1"_s;
    // The login page, blank, an https address and an empty one: none of them is the sold-items
    // page, so the early return is taken even though the page holds a nick and an id.
    const QString pages[] = {kLogin, u"about:blank"_s, u"https://trade.tshop.com/x"_s, u""_s};
    for (const QString &address : pages) {
        const SignInPlan plan = OnSignInDocumentComplete(address, lowerCasePage(u"x"_s, u"9"_s, false), before, u"店=小美"_s);
        EXPECT_EQ(plan.state, before) << address.toStdString();
        // Every plan in these tests starts with these two steps, whatever the branch.
        EXPECT_EQ(kinds(plan), (QList<Kind>{Kind::FillUserField, Kind::SilencePage})) << address.toStdString();
        // The account's folder form goes back to the client's form in the user field.
        EXPECT_EQ(plan.actions[0].text, u"店:小美"_s);
    }
}

TEST(SignInDocumentComplete, MallDetailPageEndsOnBlank)
{
    // Field order as seen here: authorised, shop type, id, nick, token.
    const SellerState before{true, u"商城"_s, u"7"_s, u"m"_s, {}};
    // The mall detail page is where the mall probe leads; completing there leaves the state alone
    // and only sends the browser back to about:blank.
    const SignInPlan plan = OnSignInDocumentComplete(
        u"http://trade.tmall.com:8080/detail/orderDetail.htm?bizOrderId=5"_s, u"<html></html>"_s, before, u"m"_s);
    EXPECT_EQ(plan.state, before);
    EXPECT_EQ(kinds(plan), (QList<Kind>{Kind::FillUserField, Kind::SilencePage, Kind::OpenAddress}));
    EXPECT_EQ(plan.actions.last().text, u"about:blank"_s);
}

TEST(SignInDocumentComplete, SecondSoldItemsDocumentChangesNothing)
{
    // Once authorised, another sold-items document is ignored even when it names a different
    // seller, id and shop type.
    const SellerState before{true, u"集市"_s, u"7"_s, u"old"_s, {}};
    const SignInPlan plan = OnSignInDocumentComplete(kSold, lowerCasePage(u"new"_s, u"8"_s, true), before, u"a"_s);
    EXPECT_EQ(plan.state, before);
    EXPECT_EQ(kinds(plan), (QList<Kind>{Kind::FillUserField, Kind::SilencePage}));
}

TEST(SignInDocumentComplete, MarketSeller)
{
    for (const QString &html : {upperCasePage(u"青禾文具小铺"_s, u"2088100"_s, false),
                                lowerCasePage(u"青禾文具小铺"_s, u"2088100"_s, false)}) {
        // A page without the mall link makes a market seller; the id and nick come from the page,
        // not from the user-field text.
        const SignInPlan plan = OnSignInDocumentComplete(kSold, html, SellerState{}, u"青禾文具小铺"_s);
        EXPECT_EQ(plan.state, (SellerState{true, u"集市"_s, u"2088100"_s, u"青禾文具小铺"_s, {}}));
        // After moving out of sight and showing the menu frame, three countdown lines each wait
        // 1000 ms, then the status is cleared, the sign-in panel hidden and blank opened.
        EXPECT_EQ(kinds(plan), (QList<Kind>{Kind::FillUserField, Kind::SilencePage, Kind::MoveOutOfSight,
                                            Kind::ShowMenuFrame, Kind::SetStatus, Kind::Wait, Kind::SetStatus,
                                            Kind::Wait, Kind::SetStatus, Kind::Wait, Kind::SetStatus,
                                            Kind::HideSignInPanel, Kind::OpenAddress}));
        // The status line is the bracketed shop type, the nick, the id in parentheses and two
        // blanks before the success text, followed by the seconds left.
        const QString ok = u"【集市】 青禾文具小铺 (2088100)  授权成功"_s;
        EXPECT_EQ(statusTexts(plan),
                  (QStringList{ok + u" 3秒后关闭"_s, ok + u" 2秒后关闭"_s, ok + u" 1秒后关闭"_s, QString()}));
        EXPECT_EQ(first(plan, Kind::Wait)->ms, 1000);
        EXPECT_EQ(first(plan, Kind::ShowMenuFrame)->lines,
                  (QStringList{u"类型:集市"_s, u"帐号:青禾文具小铺"_s, u"ID:2088100"_s}));
        EXPECT_EQ(plan.actions.last().text, u"about:blank"_s);
    }
}

TEST(SignInDocumentComplete, MallSellerProbesThenStaysOnTheMallPage)
{
    // The mall branch lets events run, shows the analysing status and opens the mall detail page
    // before the menu frame and countdown; it has no final OpenAddress, so the browser stays on
    // the mall page.
    const SignInPlan plan =
        OnSignInDocumentComplete(kSold, upperCasePage(u"青禾旗舰店"_s, u"3099"_s, true), SellerState{}, u"x"_s);
    EXPECT_EQ(plan.state, (SellerState{true, u"商城"_s, u"3099"_s, u"青禾旗舰店"_s, {}}));
    EXPECT_EQ(kinds(plan), (QList<Kind>{Kind::FillUserField, Kind::SilencePage, Kind::MoveOutOfSight,
                                        Kind::LetEventsRun, Kind::SetStatus, Kind::OpenMallDetail,
                                        Kind::ShowMenuFrame, Kind::SetStatus, Kind::Wait, Kind::SetStatus,
                                        Kind::Wait, Kind::SetStatus, Kind::Wait, Kind::SetStatus,
                                        Kind::HideSignInPanel}));
    // The analysing status comes before the countdown, so the countdown starts at the second
    // status text.
    EXPECT_EQ(statusTexts(plan).first(), u"分析数据,稍等片刻。"_s);
    EXPECT_EQ(statusTexts(plan)[1], u"【商城】 青禾旗舰店 (3099)  授权成功 3秒后关闭"_s);
    // The mall branch also works on the lower-case serialisation.
    const SignInPlan lower =
        OnSignInDocumentComplete(kSold, lowerCasePage(u"青禾旗舰店"_s, u"3099"_s, true), SellerState{}, u"x"_s);
    // The mall link is found in the lower-case form too.
    EXPECT_EQ(lower.state, plan.state);
}

TEST(SignInDocumentComplete, MissingNickAndIdLeaveEmptyParts)
{
    // A page with neither nick nor id still authorises as a market seller with empty fields.
    const SignInPlan plan = OnSignInDocumentComplete(kSold, u"<html><body>x</body></html>"_s, SellerState{}, u"a"_s);
    EXPECT_EQ(plan.state, (SellerState{true, u"集市"_s, {}, {}, {}}));
    // The empty nick and id leave the brackets, the blank between them and the empty parentheses
    // in the line.
    EXPECT_EQ(statusTexts(plan).first(), u"【集市】  ()  授权成功 3秒后关闭"_s);
}

TEST(SignInDocumentComplete, ReAuthoriseAsAnotherSeller)
{
    // Starting from a real sign-in makes the old fields non-empty, and the token set next shows
    // what ReAuthorise keeps.
    SellerState state = OnSignInDocumentComplete(kSold, lowerCasePage(u"甲"_s, u"1"_s, false), {}, u"甲"_s).state;
    state.TbToken = u"t"_s;
    const SignInPlan again = ReAuthorise(state);
    // The old type and id stay until the next sign-in overwrites them.
    EXPECT_EQ(again.state, (SellerState{false, u"集市"_s, u"1"_s, u"甲"_s, u"t"_s}));
    // Re-authorising stops the menu watch, places the browser back in the panel, opens the sign-in
    // page, shows the panel and lays it out, in that order.
    EXPECT_EQ(kinds(again), (QList<Kind>{Kind::StopMenuWatch, Kind::PlaceInPanel, Kind::OpenAddress,
                                         Kind::ShowSignInPanel, Kind::LayOut}));
    EXPECT_EQ(again.actions[2].text, SignInPageUrl());

    // Starting from the re-authorise state, the next sign-in overwrites type, id and nick while
    // the token carries through.
    const SignInPlan second = OnSignInDocumentComplete(kSold, upperCasePage(u"乙"_s, u"2"_s, true), again.state, u"乙"_s);
    EXPECT_EQ(second.state, (SellerState{true, u"商城"_s, u"2"_s, u"乙"_s, u"t"_s}));
    EXPECT_EQ(first(second, Kind::ShowMenuFrame)->lines, (QStringList{u"类型:商城"_s, u"帐号:乙"_s, u"ID:2"_s}));
}

TEST(SignInStart, OpensTheSignInPageUnauthorised)
{
    // Starting a sign-in clears Authorised and plans exactly one step, even from an authorised
    // market state.
    const SignInPlan plan = StartSignIn(SellerState{true, u"集市"_s, u"1"_s, {}, {}});
    EXPECT_FALSE(plan.state.Authorised);
    ASSERT_EQ(plan.actions.size(), 1);
    // The one action opens the sign-in page with no lines and no wait.
    EXPECT_EQ(plan.actions[0], (SignInAction{Kind::OpenAddress, SignInPageUrl(), {}, 0}));
}

TEST(MallProbe, OrderNumberOfTheFirstBlock)
{
    // Two order blocks on one page: only the number in the first label is used.
    const QString page = u"<style>.x{}</style><div><span class=\"order-num\"><label>订单编号：1001</label></span>"
                         u"<span class=\"order-num\"><label>订单编号：1002</label></span></div>"_s;
    // The number goes after "bizOrderId=" in the mall detail address.
    EXPECT_EQ(MallProbeAddress(page), u"http://trade.tmall.com:8080/detail/orderDetail.htm?bizOrderId=1001"_s);
    // No order on the page: the address goes out with an empty number.
    EXPECT_EQ(MallProbeAddress(QString()), u"http://trade.tmall.com:8080/detail/orderDetail.htm?bizOrderId="_s);
}

} // namespace
