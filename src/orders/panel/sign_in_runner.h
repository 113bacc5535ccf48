#pragma once
// Carries out the sign-in plans (orders/sign_in.h) step by step: the waits and the mall
// probe's fetch let window events run, so the panel may close meanwhile; a closed panel's
// plans stop at the next step.
#include "orders/panel/order_list_flow.h"
#include "orders/sign_in.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace kavro::orders {

// What the sign-in panel does for each kind of step (sign_in.h names them).
class SignInPerformer {
public:
    virtual ~SignInPerformer();
    virtual void fillUserField(const QString &value) = 0;
    virtual void silencePage() = 0;
    virtual void moveOutOfSight() = 0;
    virtual void placeInPanel() = 0;
    virtual void openAddress(const QString &address) = 0;
    virtual void setStatus(const QString &text) = 0;
    virtual void showMenuFrame(const QStringList &lines) = 0;
    virtual void hideSignInPanel() = 0;
    virtual void stopMenuWatch() = 0;
    virtual void showSignInPanel() = 0;
    virtual void layOut() = 0;
};

class SignInRunner {
public:
    // state is the module's; a plan's state replaces it before the plan's first step.
    SignInRunner(SellerState &state, SignInPerformer &performer, PageFetch fetch);
    ~SignInRunner();
    SignInRunner(const SignInRunner &) = delete;
    SignInRunner &operator=(const SignInRunner &) = delete;

    // Takes plan's state and runs its steps; completes after the last one, or at the
    // first step after the runner has gone.
    QCoro::Task<> run(SignInPlan plan);

private:
    SellerState &m_state;
    SignInPerformer &m_performer;
    PageFetch m_fetch;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace kavro::orders
