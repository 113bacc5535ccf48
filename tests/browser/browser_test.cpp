// The browser against a loopback server: what the windows built on it rely on.
#include "browser_fixture.h"

#include "browser/browser_profile.h"
#include "browser/browser_start.h"
#include "browser/marker_text.h"

#include "support/http/run_task.h"
#include "support/print/shown.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <optional>

using namespace kavro;
using browser::Browser;
using test::kLoadMs;
using test::Reply;

namespace {

class BrowserTest : public test::BrowserFixture {};

// Widgets a page could have opened: menus, message boxes, any other window.
QStringList openedWindows(const QWidget *browser)
{
    QStringList names;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w != browser && w->isVisible())
            names << QString::fromLatin1(w->metaObject()->className());
    }
    return names;
}

// What every program that may load the engine does before its application object; this
// one's main must too, or a module's browser breaks only once it comes from a plugin.
TEST(BrowserStart, TheProgramWasPreparedBeforeItsApplicationObject)
{
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
    if (browser::sandboxUnavailable()) {
        EXPECT_FALSE(qgetenv("QTWEBENGINE_DISABLE_SANDBOX").isEmpty());
    }
}

TEST_F(BrowserTest, SerialisesTheDocumentInTheEngineForm)
{
    page("/signed-in", "<HTML><BODY><DIV><A href=http://x.com/u?userid=42&t=1 target=_top>卖家</A></DIV></BODY></HTML>");
    Browser b;
    ASSERT_TRUE(load(b, server.url(QStringLiteral("/signed-in"))));
    const QString html = test::runTask(b.html());
    EXPECT_EQ(html, QStringLiteral("<html><head></head><body><div><a href=\"http://x.com/u?userid=42&amp;t=1\" "
                                   "target=\"_top\">卖家</a></div></body></html>"));
    // The markers written in the old form find the values in it.
    EXPECT_EQ(browser::findMarkerText(html, QStringLiteral("target=_top>"), QStringLiteral("</A>")),
              QStringLiteral("卖家"));
    EXPECT_EQ(browser::findMarkerText(html, QStringLiteral("userid="), QStringLiteral("&")), QStringLiteral("42"));
}

TEST_F(BrowserTest, HtmlOfABrowserThatGoesAwayIsEmpty)
{
    page("/p", "<p>x</p>");
    auto *b = new Browser;
    ASSERT_TRUE(load(*b, server.url(QStringLiteral("/p"))));
    QCoro::Task<QString> pending = b->html();
    delete b;
    EXPECT_EQ(test::runTask(std::move(pending)), QString());
}

TEST_F(BrowserTest, ReportsTheAddressAfterRedirectsAndThenTheCompleteDocument)
{
    server.setReply("/start", Reply(302, {}, {{"Location", server.url(QStringLiteral("/landing")).toLatin1()}}));
    page("/landing", "<p>here</p>");
    Browser b;
    QList<QString> events;
    QObject::connect(&b, &Browser::navigated, [&](const QUrl &u) { events << u"navigated " + u.path(); });
    QObject::connect(&b, &Browser::documentComplete,
                     [&](const QUrl &u, bool ok) { events << u"complete " + u.path() + (ok ? u" ok" : u" failed"); });
    ASSERT_TRUE(load(b, server.url(QStringLiteral("/start"))));
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.last(), QStringLiteral("complete /landing ok"));
    EXPECT_TRUE(events.contains(QStringLiteral("navigated /landing"))) << events.join(u", ").toStdString();
    EXPECT_LT(events.indexOf(QStringLiteral("navigated /landing")), events.indexOf(QStringLiteral("complete /landing ok")));
    EXPECT_EQ(b.address(), server.url(QStringLiteral("/landing")));
}

TEST_F(BrowserTest, ABlankPageCompletesToo)
{
    Browser b;
    const auto url = load(b, QStringLiteral("about:blank"));
    ASSERT_TRUE(url);
    EXPECT_EQ(*url, QUrl(QStringLiteral("about:blank")));
    EXPECT_EQ(b.address(), QStringLiteral("about:blank"));
}

// The sign-in field gets the account name; whatever the name holds stays a value.
class ElementValueTest : public test::BrowserFixture, public testing::WithParamInterface<const char16_t *> {};

