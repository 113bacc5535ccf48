/*
 * Cuts an order detail page into a recipient address, buyer message, seller memo and one
 * OrderChild per item, slicing the text from marker to marker. ParseOrderDetail produces an
 * OrderDetail, and ApplyDetail merges it into an Order. Items are overwritten by position and
 * extra parsed items are appended, while items the order already has beyond the parsed count are
 * kept. The tooltip and chat helpers then read the merged order.
 */
#include "order_detail_parser.h"

#include "order_texts.h"
#include "page_text.h"

namespace kavro::orders {

namespace {

// The full-width comma separates name, mobile, telephone, address and zip in the address row.
constexpr QStringView kComma = u"，";
constexpr QStringView kCrLf = u"\r\n";

QString field(QStringView text, QStringView a, QStringView b)
{
    return Between(text, a, b).toString();
}

QString itemStatus(QStringView piece)
{
    QString s = StripBlanks(Between(piece, u"<td class=\"status\">", u"</td>"));
    // Refund states are link text inside the status cell. The checks run one after another on the
    // updated s, so a later check sees the result of an earlier one.
    if (s.contains(u"refund-statusrefund-doing"))
        s = field(s, u">", u"</a>");
    if (s.contains(u"refund-reasonJ_ViewReason"))
        s = Between(s, {}, u"<a") + u' ' + Between(s, u"title=\"", u"\">");
    if (s.contains(u"refund-statusrefund-done"))
        s = field(s, u">", u"</a>");
    return CleanItemStatus(std::move(s));
}

OrderChild detailItem(QStringView piece)
{
    OrderChild item;
    // The name is the title attribute of the name span, ending at `" ` (a quote and a space).
    item.BabyName = field(Between(piece, u"class=\"name\">", u"</span>"), u"title=\"", u"\" ");

    QString sku = StripBlanks(Between(piece, u"<td class=\"sku\">", u"</td>"));
    // Each option is a span in the props div, and adjacent spans are joined by a space:
    // "<span>颜色:红</span><span>尺码:L</span>" gives "颜色:红 尺码:L".
    sku = ReplaceAll(Between(sku, u"props\">", u"</div>"), u"</span><span>", u" ");
    item.SKU = RemoveAll(sku, {u"<span>", u"</span>"});

    QString discount = RemoveAll(StripBlanks(Between(piece, u"<td class=\"discount\">", u"</td>")), {u"<ul>", u"</ul>"});
    discount = ReplaceAll(discount, u"</li><li>", u" ");
    item.Youhui = RemoveAll(discount, {u"<li>", u"</li>"});

    item.Jiage = field(piece, u"<td class=\"price\">", u"</td>");
    item.Number = field(piece, u"<td class=\"num\">", u"</td>");
    item.Zhuantai = itemStatus(piece);
    // The image address is cut between `src="` and ` "/>`, a space before the closing quote.
    item.JpgUrl = field(Between(piece, u"<div class=\"pic s50\">", u"</div>"), u"src=\"", u" \"/>");
    return item;
}

} // namespace

QString AddressTextFromRow(QStringView row)
{
    const QList<QStringView> parts = SplitAt(row, kComma);
    // A row with fewer than five comma-separated parts gives an empty address text.
    if (parts.size() < 5)
        return {};
    // The address is everything between the first three parts and the last "，", so a
    // "，" inside it, or a zip that also shows up inside it, keeps it whole.
    const qsizetype lastComma = row.lastIndexOf(kComma);
    // The address starts after the first three parts and their three separators. For
    // "张三，138，021，上海，某路，200000" that is 2+3+3+3 = 11, which gives the address "上海，某路" and the zip
    // "200000".
    const qsizetype start = parts[0].size() + parts[1].size() + parts[2].size() + 3 * kComma.size();
    const QStringView zip = row.mid(lastComma + kComma.size());
    const QStringView address = row.mid(start, lastComma - start);
    return u"姓名：" + parts[0] + kCrLf + u"手机：" + parts[1] + kCrLf + u"电话：" + parts[2] + kCrLf + u"地址："
        + address + kCrLf + u"邮编：" + zip;
}

QString CleanItemStatus(QString status)
{
    status.remove(QStringLiteral("取消原因："));
    return status;
}

OrderDetail ParseOrderDetail(QStringView page)
{
    OrderDetail d;
    const QString info = StripBlanks(Between(page, u"simple-list logistics-info", u"</table>"));

    const QString row =
        RemoveAll(Between(info, u"<tr>", u"</tr>"), {u"<td>", u"</td>", u"</th>", u"<th>", u"收货地址："});
    d.AddressText = AddressTextFromRow(row);

    if (Contains(info, u"买家留言：")) {
        d.hasBuyerMessage = true;
        // When the marker is missing, hasBuyerMessage stays false and BuyerMessage stays empty.
        d.BuyerMessage = field(Between(info, u"买家留言：", u"</tr>"), u"<td>", u"</td>");
    }

    // A memo of nothing but blanks and line breaks is no memo either.
    const QString memo = StripBlanks(Between(Between(page, u"<div class=\"bz\">", u"</div>"), u"<br />", {}));
    // This is the same kNoMemo text that ReadMemoReply treats as an empty memo.
    d.SellerMemo = memo.trimmed().isEmpty() ? texts::kNoMemo.toString() : memo;

    const QStringView body = Between(page, u"<tbody class=\"order\">", u" </tbody>");
    const QList<QStringView> pieces = SplitAt(body, u"<td class=\"item\">");
    // Index 0 is the markup before the first item cell, so items start at 1.
    for (qsizetype j = 1; j < pieces.size(); ++j)
        d.items.append(detailItem(pieces[j]));
    return d;
}

void ApplyDetail(Order &order, const OrderDetail &detail)
{
    order.detailLoaded = true;
    order.AddressText = detail.AddressText;
    order.hasBuyerMessage = detail.hasBuyerMessage;
    // With no parsed message, the order keeps its earlier BuyerMessage text while hasBuyerMessage
    // becomes false.
    if (detail.hasBuyerMessage)
        order.BuyerMessage = detail.BuyerMessage;
    order.SellerMemo = detail.SellerMemo;
    for (qsizetype j = 0; j < detail.items.size(); ++j) {
        // j rises by one each pass, so it equals the current size exactly when the order needs one
        // more row.
        if (j == order.items.size())
            order.items.append(OrderChild{});
        OrderChild &row = order.items[j];
        const OrderChild &from = detail.items[j];
        row.BabyName = from.BabyName;
        row.SKU = from.SKU;
        row.Youhui = from.Youhui;
        row.Jiage = from.Jiage;
        row.Number = from.Number;
        row.Zhuantai = from.Zhuantai;
        row.JpgUrl = from.JpgUrl;
    }
}

QString AddressTooltip(const Order &order)
{
    return texts::kAddressTipTitle + kCrLf + order.AddressText;
}

QString MessageTooltip(const Order &order)
{
    return texts::kMessageTipTitle + kCrLf + order.BuyerMessage;
}

QString MemoTooltip(const Order &order)
{
    return texts::kMemoTipTitle + kCrLf + order.SellerMemo;
}

QString AddressChatText(const Order &order)
{
    return texts::kAddressToChat + kCrLf + order.AddressText;
}

} // namespace kavro::orders
