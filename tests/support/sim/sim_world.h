#pragma once
// A sim desktop with the substitute IM client on it, installed as the process's desktop
// for as long as the world lives.
//
//   auto world = kavro::testsupport::TwoAccountsOneWorkbench();
//   AliwangwangSDK sdk;
//   sdk.GetUserName(world->client.workbench(kShopAccount));   // kVisibleBuyer
//
// or derive a test fixture from SimTest and build what the test needs on `client`.
#include "imclient/im_client.h"
#include "platform/sim/sim_desktop.h"
#include "support/sim/scoped_desktop.h"

#include <gtest/gtest.h>

#include <memory>

namespace kavro::testsupport {

struct SimWorld {
    platform::SimDesktop desktop;
    sim::ImClient client{desktop};
    ScopedDesktop installed{desktop};
};

// A fresh world per test.
class SimTest : public ::testing::Test {
protected:
    SimWorld world;
    platform::SimDesktop &desktop = world.desktop;
    sim::ImClient &client = world.client;
};

// The example world: kShopAccount is signed in with its chat workbench window open and
// chats with kBuyers; the chat shown is the last one, kVisibleBuyer, whose last message
// is the buyer's kLastQuestion (being last, its page is also the one the bridge's
// workbench walk reports). kSubAccount, a sub-account of the same shop, is signed in
// without a chat workbench window.
inline const QString kShopAccount = QStringLiteral("文具小铺");
inline const QString kSubAccount = QStringLiteral("文具小铺:小美");
inline const QStringList kBuyers = {QStringLiteral("lisi_2012"), QStringLiteral("王小明"), QStringLiteral("张三")};
inline const QString kVisibleBuyer = QStringLiteral("张三");
inline const QString kLastQuestion = QStringLiteral("今天能发货吗？");

std::unique_ptr<SimWorld> TwoAccountsOneWorkbench();

} // namespace kavro::testsupport