TEST_P(ElementValueTest, ArrivesAsAValueAndRunsNothing)
{
    page("/login", "<html><head><title>sign in</title></head><body>"
                   "<input id=\"TPL_username_1\"><script>window.touched = 0;</script></body></html>");
    Browser b;
    ASSERT_TRUE(load(b, server.url(QStringLiteral("/login"))));
    const QString value = QString::fromUtf16(GetParam());
    b.setElementValue(QStringLiteral("TPL_username_1"), value);
    // The value set by our script shows to the page itself.
    QVariant got;
    for (int i = 0; i < 100 && got.toString() != value; ++i)
        got = evaluate(b, QStringLiteral("document.getElementById('TPL_username_1').value"));
    EXPECT_EQ(got.toString(), value) << testsupport::shown(GetParam());
    EXPECT_EQ(evaluate(b, QStringLiteral("document.title")).toString(), QStringLiteral("sign in"));
    EXPECT_EQ(evaluate(b, QStringLiteral("window.touched")).toInt(), 0);
    EXPECT_EQ(evaluate(b, QStringLiteral("document.scripts.length")).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Names, ElementValueTest, testing::Values(
    u"seller",
    u"卖家:客服1",
    u"a\"b'c",
    u"back\\slash\\",
    u"</script><script>document.title='pwned';window.touched=1</script>",
    u"\";document.title='pwned';window.touched=1;\"",
    u"');document.title='pwned';window.touched=1;('",
    u"\\\";document.title='pwned';//",
    u"x\u2028document.title='pwned'",
    u"tab\there"));

TEST_F(BrowserTest, AMissingElementIsNoError)
{
    page("/plain", "<html><head><title>t</title></head><body></body></html>");
    Browser b;
    ASSERT_TRUE(load(b, server.url(QStringLiteral("/plain"))));
    b.setElementValue(QStringLiteral("TPL_username_1"), QStringLiteral("x"));
    b.setBodyAttribute(QStringLiteral("scroll"), QStringLiteral("no"));
    EXPECT_TRUE(test::runTask(b.html()).contains(u"<body scroll=\"no\">"));
}

TEST_F(BrowserTest, SetsABodyAttribute)
{
    page("/body", "<html><body><p>x</p></body></html>");
    Browser b;
    ASSERT_TRUE(load(b, server.url(QStringLiteral("/body"))));
    b.setBodyAttribute(QStringLiteral("scroll"), QStringLiteral("no"));
    b.setBodyAttribute(QStringLiteral("data-note"), QStringLiteral("a\"b"));
    const QString html = test::runTask(b.html());
    EXPECT_TRUE(html.contains(u"<body scroll=\"no\" data-note=\"a&quot;b\">")) << html.toStdString();
}

// A page that talks to the user through dialogs and the console gets no answer and
// goes on at once.
TEST_F(BrowserTest, DialogsAndTheConsoleStaySilent)
{
    page("/noisy", "<html><head><title>before</title></head><body><script>"
                   "alert('alert text');"
                   "var c = confirm('confirm text');"
                   "var p = prompt('prompt text', 'default');"
                   "console.error('kavro-console-marker');"
                   "document.title = 'after:' + c + ':' + p;"
                   "</script></body></html>");
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { logged << message; });
    Browser b;
    b.resize(300, 200);
    b.show();
    ASSERT_TRUE(load(b, server.url(QStringLiteral("/noisy"))));
    const QString title = evaluate(b, QStringLiteral("document.title")).toString();
    const QStringList windows = openedWindows(&b);
    qInstallMessageHandler(previous);
    EXPECT_EQ(title, QStringLiteral("after:false:null"));
    EXPECT_TRUE(windows.isEmpty()) << windows.join(u", ").toStdString();
    EXPECT_FALSE(logged.join(u'\n').contains(u"kavro-console-marker")) << logged.join(u'\n').toStdString();
}

// Records the engine's "leave this page?" question and lets the page go.
class LeaveRecorder : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;
    QStringList asked;

protected:
    bool javaScriptConfirm(const QUrl &, const QString &message) override
    {
        asked << message;
        return true;
    }
};

