/*
 * Works out what the order panel should show for one buyer's orders in the substitute shop and
 * compares an order on screen against it. ExpectedBuyerOrders gathers the shop's orders for that
 * buyer, newest deal time first, and gives each its status colour and action links.
 * ShownOrderProblem checks the fields in a fixed order and describes the first difference; an
 * empty result means a match. InkColour finds a status text's colour in a picture, and SameColour
 * compares colours within a tolerance.
 */
#include "demo/order_expectations.h"

#include <algorithm>
#include <cstdlib>

namespace kavro::demo {

using namespace Qt::StringLiterals;

namespace {

// The action links' colour; the links keep it whatever the status.
const QColor kBlack(0, 0, 0);
const QColor kGrey(0x80, 0x80, 0x80);
// Allowed difference per channel: (255,85,0) against (230,100,20) differs by 25, 15 and 20, all
// within 40, so they count as the same colour.
constexpr int kColourTolerance = 40;

QString Quoted(const QString &text)
{
    return u'"' + text + u'"';
}

// Removes both ASCII and ideographic spaces, so padding or line breaks in the layout don't break
// the comparison.
QString WithoutBlanks(QString text)
{
    text.remove(u' ');
    text.remove(u'\u3000');
    return text;
}

} // namespace

// An empty link means none is expected in that position; an unknown status gives nullopt.
std::optional<StatusLook> ExpectedStatusLook(const QString &status)
{
    if (status == u"等待买家付款")
        return StatusLook{kBlack, u"修改价格"_s, u"关闭交易"_s};
    if (status == u"买家已付款")
        return StatusLook{QColor(255, 85, 0), {}, u"修改收货地址"_s};
    if (status == u"卖家已发货")
        return StatusLook{kBlack, u"延长收货时间"_s, u"查看物流"_s};
    if (status == u"交易成功")
        return StatusLook{QColor(6, 102, 1), {}, u"查看物流"_s};
    if (status == u"交易关闭")
        return StatusLook{kGrey, {}, {}};
    return std::nullopt;
}

QList<ExpectedOrder> ExpectedBuyerOrders(const simweb::ShopData &data, int shop, const QString &buyer)
{
    QList<const simweb::SimOrder *> found;
    for (const simweb::SimOrder &order : data.orders) {
        if (order.shop == shop && order.buyer == buyer)
            found.append(&order);
    }
    // Larger dealTime comes first, and the stable sort keeps the data's order among equal times.
    std::stable_sort(found.begin(), found.end(),
                     [](const simweb::SimOrder *a, const simweb::SimOrder *b) { return a->dealTime > b->dealTime; });
    QList<ExpectedOrder> expected;
    for (const simweb::SimOrder *order : std::as_const(found)) {
        ExpectedOrder e;
        e.orderNum = order->orderNum;
        e.status = simweb::StatusText(order->status);
        // A status the panel does not know keeps a fresh view's links, in black.
        e.look = ExpectedStatusLook(e.status).value_or(StatusLook{kBlack, u"修改价格"_s, u"关闭交易"_s});
        e.total = order->total;
        for (const simweb::SimItem &item : order->items)
            e.itemTitles.append(item.title);
        // A flag is expected only when the order's memo flag is marked as shown; otherwise an
        // empty string is expected.
        e.flag = order->memoFlagShown ? QString::number(order->flag) : QString();
        e.online = data.buyerOnline(buyer);
        // The parts are joined with single spaces so ShownOrderProblem can split them again; a
        // part that contains spaces is checked piece by piece.
        e.addressLine = order->address.name + u' ' + order->address.mobile + u' ' + order->address.address;
        expected.append(e);
    }
    return expected;
}

QString ShownOrderProblem(const ShownOrder &shown, const ExpectedOrder &expected)
{
    const QString which = u"the order "_s + expected.orderNum;
    // Containment, not equality, so the number line may hold other text around the number.
    if (!shown.numberLine.contains(expected.orderNum))
        return u"a view shows "_s + Quoted(shown.numberLine) + u" where "_s + which + u" belongs"_s;
    if (shown.status != expected.status)
        return which + u" shows the status "_s + Quoted(shown.status) + u", not "_s + Quoted(expected.status);
    if (!SameColour(shown.statusInk, expected.look.colour))
        return which + u" shows its status in "_s + shown.statusInk.name() + u", not in "_s
            + expected.look.colour.name();
    if (shown.firstLink != expected.look.firstLink || shown.secondLink != expected.look.secondLink)
        return which + u" shows the links "_s + Quoted(shown.firstLink) + u" and "_s + Quoted(shown.secondLink)
            + u", not "_s + Quoted(expected.look.firstLink) + u" and "_s + Quoted(expected.look.secondLink);
    if (!shown.price.contains(expected.total))
        return which + u" shows the price "_s + Quoted(shown.price) + u", not "_s + Quoted(expected.total);
    if (shown.itemTitles != expected.itemTitles)
        return which + u" shows the items "_s + Quoted(shown.itemTitles.join(u"\", \""_s)) + u", not "_s
            + Quoted(expected.itemTitles.join(u"\", \""_s));
    // imState below zero means no state was read; otherwise 1 must go with online and 0 with
    // offline.
    if (shown.imState != (expected.online ? 1 : 0))
        return which + (shown.imState < 0 ? u" shows no online state"_s
                                          : u" shows the buyer "_s + (shown.imState ? u"online"_s : u"offline"_s)
                                                + u", the shop says otherwise"_s);
    if (shown.flag != expected.flag)
        return which + u" has the memo flag "_s + Quoted(shown.flag) + u", not "_s + Quoted(expected.flag);
    // A matching flag text still fails if the flag itself is not visible.
    if (!expected.flag.isEmpty() && !shown.flagShown)
        return which + u" shows no memo flag"_s;
    // The address comes from the order's detail page, in labelled lines of its own.
    const QString address = WithoutBlanks(shown.addressText);
    // Every part must appear somewhere once blanks are removed on both sides; the order of the
    // parts is not checked.
    for (const QString &part : expected.addressLine.split(u' ', Qt::SkipEmptyParts)) {
        if (!address.contains(WithoutBlanks(part)))
            return which + u" has the address "_s + Quoted(shown.addressText) + u", without "_s + Quoted(part);
    }
    return {};
}

QColor InkColour(const QImage &picture)
{
    // A null picture gives an invalid colour, which SameColour never accepts.
    if (picture.isNull())
        return {};
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    // The top-left pixel is taken as the background. The ink is the pixel farthest from it by
    // summed channel difference, with ties going to the first in scan order. On white, (255,85,0)
    // scores 425 and beats grey (128,128,128) at 381.
    const QRgb background = image.pixel(0, 0);
    const auto distance = [background](QRgb p) {
        return std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background))
            + std::abs(qBlue(p) - qBlue(background));
    };
    QRgb ink = background;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (distance(line[x]) > distance(ink))
                ink = line[x];
        }
    }
    return QColor(ink);
}

bool SameColour(const QColor &a, const QColor &b)
{
    // An invalid colour on either side never matches.
    return a.isValid() && b.isValid() && std::abs(a.red() - b.red()) <= kColourTolerance
        && std::abs(a.green() - b.green()) <= kColourTolerance && std::abs(a.blue() - b.blue()) <= kColourTolerance;
}

QString AddressCheckText(const QString &addressText)
{
    return u"核对一下您的收货地址:\r\n"_s + addressText;
}

// CRLF is reduced to LF before lone CRs are changed, so "\r\n" never becomes two breaks. For
// example, "a\r\nb\rc\n" becomes "a\r\nb\r\nc\r\n".
QString WithCrLf(QString text)
{
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    text.replace(u"\n"_s, u"\r\n"_s);
    return text;
}

} // namespace kavro::demo
