// The sold-items page as the order list reads it: the decoded body parsed into orders, and
// what the list then makes of every order's fields (the number-and-time line, the status
// style and its links, the addresses built from the page's numbers and nicks, the picture
// addresses), the status query for the page's buyers and the mall probe's detail address.
#include "browser/address_url.h"
#include "orders/deal_time.h"
#include "orders/order_list_parser.h"
#include "orders/order_urls.h"
#include "orders/panel_rules.h"
#include "orders/sign_in.h"
#include "orders/fuzz_inputs.h"
#include "web/encoders.h"

#include <QDateTime>

using namespace kavro;
using namespace kavro::orders;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::UseSubstituteHosts();
    const QString page = web::DecodeBody(fuzz::InputBytes(data, size));
    const struct SoldItemsPage parsed = ParseSoldItemsPage(page); // a builder has the same name

    SellerState state;
    state.ShopType = kShopMall.toString();
    state.TbToken = parsed.TbToken;
    static const QDateTime now(QDate(2026, 12, 13), QTime(9, 0, 0));
    for (const Order &o : parsed.orders) {
        NumberAndTimeLine(o.OrderNum, o.Chengjiaoshijian, now);
        if (const auto style = StatusStyleFor(o.Dingdanzhuangtai)) {
            ActionLinkEffect(style->firstLink, o.OrderNum);
            ActionLinkEffect(style->secondLink, o.OrderNum);
        }
        OrderDetailUrl(state, o.OrderNum);
        SoldItemsOneOrder(o.OrderNum);
        ImChatUrl(o.MaijiaID);
        bool ok = false;
        o.QiziPng.toInt(&ok);
        CardMobileSlots(o.Xinyongka, o.phone);
        for (const OrderChild &item : o.items) {
            NumberLabel(item.Number);
            TradeSnapshotUrl(web::FormEncodeGbk(item.BabyKuaizhao));
            browser::addressUrl(item.JpgUrl);
        }
    }
    OnlineStatusUrl(OnlineStatusNicks(parsed.orders));
    MallProbeAddress(page);
    return 0;
}
