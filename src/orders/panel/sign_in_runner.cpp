/*
 * Runs a SignInPlan. It first writes the plan's state into the shared SellerState, then passes
 * each action in order to the SignInPerformer. Waits and the mall fetch suspend the coroutine, and
 * the runner may be destroyed meanwhile. A shared flag, set false by the destructor and copied
 * into the coroutine, stops the run at the next step's check or before the fetched page is used.
 */
#include "orders/panel/sign_in_runner.h"

#include "orders/order_urls.h"
#include "web/reply_caps.h"
#include "web/wait.h"

namespace kavro::orders {

SignInPerformer::~SignInPerformer() = default;

SignInRunner::SignInRunner(SellerState &state, SignInPerformer &performer, PageFetch fetch)
    : m_state(state),
      m_performer(performer),
      m_fetch(std::move(fetch))
{
}

// Coroutines still holding a copy of the flag see false and stop.
SignInRunner::~SignInRunner()
{
    *m_alive = false;
}

QCoro::Task<> SignInRunner::run(SignInPlan plan)
{
    // After a wait only alive is safe to read: the runner may be gone.
    const std::shared_ptr<bool> alive = m_alive;
    // Copied into the coroutine frame, like alive, so the fetch does not go through this after a
    // suspension.
    const PageFetch fetch = m_fetch;
    m_state = plan.state;
    // plan is taken by value, so its actions stay in the coroutine frame across suspensions.
    for (const SignInAction &step : std::as_const(plan.actions)) {
        // Checked before each step, since the previous step may have suspended.
        if (!*alive)
            co_return;
        switch (step.kind) {
        case SignInAction::FillUserField:
            m_performer.fillUserField(step.text);
            break;
        case SignInAction::SilencePage:
            m_performer.silencePage();
            break;
        case SignInAction::MoveOutOfSight:
            m_performer.moveOutOfSight();
            break;
        case SignInAction::PlaceInPanel:
            m_performer.placeInPanel();
            break;
        case SignInAction::OpenAddress:
            m_performer.openAddress(step.text);
            break;
        case SignInAction::SetStatus:
            m_performer.setStatus(step.text);
            break;
        case SignInAction::LetEventsRun:
            // A zero wait yields once to the event loop.
            co_await web::WaitMs(0);
            break;
        case SignInAction::OpenMallDetail: {
            // After the fetch the runner may be gone, so the flag is checked again before the
            // performer is used.
            const QString page = co_await fetch(SoldItemsPage(), {}, {}, web::caps::kSoldItemsPage);
            if (*alive)
                m_performer.openAddress(MallProbeAddress(page));
            break;
        }
        case SignInAction::ShowMenuFrame:
            m_performer.showMenuFrame(step.lines);
            break;
        case SignInAction::Wait:
            co_await web::WaitMs(step.ms);
            break;
        case SignInAction::HideSignInPanel:
            m_performer.hideSignInPanel();
            break;
        case SignInAction::StopMenuWatch:
            m_performer.stopMenuWatch();
            break;
        case SignInAction::ShowSignInPanel:
            m_performer.showSignInPanel();
            break;
        case SignInAction::LayOut:
            m_performer.layOut();
            break;
        }
    }
}

} // namespace kavro::orders