class LeavePageTest : public test::BrowserFixture
{
protected:
    // Clicks into a page that holds on to its visitors, then leaves it; true when the next
    // document arrived.
    static bool leaveHoldingPage(QWebEngineView &view, const QString &holding, const QString &next)
    {
        view.resize(300, 200);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            return false;
        QSignalSpy loaded(view.page(), &QWebEnginePage::loadFinished);
        view.load(QUrl(holding));
        if (!loaded.wait(kLoadMs) || !waitForColour(view, QPoint(50, 50), Qt::green))
            return false;
        // The engine asks only on a page the user has touched. The first clicks may come
        // before the page takes input; the page names the first one that arrives.
        QWidget *target = view.focusProxy() ? view.focusProxy() : &view;
        QSignalSpy never(&view, &QObject::destroyed);
        for (int waited = 0; waited < kLoadMs && view.title() != QStringLiteral("touched"); waited += 100) {
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(50, 50));
            never.wait(100);
        }
        if (view.title() != QStringLiteral("touched"))
            return false;
        loaded.clear();
        view.load(QUrl(next));
        if (!loaded.wait(kLoadMs))
            return false;
        return loaded.last().at(0).toBool() && view.url() == QUrl(next);
    }
};

TEST_F(LeavePageTest, APageCannotHoldTheBrowser)
{
    page("/hold", "<html><body style=\"margin:0;background:#00ff00\"><script>"
                  "document.addEventListener('mousedown', function () { document.title = 'touched'; });"
                  "window.addEventListener('beforeunload', function (e) { e.preventDefault(); e.returnValue = 'stay'; });"
                  "</script></body></html>");
    page("/next", "<p>next</p>");
    const QString holding = server.url(QStringLiteral("/hold"));
    const QString next = server.url(QStringLiteral("/next"));
    // The check itself: the engine does ask on this page.
    QWebEngineView control;
    auto *recorder = new LeaveRecorder(browser::browserProfile(), &control);
    control.setPage(recorder);
    ASSERT_TRUE(leaveHoldingPage(control, holding, next));
    ASSERT_EQ(recorder->asked.size(), 1);
    control.hide();

    Browser b;
    EXPECT_TRUE(leaveHoldingPage(b, holding, next));
    EXPECT_TRUE(openedWindows(&b).isEmpty());
}

// Right-clicks into the page until the page itself sees it (the first clicks may come
// before it takes input), then gives the engine the time a menu needs; false when the
// page never saw one.
bool rightClickIntoPage(QWebEngineView &view, const QString &address)
{
    view.resize(300, 200);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return false;
    QSignalSpy loaded(view.page(), &QWebEnginePage::loadFinished);
    view.load(QUrl(address));
    if (!loaded.wait(kLoadMs))
        return false;
    QWidget *target = view.focusProxy() ? view.focusProxy() : &view;
    QSignalSpy never(&view, &QObject::destroyed);
    for (int waited = 0; waited < kLoadMs && view.title() != QStringLiteral("asked"); waited += 100) {
        QTest::mouseClick(target, Qt::RightButton, {}, QPoint(20, 20));
        never.wait(100);
    }
    never.wait(500);
    return view.title() == QStringLiteral("asked");
}

QList<QMenu *> shownMenus()
{
    QList<QMenu *> menus;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *menu = qobject_cast<QMenu *>(w); menu && menu->isVisible())
            menus << menu;
    }
    return menus;
}

TEST_F(BrowserTest, ShowsNoContextMenu)
{
    page("/menu", "<html><body style=\"height:100%\"><p>right-click me</p><script>"
                  "document.addEventListener('contextmenu', function () { document.title = 'asked'; });"
                  "</script></body></html>");
    const QString address = server.url(QStringLiteral("/menu"));
    {
        // The check itself: a view with the default policy does show the engine's menu.
        QWebEngineView control;
        control.setPage(new QWebEnginePage(browser::browserProfile(), &control));
        ASSERT_TRUE(rightClickIntoPage(control, address));
        const QList<QMenu *> menus = shownMenus();
        ASSERT_FALSE(menus.isEmpty());
        for (QMenu *menu : menus)
            menu->close();
    }
    Browser b;
    ASSERT_TRUE(rightClickIntoPage(b, address));
    EXPECT_TRUE(b.findChildren<QMenu *>().isEmpty());
    EXPECT_TRUE(openedWindows(&b).isEmpty()) << openedWindows(&b).join(u", ").toStdString();
}

// The room a vertical scroll bar takes in a page too tall for the view.
int scrollBarWidth(QWebEngineView &view, const QString &address)
{
    view.resize(300, 200);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return -1;
    QSignalSpy loaded(view.page(), &QWebEnginePage::loadFinished);
    view.load(QUrl(address));
    if (!loaded.wait(kLoadMs))
        return -1;
    std::optional<QVariant> result;
    view.page()->runJavaScript(QStringLiteral("window.innerWidth - document.documentElement.clientWidth"),
                               QWebEngineScript::ApplicationWorld, [&result](const QVariant &v) { result = v; });
    QSignalSpy never(&view, &QObject::destroyed);
    for (int waited = 0; !result && waited < kLoadMs; waited += 20)
        never.wait(20);
    return result ? result->toInt() : -1;
}

