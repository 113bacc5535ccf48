#pragma once
// A loopback server and helpers that load pages into a browser and read its state, with
// event-driven waits (the engine's first start takes a moment; nothing sleeps).
#include "browser/browser.h"

#include "support/http/test_server.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QSignalSpy>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <gtest/gtest.h>

#include <optional>

namespace kavro::test {

// Generous: the engine's helper processes start with the first page of a program.
inline constexpr int kLoadMs = 20000;

class BrowserFixture : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    // Serves body as an HTML page at path.
    void page(const QByteArray &path, const QByteArray &body, HeaderList headers = {})
    {
        headers.prepend({"Content-Type", "text/html; charset=utf-8"});
        server.setReply(path, Reply(200, body, headers));
    }

    // Opens address and waits for its document; the url and ok flag of the last one.
    static std::optional<QUrl> load(browser::Browser &b, const QString &address)
    {
        QSignalSpy complete(&b, &browser::Browser::documentComplete);
        b.open(address);
        if (!complete.wait(kLoadMs))
            return std::nullopt;
        return complete.last().at(0).toUrl();
    }

    // Runs script in the page's own world (or in ours, which runs also where the page's
    // scripts are off) and gives its result.
    static QVariant evaluate(browser::Browser &b, const QString &script,
                             quint32 world = QWebEngineScript::MainWorld)
    {
        std::optional<QVariant> result;
        b.page()->runJavaScript(script, world, [&result](const QVariant &v) { result = v; });
        QSignalSpy never(&b, &QObject::destroyed);
        for (int waited = 0; !result && waited < kLoadMs; waited += 20)
            never.wait(20);
        return result.value_or(QVariant());
    }

    // Waits until the shown view has painted colour at point (the page is then ready
    // for mouse input too); false when it never does.
    static bool waitForColour(QWebEngineView &b, QPoint point, const QColor &colour)
    {
        QSignalSpy never(&b, &QObject::destroyed);
        for (int waited = 0; waited < kLoadMs; waited += 50) {
            const QImage image = b.grab().toImage();
            if (!image.isNull() && image.rect().contains(point) && image.pixelColor(point) == colour)
                return true;
            never.wait(50);
        }
        return false;
    }

    TestServer server;
};

} // namespace kavro::test
