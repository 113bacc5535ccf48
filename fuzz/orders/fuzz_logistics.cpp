// The logistics panel's two replies, as parts: the marketplace's logistics page (courier
// and tracking number) and the tracking service's reply (the route). Each is decoded as
// the HTTP helpers do; the panel's header, the tracking query built from the page's
// number, and the text sent to the chat are made from them.
#include "orders/fuzz_inputs.h"
#include "orders/logistics_reader.h"

using namespace kavro;
using namespace kavro::orders;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::UseSubstituteHosts();
    const QList<QString> parts = fuzz::DecodedParts(data, size, 2);
    const QString orderNum = QStringLiteral("2026121300001");

    const LogisticsPage page = ReadLogisticsPage(fuzz::PartAt(parts, 0));
    QString header = page.noShipping ? NoShippingHeader(orderNum)
                                     : LogisticsHeader(orderNum, page.KuaidiName, page.Danhao);
    const QString code = CourierCode(page.KuaidiName);
    if (!code.isEmpty())
        TrackingQueryUrl(code, page.Danhao);

    const QStringList lines = RouteLines(fuzz::PartAt(parts, 1));
    LogisticsChatText(header, lines);
    return 0;
}
