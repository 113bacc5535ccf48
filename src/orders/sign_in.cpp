/*
 * Turns each sign-in event into a SignInPlan: the next seller state plus an ordered list of
 * actions, built without touching a browser. Addresses are classified by HostPrefix against
 * prefixes built from configured hosts. Seller nick and id are cut out of the page HTML with
 * TextBetween. OnSignInDocumentComplete is the main branch: the sign-in page just gets the user
 * field filled, and a mall trade page gets a blank page. The first signed-in page sets shop type,
 * nick and id, then queues the menu frame, a three-step countdown and hiding the panel.
 */
#include "sign_in.h"

#include "order_urls.h"
#include "page_text.h"

#include "web/settings.h"
#include "web/settings_keys.h"
#include "web/text_between.h"

namespace kavro::orders {

using web::TextBetween;
using namespace Qt::StringLiterals;

// Mutable at run time and starts at the product's 1000 ms.
int SignInTimings::countdownStepMs = SignInTimings::kCountdownStepMs;

namespace {

const QString kBlank = QStringLiteral("about:blank");

SignInAction act(SignInAction::Kind kind, const QString &text = {})
{
    return SignInAction{kind, text, {}, 0};
}

SignInAction wait(int ms)
{
    return SignInAction{SignInAction::Wait, {}, {}, ms};
}

QString resolveBasicReferences(QString text)
{
    // Text with no "&" has nothing to resolve.
    if (!text.contains(u'&'))
        return text;
    text.replace(u"&lt;"_s, u"<"_s);
    text.replace(u"&gt;"_s, u">"_s);
    text.replace(u"&quot;"_s, u"\""_s);
    text.replace(u"&#39;"_s, u"'"_s);
    // "&amp;" goes last so that "&amp;lt;" ends as "&lt;" rather than "<".
    text.replace(u"&amp;"_s, u"&"_s);
    return text;
}

} // namespace

QString HostPrefix(const QString &address)
{
    return TextBetween(address, QStringLiteral("http://"), QStringLiteral("com"));
}

QString SignInPrefix()
{
    return HostPrefix(u"http://" + web::setting(web::keys::LoginHost));
}

QString MallTradePrefix()
{
    return HostPrefix(u"http://" + web::setting(web::keys::MallTradeHost));
}

QString MallSellerMarker()
{
    return u"http://" + web::setting(web::keys::MallSiteHost) + u"/go/chn/mall/zhaoshang_produce.php";
}

QString SellerNickFromPage(const QString &html)
{
    // The upper-case, bare-value form is tried first, and the lower-case quoted form only when
    // that finds nothing.
    QString nick = TextBetween(html, QStringLiteral("target=_top>"), QStringLiteral("</A>"));
    if (nick.isEmpty())
        nick = TextBetween(html, QStringLiteral("target=\"_top\">"), QStringLiteral("</a>"));
    return resolveBasicReferences(nick);
}

QString SellerIdFromPage(const QString &html)
{
    return TextBetween(html, QStringLiteral("userid="), QStringLiteral("&"));
}

SignInPlan StartSignIn(const SellerState &state)
{
    SignInPlan plan{state, {}};
    // Only Authorised is reset. Shop type, id and nick carry over.
    plan.state.Authorised = false;
    plan.actions.append(act(SignInAction::OpenAddress, SignInPageUrl()));
    return plan;
}

SignInPlan ReAuthorise(const SellerState &state)
{
    // Shop type and id stay until the next successful sign-in overwrites them.
    SignInPlan plan{state, {}};
    plan.state.Authorised = false;
    // Stops the menu watch, brings the browser into the panel and opens the sign-in page, then
    // shows the panel and lays the order panel out.
    plan.actions = {act(SignInAction::StopMenuWatch), act(SignInAction::PlaceInPanel),
                    act(SignInAction::OpenAddress, SignInPageUrl()), act(SignInAction::ShowSignInPanel),
                    act(SignInAction::LayOut)};
    return plan;
}

bool MoveOutOfSightOnNavigate(const QString &address)
{
    const QString prefix = HostPrefix(address);
    // Blank and https addresses, and the sign-in host itself, keep the browser where it is.
    return !prefix.isEmpty() && prefix != SignInPrefix();
}

SignInPlan OnSignInDocumentComplete(const QString &address, const QString &html, const SellerState &state,
                                    const QString &userName)
{
    SignInPlan plan{state, {}};
    QString account = userName;
    account.replace(u'=', u':');
    // Every completed document gets these two steps first, whichever branch follows.
    plan.actions.append(act(SignInAction::FillUserField, account));
    plan.actions.append(act(SignInAction::SilencePage));

    const QString prefix = HostPrefix(address);
    if (prefix.isEmpty() || prefix == SignInPrefix())
        return plan; // the seller still has to sign in
    if (prefix == MallTradePrefix()) {
        // The mall detail page opened below has given the browser the mall's state.
        plan.actions.append(act(SignInAction::OpenAddress, kBlank));
        return plan;
    }
    // Once a sign-in has been handled, later documents get only the fill and silence steps.
    if (state.Authorised)
        return plan;

    plan.state.Authorised = true;
    // A mall page also yields to events, shows a wait message and starts the mall probe after
    // moving the browser away.
    if (html.contains(MallSellerMarker())) {
        plan.state.ShopType = kShopMall.toString();
        plan.actions.append(act(SignInAction::MoveOutOfSight));
        plan.actions.append(act(SignInAction::LetEventsRun));
        plan.actions.append(act(SignInAction::SetStatus, QStringLiteral("分析数据,稍等片刻。")));
        plan.actions.append(act(SignInAction::OpenMallDetail));
    } else {
        plan.state.ShopType = kShopMarket.toString();
        plan.actions.append(act(SignInAction::MoveOutOfSight));
    }

    // Read from the document that was complete, not from the mall page opened above.
    const QString nick = SellerNickFromPage(html);
    const QString id = SellerIdFromPage(html);
    plan.state.SellerNumId = id;
    plan.state.sellerNick = nick;
    SignInAction frame = act(SignInAction::ShowMenuFrame);
    frame.lines = QStringList{u"类型:" + plan.state.ShopType, u"帐号:" + nick, u"ID:" + id};
    plan.actions.append(frame);

    const QString success = SignInSuccessText(plan.state);
    // Three status-and-wait pairs make a 3-second countdown at 1000 ms. The status is then cleared
    // and the panel hidden, and market shops also get a blank page.
    for (const QStringView left : {u" 3秒后关闭", u" 2秒后关闭", u" 1秒后关闭"}) {
        plan.actions.append(act(SignInAction::SetStatus, success + left));
        plan.actions.append(wait(SignInTimings::countdownStepMs));
    }
    plan.actions.append(act(SignInAction::SetStatus, QString()));
    plan.actions.append(act(SignInAction::HideSignInPanel));
    if (plan.state.ShopType == kShopMarket)
        plan.actions.append(act(SignInAction::OpenAddress, kBlank));
    return plan;
}

QString MallProbeAddress(const QString &soldItemsPage)
{
    // Narrows first to the text between "order-num" and "</span>", then to the order number
    // between its label and "</label>". When either marker is missing the number is empty.
    const QStringView num = Between(Between(soldItemsPage, u"order-num", u"</span>"), u"订单编号：", u"</label>");
    return MallDetailSignInUrl(num.toString());
}

QString SignInSuccessText(const SellerState &state)
{
    return u"【" + state.ShopType + u"】 " + state.sellerNick + u" (" + state.SellerNumId + u")  授权成功";
}

} // namespace kavro::orders
