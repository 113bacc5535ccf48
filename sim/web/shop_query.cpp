/*
 * Filters one shop's orders by a sold-items query and returns them newest first. QueryFromParams
 * copies request parameters into a SoldItemsQuery. FindOrders then drops orders of other shops,
 * buyers or order numbers, and keeps an order only when the status, comment, complaint and title
 * matchers all accept it. An empty code or "ALL" accepts every order, and an unknown comment or
 * complaint code accepts none.
 */
#include "shop_query.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kavro::simweb {

namespace {

bool statusMatches(const SimOrder &o, const QString &code)
{
    if (code.isEmpty() || code == u"ALL")
        return true;
    // NOT_SEND takes in unpaid, paid and front-paid orders, so orders not yet paid are listed
    // under it too.
    if (code == u"NOT_SEND")
        return o.status == OrderStatus::NotPaid || o.status == OrderStatus::Paid || o.status == OrderStatus::FrontPaid;
    if (code == u"REFUNDING")
        return o.refunding();
    // Any other status code is compared with the order's own status code, so an unknown code
    // simply matches nothing.
    return StatusCode(o.status) == code;
}

bool commentMatches(const SimOrder &o, const QString &code)
{
    if (code.isEmpty() || code == u"ALL")
        return true;
    // Only finished orders await the seller's comment, whether or not the buyer has already
    // commented.
    if (code == u"I_HAS_NOT_COMMENT")
        return o.status == OrderStatus::Success
            && (o.comment == CommentState::None || o.comment == CommentState::Theirs);
    if (code == u"I_HAS_COMMENT")
        return o.comment == CommentState::Mine || o.comment == CommentState::Both;
    if (code == u"OTHER_HAS_COMMENT")
        return o.comment == CommentState::Theirs || o.comment == CommentState::Both;
    if (code == u"ALL_COMMENT")
        return o.comment == CommentState::Both;
    return false;
}

bool complaintMatches(const SimOrder &o, const QString &code)
{
    if (code.isEmpty() || code == u"ALL")
        return true;
    if (code == u"BUYER_SUIT")
        return o.complaint == Complaint::BuyerSuit;
    if (code == u"SELLER_SUIT")
        return o.complaint == Complaint::SellerSuit;
    // Same test as the status filter's REFUNDING, so either parameter can select orders under
    // refund.
    if (code == u"REFUNDING")
        return o.refunding();
    return false;
}

bool titleMatches(const SimOrder &o, const QString &title)
{
    if (title.isEmpty())
        return true;
    // Case-sensitive substring test against every item of the order; one matching item is enough.
    return std::any_of(o.items.begin(), o.items.end(), [&](const SimItem &i) { return i.title.contains(title); });
}

} // namespace

SoldItemsQuery QueryFromParams(const QHash<QString, QString> &params)
{
    SoldItemsQuery q;
    // The "_fmt.q._0.b" form wins; "buyerNick" is read only when it is missing or empty.
    q.buyer = params.value(u"_fmt.q._0.b"_s);
    if (q.buyer.isEmpty())
        q.buyer = params.value(u"buyerNick"_s);
    q.title = params.value(u"auctionTitle"_s);
    q.orderId = params.value(u"bizOrderId"_s);
    q.status = params.value(u"auctionStatus"_s);
    q.comment = params.value(u"commentStatus"_s);
    q.complaint = params.value(u"tradeDissension"_s);
    return q;
}

QList<const SimOrder *> FindOrders(const ShopData &data, int shop, const SoldItemsQuery &q)
{
    QList<const SimOrder *> found;
    for (const SimOrder &o : data.orders) {
        if (o.shop != shop)
            continue;
        // Buyer and order number must match exactly, not as parts of a longer text.
        if (!q.buyer.isEmpty() && o.buyer != q.buyer)
            continue;
        if (!q.orderId.isEmpty() && o.orderNum != q.orderId)
            continue;
        if (statusMatches(o, q.status) && commentMatches(o, q.comment) && complaintMatches(o, q.complaint)
            && titleMatches(o, q.title))
            found.append(&o);
    }
    // The stable sort keeps the data set's order among orders with equal deal times. The pointers
    // refer into data.orders and stay valid only while that list is unchanged.
    std::stable_sort(found.begin(), found.end(),
                     [](const SimOrder *a, const SimOrder *b) { return a->dealTime > b->dealTime; });
    return found;
}

} // namespace kavro::simweb