TEST_F(BrowserTest, ShowsNoScrollBars)
{
    page("/tall", "<html><body><div style=\"height:5000px;width:100px\">tall</div></body></html>");
    const QString address = server.url(QStringLiteral("/tall"));
    // The check itself: the same engine with scroll bars allowed gives them room.
    QWebEngineView shown;
    auto *withBars = new QWebEnginePage(browser::browserProfile(), &shown);
    withBars->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, true);
    shown.setPage(withBars);
    ASSERT_GT(scrollBarWidth(shown, address), 0);

    Browser b;
    EXPECT_EQ(scrollBarWidth(b, address), 0);
}

// Outside markup: no script, no local files, no new windows.
class ThirdPartyTest : public test::BrowserFixture {};

TEST_F(ThirdPartyTest, RunsNoScriptWhereTrustedPagesDo)
{
    page("/desc", "<html><head><title>static</title></head><body>"
                  "<script>document.title='ran'</script><img src=x onerror=\"document.title='ran'\"></body></html>");
    Browser trusted;
    ASSERT_TRUE(load(trusted, server.url(QStringLiteral("/desc"))));
    EXPECT_EQ(trusted.title(), QStringLiteral("ran"));

    Browser outside(nullptr, Browser::Content::ThirdParty);
    ASSERT_TRUE(load(outside, server.url(QStringLiteral("/desc"))));
    EXPECT_EQ(outside.title(), QStringLiteral("static"));
    // Our own scripts still reach the document.
    outside.setBodyAttribute(QStringLiteral("scroll"), QStringLiteral("no"));
    EXPECT_TRUE(test::runTask(outside.html()).contains(u"<body scroll=\"no\">"));
}

TEST_F(ThirdPartyTest, RefusesANewWindowAndReportsItsAddress)
{
    page("/links", "<html><body style=\"margin:0\"><a href=\"/item.htm?id=7&x=1\" target=\"_blank\" "
                   "style=\"display:block;width:300px;height:200px;background:#00ff00\">item</a></body></html>");
    Browser b(nullptr, Browser::Content::ThirdParty);
    b.resize(300, 200);
    b.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    ASSERT_TRUE(load(b, server.url(QStringLiteral("/links"))));
    ASSERT_TRUE(waitForColour(b, QPoint(50, 50), Qt::green));
    QSignalSpy asked(&b, &Browser::newWindowRequested);
    QWidget *target = b.focusProxy() ? b.focusProxy() : &b;
    // The first clicks may come before the page takes input.
    for (int waited = 0; waited < kLoadMs && asked.isEmpty(); waited += 100) {
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(50, 50));
        asked.wait(100);
    }
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.first().at(0).toUrl(), QUrl(server.url(QStringLiteral("/item.htm?id=7&x=1"))));
    EXPECT_EQ(b.address(), server.url(QStringLiteral("/links")));
    EXPECT_TRUE(openedWindows(&b).isEmpty());
    for (const test::RecordedRequest &r : server.requests())
        EXPECT_NE(r.path, "/item.htm") << "the link must not have been followed";
}

TEST_F(ThirdPartyTest, KeepsTheZoomAcrossDocuments)
{
    page("/one", "<p>1</p>");
    page("/two", "<p>2</p>");
    Browser b(nullptr, Browser::Content::ThirdParty);
    b.setZoom(0.68);
    ASSERT_TRUE(load(b, server.url(QStringLiteral("/one"))));
    // Another host name for the same server: the engine keeps zoom per host.
    QString other = server.url(QStringLiteral("/two"));
    other.replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    ASSERT_TRUE(load(b, other));
    // The engine shows zoom to the page as its device pixel ratio.
    QVariant ratio;
    for (int i = 0; i < 50 && qAbs(ratio.toDouble() - 0.68) > 0.01; ++i)
        ratio = evaluate(b, QStringLiteral("window.devicePixelRatio"), QWebEngineScript::ApplicationWorld);
    EXPECT_NEAR(ratio.toDouble(), 0.68, 0.01);
}

} // namespace
