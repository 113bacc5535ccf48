// The IM status service's reply for the buyers of a listed page: the decoded body read
// into values and written into the orders, value k into order k.
#include "orders/fuzz_inputs.h"
#include "orders/order_list_parser.h"

#include <cstdlib>

using namespace kavro;
using namespace kavro::orders;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString reply = web::DecodeBody(fuzz::InputBytes(data, size));
    const QList<bool> online = ParseOnlineStatus(reply);
    QList<Order> orders(20);
    ApplyOnlineStatus(orders, online);
    for (qsizetype k = 0; k < orders.size(); ++k) {
        // An order the reply names has its value, the others none.
        if (orders[k].Zaixian.has_value() != (k < online.size()))
            std::abort();
    }
    return 0;
}
