// The sign-in browser's documents, as parts: the address a document completed at, its
// serialised HTML, and the account name. The plan of steps for a fresh and for an
// authorised module, the navigation rule, the mall probe's detail address; and the
// browser logic's marker search (both markup forms) on the same document, with the
// nick markers the chat-record sign-in uses and, as parts 4 and 5, markers of any form.
#include "browser/host_prefix.h"
#include "browser/marker_text.h"
#include "orders/fuzz_inputs.h"
#include "orders/sign_in.h"

#include <cstdlib>

using namespace kavro;
using namespace kavro::orders;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::UseSubstituteHosts();
    const QList<QString> parts = fuzz::DecodedParts(data, size, 5);
    const QString address = fuzz::PartAt(parts, 0);
    const QString html = fuzz::PartAt(parts, 1);
    const QString userName = fuzz::PartAt(parts, 2);

    SellerState authorised;
    authorised.Authorised = true;
    authorised.ShopType = kShopMarket.toString();
    for (const SellerState &before : {SellerState{}, authorised}) {
        const SignInPlan plan = OnSignInDocumentComplete(address, html, before, userName);
        // The name field is filled on every document, and only the first success decides.
        if (plan.actions.isEmpty() || plan.actions.first().kind != SignInAction::FillUserField)
            std::abort();
        if (before.Authorised && plan.state != before)
            std::abort();
        SignInSuccessText(plan.state);
    }
    MoveOutOfSightOnNavigate(address);
    MallProbeAddress(html);

    // The browser logic's rule must agree with the order module's own.
    if (browser::HostPrefix(address) != HostPrefix(address))
        std::abort();
    browser::findMarkerText(html, QStringLiteral("target=_top>"), QStringLiteral("</A>"));
    browser::findMarkerText(html, QStringLiteral("id=\"successUrl"), QStringLiteral("网)，您好"));
    browser::findMarkerText(html, fuzz::PartAt(parts, 3), fuzz::PartAt(parts, 4));
    return 0;
}
