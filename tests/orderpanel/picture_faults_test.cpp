// Item pictures from a server that fails: only a whole picture within its cap is shown;
// anything else (refused, cut off, an error status, garbage, a body over the cap, said or
// not) leaves the picture empty rather than half drawn.
#include "orders/panel/picture_loader.h"
#include "web/reply_caps.h"

#include "support/http/raw_reply_server.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace kavro::orders;
using namespace Qt::StringLiterals;

namespace {

// Encodes a 40x40 solid image as PNG in memory, so the "whole picture" case serves bytes that
// really decode.
QByteArray png()
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds a 200 reply around the body; announced defaults to the body's real size, while a larger
// value claims more bytes than follow, which makes both the cut-off body and the over-the-cap
// cases.
QByteArray ok(const QByteArray &body, qint64 announced = -1)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: "
        + QByteArray::number(announced < 0 ? body.size() : announced) + "\r\n\r\n" + body;
}

} // namespace

// Each case sets the server's raw reply, then loads the same address with a new loader; a picture
// counts as shown only when the callback gets a non-null pixmap.
TEST(PictureFaults, OnlyAWholePictureWithinItsCapIsShown)
{
    const QByteArray picture = png();
    const qint64 cap = kavro::web::caps::kOrderPicture;
    const struct {
        const char *name;
        // Tells the shared raw server what to send for the next connection.
        std::function<void(kavro::test::RawReplyServer &)> serve;
        bool shown;
    } cases[] = {
        {"a whole picture", [&](auto &s) { s.setBytes(ok(picture)); }, true},
        {"closed before a reply", [](auto &s) { s.setBytes({}); }, false},
        {"cut in the body", [&](auto &s) { s.setBytes(ok(picture, picture.size() + 500)); }, false},
        {"an error status", [&](auto &s) { s.setBytes("HTTP/1.1 500 Oops\r\nContent-Length: "
                                                       + QByteArray::number(picture.size()) + "\r\n\r\n" + picture); },
         false},
        {"garbage", [](auto &s) { s.setBytes(ok(QByteArray(3000, '\x8f'))); }, false},
        {"announced over the cap", [&](auto &s) { s.setBytes(ok(picture, cap + 1)); }, false},
        {"over the cap without a length",
         [&](auto &s) { s.setStream("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + picture, cap + 1); }, false},
    };
    kavro::test::RawReplyServer server;
    ASSERT_TRUE(server.start());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.serve(server);
        // A fresh loader and receiver per case, so nothing from an earlier case carries over.
        PictureLoader loader;
        QObject receiver;
        std::optional<QPixmap> got;
        loader.load(server.url(u"/p.png"_s), &receiver, [&](const QString &, const QPixmap &p) { got = p; });
        // Every case, failures included, must end in the callback within 5 seconds, or the case
        // fails here.
        ASSERT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, 5000));
        EXPECT_EQ(!got->isNull(), c.shown);
    }
}
