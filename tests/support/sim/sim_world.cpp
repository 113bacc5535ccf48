/*
 * Builds the shared example world on a fresh SimWorld, posting messages at fixed times so that
 * tests do not depend on the clock.
 */
#include "sim_world.h"

namespace kavro::testsupport {

std::unique_ptr<SimWorld> TwoAccountsOneWorkbench()
{
    // The world is made on the heap because SimWorld cannot be copied: its ScopedDesktop deletes
    // copying, and client holds a reference to desktop.
    auto world = std::make_unique<SimWorld>();
    sim::ImClient &client = world->client;
    client.signIn(kShopAccount);
    client.signIn(kSubAccount);
    client.openWorkbench(kShopAccount);
    // This is a fixed starting time, and messages follow at 0, 15, 30, 50 and 75 seconds, so the
    // last message is always kLastQuestion.
    const QDateTime morning(QDate(2024, 5, 6), QTime(9, 30, 0));
    for (const QString &buyer : kBuyers)
        client.addChat(kShopAccount, buyer);
    client.postBuyerMessage(kShopAccount, kBuyers.at(0), QStringLiteral("包邮吗"), morning);
    client.postSellerMessage(kShopAccount, kBuyers.at(0), QStringLiteral("亲，满99包邮哦"), morning.addSecs(15));
    client.postBuyerMessage(kShopAccount, kVisibleBuyer, QStringLiteral("你好，在吗？"), morning.addSecs(30));
    client.postSellerMessage(kShopAccount, kVisibleBuyer, QStringLiteral("亲，在的，请问有什么可以帮您？"),
                             morning.addSecs(50));
    client.postBuyerMessage(kShopAccount, kVisibleBuyer, kLastQuestion, morning.addSecs(75));
    // The chat is shown only after every message is posted, and the workbench is activated as the
    // last step.
    client.showChat(kShopAccount, kVisibleBuyer);
    client.activateWorkbench(kShopAccount);
    return world;
}

} // namespace kavro::testsupport
