/*
 * Signs in the demo's shop and sub-account on the sim client, lays out their main windows and the
 * shop's chat workbench inside the work area, and posts three buyer conversations timed back from
 * the web clock. The last buyer's chat is shown and the workbench is activated last, so it starts
 * in the foreground.
 */
#include "demo/demo_world.h"

#include "web/clock.h"

#include <algorithm>

namespace kavro::demo {

using namespace Qt::StringLiterals;

namespace {

constexpr int kMargin = 10;
constexpr int kMainWidth = 240;
constexpr int kMainHeight = 300;

platform::Rect Geometry(int x, int y, int width, int height)
{
    return platform::Rect::fromGeometry(x, y, width, height);
}

} // namespace

DemoAccounts BuildDemoWorld(sim::ImClient &client, const QRect &workArea, int dockWidth, int dockHeight)
{
    DemoAccounts accounts;
    accounts.shop = u"青禾文具小铺"_s;
    accounts.subAccount = u"青禾文具小铺:小美"_s;
    accounts.buyers = {u"王小明"_s, u"李娜娜"_s, u"陈静怡"_s};

    client.signIn(accounts.shop);
    client.signIn(accounts.subAccount);

    // The main windows one above the other at the left, the chat window beside them.
    const int x = workArea.left() + kMargin;
    int y = workArea.top() + kMargin;
    // Each account's main window must already exist, so sign-in comes first; with a work-area top
    // of 0, the windows land at y 10 and 320.
    for (const QString &account : {accounts.shop, accounts.subAccount}) {
        client.desktop().setRect(client.mainWindow(account), Geometry(x, y, kMainWidth, kMainHeight));
        y += kMainHeight + kMargin;
    }
    const int chatLeft = x + kMainWidth + 2 * kMargin;
    const int chatTop = workArea.top() + 3 * kMargin;
    // right()+1 is the first pixel past the area. Example: chatLeft is left+270, so a 1920-wide
    // area at 0 with dockWidth 400 gives 1920-270-400-10 = 1240, clamped to 660; a 1024-wide area
    // gives 344, raised to 420.
    const int chatWidth = std::clamp(workArea.right() + 1 - chatLeft - dockWidth - kMargin, 420, 660);
    const int chatHeight = std::clamp(workArea.bottom() + 1 - chatTop - dockHeight - kMargin, 360, 580);
    client.openWorkbench(accounts.shop);
    client.setWorkbenchGeometry(accounts.shop, Geometry(chatLeft, chatTop, chatWidth, chatHeight));
    accounts.chatWindow = QRect(chatLeft, chatTop, chatWidth, chatHeight);

    const QDateTime now = web::Clock::now();
    // at(42) is the clock's now less 2520 seconds; the times rise from one message to the next, so
    // each chat reads in order.
    const auto at = [&](int minutesAgo) { return now.addSecs(-60 * minutesAgo); };
    const QString &wang = accounts.buyers.at(0);
    const QString &li = accounts.buyers.at(1);
    const QString &chen = accounts.buyers.at(2);
    client.postBuyerMessage(accounts.shop, wang, u"你好，这款A5笔记本还有货吗？"_s, at(42));
    client.postSellerMessage(accounts.shop, wang, u"亲，有货的，今天下单明天发货哦"_s, at(41));
    client.postBuyerMessage(accounts.shop, wang, u"好的，我拍两本"_s, at(40));
    client.postBuyerMessage(accounts.shop, li, u"包邮吗？"_s, at(25));
    client.postSellerMessage(accounts.shop, li, u"亲，满99包邮哦"_s, at(24));
    client.postBuyerMessage(accounts.shop, chen, u"你好，在吗？"_s, at(6));
    client.postSellerMessage(accounts.shop, chen, u"亲，在的，请问有什么可以帮您？"_s, at(5));
    client.postBuyerMessage(accounts.shop, chen, u"今天能发货吗？"_s, at(1));
    client.showChat(accounts.shop, chen);
    client.activateWorkbench(accounts.shop);
    return accounts;
}

} // namespace kavro::demo
