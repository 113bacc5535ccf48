// Outside markup must not reach the seller's files. A local page that could frame
// another local file would show it: the framed file here is solid red, so any red pixel
// in the view means it was read.
#include "browser_fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace kavro;
using browser::Browser;
using test::kLoadMs;

namespace {

class LocalFilesTest : public test::BrowserFixture
{
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        write(QStringLiteral("secret.html"), "<html><body style=\"margin:0;background:#ff0000\">secret</body></html>");
        write(QStringLiteral("page.html"), framing(QUrl::fromLocalFile(dir.filePath(QStringLiteral("secret.html")))));
    }

    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    static QByteArray framing(const QUrl &target)
    {
        return "<html><body style=\"margin:0;background:#ffffff\"><iframe src=\"" + target.toEncoded() +
               "\" style=\"border:0;width:200px;height:150px\"></iframe></body></html>";
    }

    // Waits until the view has painted its page, then counts red pixels.
    static int redPixels(Browser &b)
    {
        EXPECT_TRUE(waitForColour(b, QPoint(250, 180), Qt::white)) << "the view never showed its page";
        // The frame may come a moment after its page.
        QSignalSpy settle(&b, &QObject::destroyed);
        settle.wait(200);
        const QImage image = b.grab().toImage();
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                red += image.pixelColor(x, y) == QColor(Qt::red);
        return red;
    }

    static void show(Browser &b)
    {
        b.resize(300, 200);
        b.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    }

    QTemporaryDir dir;
};

// The check itself: a trusted browser on a local page does show the framed file.
TEST_F(LocalFilesTest, ATrustedLocalPageShowsTheFramedFile)
{
    Browser b;
    show(b);
    ASSERT_TRUE(load(b, QUrl::fromLocalFile(dir.filePath(QStringLiteral("page.html"))).toString()));
    EXPECT_GT(redPixels(b), 1000);
}

TEST_F(LocalFilesTest, AThirdPartyLocalPageCannotFrameAnotherFile)
{
    Browser b(nullptr, Browser::Content::ThirdParty);
    show(b);
    ASSERT_TRUE(load(b, QUrl::fromLocalFile(dir.filePath(QStringLiteral("page.html"))).toString()));
    EXPECT_EQ(redPixels(b), 0);
}

TEST_F(LocalFilesTest, ShownMarkupCannotFrameAFile)
{
    Browser b(nullptr, Browser::Content::ThirdParty);
    show(b);
    QSignalSpy complete(&b, &Browser::documentComplete);
    b.showMarkup(framing(QUrl::fromLocalFile(dir.filePath(QStringLiteral("secret.html")))));
    ASSERT_TRUE(complete.wait(kLoadMs));
    EXPECT_EQ(redPixels(b), 0);
}

TEST_F(LocalFilesTest, ARemotePageCannotFrameAFile)
{
    page("/desc", framing(QUrl::fromLocalFile(dir.filePath(QStringLiteral("secret.html")))));
    Browser b(nullptr, Browser::Content::ThirdParty);
    show(b);
    ASSERT_TRUE(load(b, server.url(QStringLiteral("/desc"))));
    EXPECT_EQ(redPixels(b), 0);
}

} // namespace
