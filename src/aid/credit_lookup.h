#pragma once
// The buyer card's credit look-ups over HTTP.
#include "aid/buyer_card.h"

class QObject;

namespace kavro::aid {

// Each GET runs in the background (the panel keeps working meanwhile) with the full
// browser-like header set, no cookies and the request component's time-out; done is
// called from the event loop, never after context is gone.
CreditGet HttpCreditGet(QObject *context);

} // namespace kavro::aid
