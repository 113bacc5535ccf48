// The tour checks the order panel against the substitute shop's own data: which orders
// a buyer has, how each status must look, and the colour text is drawn in on screen.
#include "demo/order_expectations.h"

#include <QFont>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace kavro::demo {
namespace {

using namespace Qt::StringLiterals;

TEST(OrderExpectations, StatusLooks)
{
    struct Case {
        QString status;
        QColor colour;
        QString first, second;
    };
    // Each known status maps to an ink colour and up to two link texts. An empty QString means
    // that link is absent, so a closed order shows no links at all.
    const Case cases[] = {
        {u"等待买家付款"_s, QColor(0, 0, 0), u"修改价格"_s, u"关闭交易"_s},
        {u"买家已付款"_s, QColor(255, 85, 0), {}, u"修改收货地址"_s},
        {u"卖家已发货"_s, QColor(0, 0, 0), u"延长收货时间"_s, u"查看物流"_s},
        {u"交易成功"_s, QColor(6, 102, 1), {}, u"查看物流"_s},
        {u"交易关闭"_s, QColor(128, 128, 128), {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status.toStdString());
        const auto look = ExpectedStatusLook(c.status);
        ASSERT_TRUE(look.has_value());
        EXPECT_EQ(look->colour, c.colour);
        EXPECT_EQ(look->firstLink, c.first);
        EXPECT_EQ(look->secondLink, c.second);
    }
    // The lookup is exact. A trailing space or an empty status gives nullopt, never the nearest
    // status.
    EXPECT_FALSE(ExpectedStatusLook(u"买家已付款 "_s).has_value());
    EXPECT_FALSE(ExpectedStatusLook(QString()).has_value());
}

TEST(OrderExpectations, BuyerOrdersNewestFirstFromOneShop)
{
    // The shop data is built from a fixed moment rather than the current time.
    const simweb::ShopData data = simweb::DefaultShopData(QDateTime(QDate(2026, 5, 1), QTime(12, 0)));
    const QString buyer = data.buyers.at(0).nick;
    const QList<ExpectedOrder> orders = ExpectedBuyerOrders(data, simweb::kMarketShop, buyer);
    QStringList statuses;
    QStringList flags;
    for (const ExpectedOrder &o : orders) {
        statuses.append(o.status);
        flags.append(o.flag);
        EXPECT_TRUE(o.online);
        EXPECT_FALSE(o.itemTitles.isEmpty());
        EXPECT_TRUE(o.addressLine.contains(u"文三路"_s)) << o.addressLine.toStdString();
        // Each expected order is traced back through orderIndex to its source order. This proves
        // it comes from the requested shop and buyer.
        const simweb::SimOrder &source = data.orders.at(data.orderIndex(o.orderNum));
        EXPECT_EQ(source.shop, simweb::kMarketShop);
        EXPECT_EQ(source.buyer, buyer);
    }
    // One order of every colour; a closed order shows no memo flag.
    EXPECT_EQ(statuses, (QStringList{u"等待买家付款"_s, u"买家已付款"_s, u"交易成功"_s, u"交易关闭"_s}));
    // Flags line up with the statuses above. The closed order's flag is an empty QString, not "3"
    // or "0".
    EXPECT_EQ(flags, (QStringList{u"0"_s, u"1"_s, u"2"_s, QString()}));
    // The second order, the paid one, is the only one checked for two items.
    EXPECT_EQ(orders.at(1).itemTitles.size(), 2);
    // An unknown buyer yields an empty list rather than an error.
    EXPECT_TRUE(ExpectedBuyerOrders(data, simweb::kMarketShop, u"nobody"_s).isEmpty());
    // The mall's orders of the same buyer are the mall's.
    for (const ExpectedOrder &o : ExpectedBuyerOrders(data, simweb::kMallShop, buyer))
        EXPECT_EQ(data.orders.at(data.orderIndex(o.orderNum)).shop, simweb::kMallShop);
}

// Builds the expectation for one paid order. Its look is taken from ExpectedStatusLook, so it
// stays in step with the status table. The dereference relies on this status being known, which
// StatusLooks checks.
ExpectedOrder PaidOrder()
{
    ExpectedOrder e;
    e.orderNum = u"2471583300121031"_s;
    e.status = u"买家已付款"_s;
    e.look = *ExpectedStatusLook(e.status);
    e.total = u"21.00"_s;
    e.itemTitles = {u"晨光中性笔0.5mm 按动款"_s, u"彩色便利贴 四色组合"_s};
    e.flag = u"1"_s;
    e.online = true;
    e.addressLine = u"王小明 13812345678 浙江省 杭州市 西湖区 文三路 100号"_s;
    return e;
}

ShownOrder ShownAsExpected()
{
    ShownOrder s;
    s.numberLine = u"2471583300121031  今天 09:12"_s;
    s.status = u"买家已付款"_s;
    s.statusInk = QColor(250, 88, 4);
    s.secondLink = u"修改收货地址"_s;
    s.price = u"¥21.00"_s;
    s.itemTitles = {u"晨光中性笔0.5mm 按动款"_s, u"彩色便利贴 四色组合"_s};
    // The cases below treat 0 as offline and -1 as no online state.
    s.imState = 1;
    s.flag = u"1"_s;
    s.flagShown = true;
    s.addressText = u"收货人：王小明\r\n手机：13812345678\r\n地址：浙江省杭州市西湖区文三路100号"_s;
    return s;
}

TEST(OrderExpectations, ShownOrderProblems)
{
    // The unchanged reading must raise no problem before any single change is tried.
    EXPECT_EQ(ShownOrderProblem(ShownAsExpected(), PaidOrder()), QString());
    struct Case {
        const char *what;
        std::function<void(ShownOrder &)> change;
        const char16_t *said;
    };
    const Case cases[] = {
        {"another order", [](ShownOrder &s) { s.numberLine = u"2471583300120000"_s; }, u"belongs"},
        {"status text", [](ShownOrder &s) { s.status = u"卖家已发货"_s; }, u"status \"卖家已发货\""},
        {"black status", [](ShownOrder &s) { s.statusInk = Qt::black; }, u"#000000"},
        {"first link shown", [](ShownOrder &s) { s.firstLink = u"修改价格"_s; }, u"links"},
        {"second link hidden", [](ShownOrder &s) { s.secondLink.clear(); }, u"links"},
        {"price", [](ShownOrder &s) { s.price = u"¥27.00"_s; }, u"price"},
        {"an item missing", [](ShownOrder &s) { s.itemTitles.removeLast(); }, u"items"},
        {"no online state", [](ShownOrder &s) { s.imState = -1; }, u"no online state"},
        {"offline", [](ShownOrder &s) { s.imState = 0; }, u"offline"},
        {"other flag", [](ShownOrder &s) { s.flag = u"3"_s; }, u"memo flag \"3\""},
        {"flag hidden", [](ShownOrder &s) { s.flagShown = false; }, u"no memo flag"},
        {"no address yet", [](ShownOrder &s) { s.addressText.clear(); }, u"address"},
        {"another address", [](ShownOrder &s) { s.addressText.replace(u"文三路"_s, u"文二路"_s); }, u"文三路"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh reading so that only its own change is judged.
        ShownOrder shown = ShownAsExpected();
        c.change(shown);
        const QString problem = ShownOrderProblem(shown, PaidOrder());
        // For the black ink case, the expected fragment is the colour in QColor::name form,
        // "#000000".
        EXPECT_TRUE(problem.contains(QString::fromUtf16(c.said))) << problem.toStdString();
    }
}

// Draws the status text centred in a 120×24 RGB32 image using the given ink, background and
// weight. InkColour is therefore tested on real antialiased glyphs, not on flat colour. If the
// named font is missing, Qt substitutes another.
QImage TextPicture(const QColor &ink, const QColor &background, bool bold)
{
    QImage image(120, 24, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    QFont font(u"WenQuanYi Micro Hei"_s, 10);
    font.setBold(bold);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(image.rect(), Qt::AlignCenter, u"买家已付款"_s);
    return image;
}

TEST(OrderExpectations, InkColourOfDrawnText)
{
    // This light grey band is one of the two backgrounds the text is drawn on; the other is white.
    const QColor band(229, 232, 237);
    const QColor colours[] = {QColor(0, 0, 0), QColor(255, 85, 0), QColor(6, 102, 1), QColor(128, 128, 128),
                              QColor(51, 102, 204)};
    for (const QColor &background : {band, QColor(Qt::white)}) {
        for (const QColor &ink : colours) {
            for (const bool bold : {true, false}) {
                SCOPED_TRACE(QString(ink.name() + u" on "_s + background.name()).toStdString());
                // Every ink is tried bold and regular on both backgrounds, giving 20 pictures.
                const QColor found = InkColour(TextPicture(ink, background, bold));
                EXPECT_TRUE(SameColour(found, ink)) << found.name().toStdString();
                // Grey text is not taken for black, nor black for grey.
                for (const QColor &other : colours) {
                    if (other != ink) {
                        EXPECT_FALSE(SameColour(found, other)) << other.name().toStdString();
                    }
                }
            }
        }
    }
    // A null image gives an invalid colour. An invalid colour matches nothing, not even black.
    EXPECT_FALSE(InkColour(QImage()).isValid());
    EXPECT_FALSE(SameColour(QColor(), Qt::black));
}

TEST(OrderExpectations, AddressCheckTextAndLineBreaks)
{
    // The lead-in line ends in CRLF and the address follows it unchanged.
    EXPECT_EQ(AddressCheckText(u"a\r\nb"_s), u"核对一下您的收货地址:\r\na\r\nb"_s);
    // Before the detail page is loaded there is only the lead-in.
    EXPECT_EQ(AddressCheckText(QString()), u"核对一下您的收货地址:\r\n"_s);
    // A lone LF, a lone CR and a CRLF each become exactly one CRLF.
    EXPECT_EQ(WithCrLf(u"a\nb\r\nc\rd"_s), u"a\r\nb\r\nc\r\nd"_s);
    // An existing CRLF is not doubled.
    EXPECT_EQ(WithCrLf(u"a\r\n"_s), u"a\r\n"_s);
}

} // namespace
} // namespace kavro::demo
