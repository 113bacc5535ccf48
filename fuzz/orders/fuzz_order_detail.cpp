// An order's detail page as the order list reads it after the list page: the decoded body
// parsed, written into a listed order, and the order view's texts made from it; the
// delivery row's reader on any text; and the memo editor's replies from the same host
// (the memo read and the answer to a save), given as a second part.
#include "browser/address_url.h"
#include "orders/fuzz_inputs.h"
#include "orders/memo_rules.h"
#include "orders/order_detail_parser.h"
#include "orders/panel_rules.h"

#include <cstdlib>

using namespace kavro;
using namespace kavro::orders;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::UseSubstituteHosts();
    const QList<QString> parts = fuzz::DecodedParts(data, size, 2);
    const QString page = fuzz::PartAt(parts, 0);

    const OrderDetail detail = ParseOrderDetail(page);
    // A listed order with one item, as the list page left it.
    Order order;
    order.OrderNum = QStringLiteral("2026121300001");
    order.items.append(OrderChild{QStringLiteral("x"), QStringLiteral("1.00"), QStringLiteral("1"), {},
                                  QStringLiteral("snap"), {}, {}, {}});
    ApplyDetail(order, detail);
    // Rows beyond the page's keep their list values; the page's rows are all there.
    if (order.items.size() != qMax<qsizetype>(1, detail.items.size()) || order.items.first().BabyKuaizhao != u"snap")
        std::abort();
    AddressTooltip(order);
    MessageTooltip(order);
    MemoTooltip(order);
    AddressChatText(order);
    for (const OrderChild &item : order.items) {
        NumberLabel(item.Number);
        ShowSku(item.SKU);
        ShowDiscount(item.Youhui);
        ItemStatusInRed(item.Zhuantai);
        browser::addressUrl(item.JpgUrl);
    }
    AddressTextFromRow(page);

    const QString reply = fuzz::PartAt(parts, 1);
    const MemoRead read = ReadMemoReply(reply);
    if (!read.ok && !read.text.isEmpty())
        std::abort();
    MemoSaveSucceeded(reply);
    return 0;
}
