/*
 * Checks the hidden browser against the fixture's loopback server: every open reaches the server
 * in order, repeats included, through a single engine page made only at the first visit, and no
 * window appears. queriesOf and visibleWindows read the server's request log and the application's
 * top-level widgets for the tests to compare.
 */
#include "browser/background_browser.h"

#include "browser_fixture.h"

#include <QApplication>
#include <QWebEnginePage>

using namespace kavro;
using browser::BackgroundBrowser;
using test::kLoadMs;

namespace {

class BackgroundBrowserTest : public test::BrowserFixture {};

// Keeps request order, so repeated visits to one address show up as equal entries.
QList<QByteArray> queriesOf(const test::TestServer &server, const QByteArray &path)
{
    QList<QByteArray> queries;
    for (const test::RecordedRequest &r : server.requests()) {
        if (r.path == path)
            queries << r.query;
    }
    return queries;
}

int visibleWindows()
{
    int n = 0;
    // A visible widget adds 1 to the count and a hidden one adds 0.
    for (const QWidget *w : QApplication::topLevelWidgets())
        n += w->isVisible();
    return n;
}

// Every click on a chat link reaches the address, through one hidden browser.
TEST_F(BackgroundBrowserTest, VisitsEveryAddressThroughOneHiddenPage)
{
    page("/webww", "<p>chat</p>");
    const int windowsBefore = visibleWindows();
    BackgroundBrowser hidden;
    QSignalSpy complete(&hidden, &BackgroundBrowser::documentComplete);
    // Opening the same address twice must still make two requests; waiting for each document
    // before the next open keeps the log's order.
    for (const char *query : {"?uid=buyer1", "?uid=buyer1", "?uid=buyer2"}) {
        hidden.open(server.url(QStringLiteral("/webww") + QString::fromLatin1(query)));
        ASSERT_TRUE(complete.wait(kLoadMs)) << query;
    }
    EXPECT_EQ(queriesOf(server, "/webww"), (QList<QByteArray>{"uid=buyer1", "uid=buyer1", "uid=buyer2"}));
    EXPECT_EQ(hidden.address(), server.url(QStringLiteral("/webww?uid=buyer2")));
    EXPECT_EQ(hidden.findChildren<QWebEnginePage *>().size(), 1);
    EXPECT_EQ(visibleWindows(), windowsBefore);
}

TEST_F(BackgroundBrowserTest, StartsNoPageBeforeTheFirstVisit)
{
    BackgroundBrowser hidden;
    // The engine page is created lazily, so none exists and the address is empty until open is
    // called.
    EXPECT_TRUE(hidden.findChildren<QWebEnginePage *>().isEmpty());
    EXPECT_EQ(hidden.address(), QString());
}

} // namespace
