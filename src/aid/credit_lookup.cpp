/*
 * Builds the buyer card's credit getter: each call starts a background GET and hands the body to
 * done on the event loop.
 */
#include "credit_lookup.h"

#include "web/http.h"
#include "web/reply_caps.h"

#include <QObject>
#include <QPointer>

namespace kavro::aid {

CreditGet HttpCreditGet(QObject *context)
{
    return [guard = QPointer<QObject>(context)](const QString &address, const QString &host, const QString &referer,
                                                std::function<void(const QString &)> done) {
        // Context already gone: no request starts and done is never called.
        if (!guard)
            return;
        QCoro::connect(web::HttpGetWinHttp(address, host, referer, web::caps::kCreditReply), guard.data(),
                       [done = std::move(done)](const QString &body) { done(body); });
    };
}

} // namespace kavro::aid
