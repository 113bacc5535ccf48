#pragma once
// One substitute marketplace for the whole test program, reached the way the order module
// reaches it: its made-up host names in the settings, every request of the process through
// the application-wide proxy at the server. Each test starts signed out, with the data
// set as built and no faults.
#include "sim/web/market_server.h"

#include "orders/seller_state.h"

#include <QString>

#include <gtest/gtest.h>

namespace kavro::simweb::test {

MarketServer &market();

struct Account {
    QString name;
    QString password;
};
// The owner account of each shop, and the market shop's sub-account.
Account marketOwner();
Account marketSubAccount();
Account mallOwner();

class MarketTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Posts the sign-in form and gives the page it leads to (the sold-items page).
    static QString signIn(const Account &account);
    static QString get(const QString &address, const QString &host = {}, const QString &referer = {});
    static QString post(const QString &address, const QString &body);

    // The seller state the module would hold after signing in to this shop.
    static orders::SellerState stateFor(int shop);
    // The orders of one shop in the data set as it is now.
    static QList<SimOrder> ordersOf(int shop);
    static SimOrder orderByNum(const QString &num);
};

} // namespace kavro::simweb::test
