#pragma once
// Signing in to the marketplace inside the sign-in browser, as a plan of steps: each
// browser event gives the new seller state and the list of things the panel does, in
// order. The panel only carries them out (waits included), so every branch of the
// handling is decided here, without a browser.
#include "seller_state.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kavro::orders {

// The text between "http://" and the first "com" at or after it; empty when either is
// missing (so for "about:blank" and for https addresses).
QString HostPrefix(const QString &address);
// HostPrefix of the sign-in host's and of the mall trade host's addresses.
QString SignInPrefix();
QString MallTradePrefix();

// The link whose presence marks a mall seller's page.
QString MallSellerMarker();
// The seller nick and numeric id on a signed-in page, as serialised by either engine:
// upper-case tags with bare attribute values (target=_top>nick</A>) or lower-case tags
// with quoted values (target="_top">nick</a>). Basic character references in the nick
// are resolved. Empty when missing.
QString SellerNickFromPage(const QString &html);
QString SellerIdFromPage(const QString &html);

struct SignInAction {
    enum Kind {
        FillUserField,      // text: value of the element with id "TPL_username_1"
        SilencePage,        // page scroll bars off (body scroll="no"), no context menu
        MoveOutOfSight,     // browser's left edge at kOutOfSightTwips
        PlaceInPanel,       // browser visible inside its panel, left edge at kInPanelTwips
        OpenAddress,        // text: the address the sign-in browser opens
        SetStatus,          // text: the status line (empty clears it)
        LetEventsRun,       // let pending window events run once
        OpenMallDetail,     // fetch SoldItemsPage() (HttpGet), open MallProbeAddress(page)
        ShowMenuFrame,      // lines: the "登录授权" frame of the "more" menu
        Wait,               // ms: WaitMs
        HideSignInPanel,    // hide the sign-in panel and the overlay
        StopMenuWatch,      // stop the "more" menu's watch timer and hide the menu
        ShowSignInPanel,    // overlay over the whole panel, sign-in panel on top at the left
        LayOut,             // lay the order panel out again
    };
    Kind kind;
    QString text;
    QStringList lines;
    int ms = 0;
    friend bool operator==(const SignInAction &, const SignInAction &) = default;
};

struct SignInPlan {
    SellerState state; // the state to keep from now on (set before the first action runs)
    QList<SignInAction> actions;
};

inline constexpr int kOutOfSightTwips = -50000;
inline constexpr int kInPanelTwips = -30;
inline constexpr int kSignInBrowserHeightTwips = 4600;

// The success countdown's step. Tests of the panel shorten it; the product never does.
struct SignInTimings {
    static constexpr int kCountdownStepMs = 1000;
    static int countdownStepMs;
};

// Panel start-up: not authorised, the browser opens the sign-in page (panel hidden).
SignInPlan StartSignIn(const SellerState &state);
// "重新授权", or a sold-items fetch that came back empty.
SignInPlan ReAuthorise(const SellerState &state);
// The browser has navigated (before its document is complete): whether to move it out of
// sight (an address whose prefix is neither empty nor the sign-in prefix).
bool MoveOutOfSightOnNavigate(const QString &address);
// A document in the sign-in browser is complete. userName is the account in its folder
// form ("=" for ":"); html the serialised document.
SignInPlan OnSignInDocumentComplete(const QString &address, const QString &html, const SellerState &state,
                                    const QString &userName);
// The mall detail address opened after the mall probe fetched the sold-items page.
QString MallProbeAddress(const QString &soldItemsPage);

// "【" + type + "】 " + nick + " (" + id + ")  授权成功"
QString SignInSuccessText(const SellerState &state);

} // namespace kavro::orders
