// How a suggestion row looks: rendered to an image and read back where it matters.
#include "aid/win8button.h"

#include "controls/tooltip_multiline.h"
#include "print.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QImage>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace kavro::aid;
using namespace Qt::StringLiterals;

namespace {

enum Ink : unsigned {
    NoInk = 0,
    Red = 1,   // the highlight
    Dark = 2,  // black text
    Grey = 4,  // the description or question
    Green = 8, // a robot answer
    AnyInk = 16,
};

// Which inks a pixel on white shows. Text is antialiased, so only well-covered pixels
// tell the colour: black is the only ink that gets dark in all three channels.
unsigned inkOf(QRgb p)
{
    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
    unsigned ink = NoInk;
    if (r < 235 || g < 235 || b < 235)
        ink |= AnyInk;
    if (r > 200 && g < 90 && b < 90)
        ink |= Red;
    if (r < 90 && g < 90 && b < 90)
        ink |= Dark;
    if (qAbs(r - g) < 6 && qAbs(g - b) < 6 && r >= 140 && r < 200)
        ink |= Grey;
    if (g > 90 && r < 80 && b < 80)
        ink |= Green;
    return ink;
}

// The inks found in the columns [x0, x1).
unsigned inksIn(const QImage &image, int x0, int x1)
{
    unsigned found = NoInk;
    for (int x = x0; x < x1; ++x) {
        for (int y = 0; y < image.height(); ++y)
            found |= inkOf(image.pixel(x, y));
    }
    return found;
}

QImage render(win8button &row)
{
    QImage image(row.size(), QImage::Format_ARGB32);
    image.fill(Qt::magenta); // any pixel the row leaves unpainted shows
    row.render(&image);
    return image;
}

struct Span {
    int x0, x1;
    unsigned must;
    unsigned mustNot;
};

struct DrawCase {
    const char *name;
    bool robot;
    QString tag;
    QString caption;
    QString keyword;
    int captionLeft;
    std::vector<Span> spans;
};

void PrintTo(const DrawCase &c, std::ostream *os)
{
    *os << c.name;
}

class RowDrawing : public testing::TestWithParam<DrawCase> {};

// Chinese characters are 12 pixels wide in the row's font; a span keeps a pixel or two off
// the edges of the characters it looks at.
TEST_P(RowDrawing, InksWhereTheRowPutsThem)
{
    const DrawCase &c = GetParam();
    win8button row;
    row.setFont(QFont(u"WenQuanYi Micro Hei"_s));
    QFont f = row.font();
    f.setPixelSize(12);
    row.setFont(f);
    row.resize(300, win8button::kHeight);
    row.setShowMode(c.robot);
    row.setTagCaption(c.tag);
    row.setCaption(c.caption);
    row.setKeyword(c.keyword);
    EXPECT_EQ(row.captionLeft(), c.captionLeft);

    const QImage image = render(row);
    for (const Span &s : c.spans) {
        const unsigned found = inksIn(image, s.x0, s.x1);
        EXPECT_EQ(found & s.must, s.must) << "columns " << s.x0 << "-" << s.x1 << " lack ink " << s.must;
        EXPECT_EQ(found & s.mustNot, 0u) << "columns " << s.x0 << "-" << s.x1 << " show ink " << (found & s.mustNot);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Win8button, RowDrawing,
    testing::Values(
        // The description in grey brackets; the text after 6 x (2 + bytes of "[包邮]") = 48,
        // its typed characters in red, the rest in black.
        DrawCase{"phrase with description", false, u"包邮"_s, u"发货快"_s, u"发货"_s, 48,
                 {{0, 47, Grey, Red | Dark | Green}, {49, 71, Red, Dark | Green}, {73, 84, Dark, Red}}},
        // Typed characters of the description are red too.
        DrawCase{"phrase with typed description", false, u"发货"_s, u"今天发"_s, u"发货"_s, 48,
                 {{0, 47, Red | Grey, Dark}, {49, 71, Dark, Red}, {73, 84, Red, Dark}}},
        // Without a description the text starts at 5 and its typed characters stay black.
        DrawCase{"phrase without description", false, QString(), u"发货快"_s, u"发货"_s, 5,
                 {{0, 5, NoInk, AnyInk}, {6, 40, Dark, Red | Green}}},
        // Only characters of two bytes are set off: "a" and "1" are typed but stay black.
        DrawCase{"one-byte characters are never highlighted", false, u"包"_s, u"a1发"_s, u"a1发"_s,
                 6 * (2 + 4), {{36, 50, Dark, Red}, {51, 70, Red, NoInk}}},
        // A wide label is cut before the text rather than running into it.
        DrawCase{"wide description", false, u"WWWWWWWWWW"_s, u"今天"_s, QString(), 84,
                 {{5, 80, Grey, Red | Dark}, {83, 84, NoInk, AnyInk}, {85, 107, Dark, Red}}},
        // The question in grey with its words in red, the answer after 6 x (2 + 12) = 84 in
        // green with the words in red.
        DrawCase{"robot row", true, u"什么时候发货"_s, u"今天发"_s, u"发货"_s, 84,
                 {{6, 52, Grey, Red | Dark | Green}, {54, 76, Red, Dark | Green}, {77, 83, NoInk, AnyInk},
                  {85, 107, Green, Red | Dark}, {109, 120, Red, Green | Dark}}},
        // Without a question the answer starts at 5 and its words are drawn in black.
        DrawCase{"robot row without question", true, QString(), u"今天发"_s, u"发"_s, 5,
                 {{6, 28, Green, Red | Dark}, {30, 41, Dark, Red | Green}}}),
    [](const testing::TestParamInfo<DrawCase> &info) {
        std::string name = info.param.name;
        for (char &ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        }
        return name;
    });

TEST(Win8button, BackgroundsAtRestSelectedAndHovered)
{
    win8button row;
    row.resize(200, win8button::kHeight);
    row.setCaption(u"今天发货"_s);
    EXPECT_EQ(QColor(render(row).pixel(1, 1)), QColor(255, 255, 255));
    row.setSelected(true);
    EXPECT_EQ(QColor(render(row).pixel(1, 1)), QColor(0xFA, 0xDF, 0x90));

    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QApplication::sendEvent(&row, &enter);
    EXPECT_TRUE(row.isHovered());
    EXPECT_EQ(QColor(render(row).pixel(1, 1)), QColor(0xFF, 0xED, 0xC4));
}

TEST(Win8button, CaptionDropsLineBreaks)
{
    win8button row;
    row.setCaption(u"第一行\r\n第二行"_s);
    EXPECT_EQ(row.Caption(), u"第一行第二行"_s);
}

TEST(Win8button, HoverEndsSoonAfterThePointerLeaves)
{
    QWidget window;
    window.resize(300, 60);
    auto *row = new win8button(&window);
    row->setGeometry(0, 0, 300, win8button::kHeight);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QCursor::setPos(row->mapToGlobal(QPoint(50, 8)));
    QEnterEvent enter(QPointF(50, 8), QPointF(50, 8), row->mapToGlobal(QPointF(50, 8)));
    QApplication::sendEvent(row, &enter);
    ASSERT_TRUE(row->isHovered());
    QTest::qWait(win8button::kHoverCheckMs + 20); // one check has run
    EXPECT_TRUE(row->isHovered()); // the pointer is still there

    QCursor::setPos(row->mapToGlobal(QPoint(50, 40)));
    QTRY_VERIFY_WITH_TIMEOUT(!row->isHovered(), 4 * win8button::kHoverCheckMs);
}

TEST(Win8button, ToolTipShowsAfterItsDelayWrappedToItsWidth)
{
    QWidget window;
    window.resize(300, 60);
    auto *row = new win8button(&window);
    row->setGeometry(0, 0, 300, win8button::kHeight);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QString longText;
    for (int i = 0; i < 120; ++i)
        longText += u"发"_s;
    row->setCaption(longText);
    kavro::controls::MultiLineToolTip *tip = row->toolTipControl();
    EXPECT_EQ(tip->maxWidth(), 500);
    EXPECT_EQ(tip->keepMs(), 10000);

    QEnterEvent enter(QPointF(50, 8), QPointF(50, 8), row->mapToGlobal(QPointF(50, 8)));
    QApplication::sendEvent(row, &enter);
    EXPECT_FALSE(tip->isTipVisible());
    QTRY_VERIFY_WITH_TIMEOUT(tip->isTipVisible(), 10 * win8button::kTipDelayMs);
    const QWidget *shown = tip->tipWindow();
    EXPECT_LE(shown->width(), 500 + 8);
    EXPECT_GE(shown->height(), 4 * shown->fontMetrics().height()); // title line and wrapped text
    if (const QString folder = qEnvironmentVariable("KAVRO_SCREENSHOT_DIR"); !folder.isEmpty())
        tip->tipWindow()->grab().save(folder + u"/aid_row_tooltip.png"_s);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(row, &leave);
    EXPECT_FALSE(tip->isTipVisible());
}

} // namespace
