#pragma once
// The baseline: the same order records read from the same pages through a real HTML
// parser (Gumbo) and its document tree, instead of marker search on the page text.
#include "orders/order_list_parser.h"
#include "orders/order_records.h"

#include <QByteArray>

namespace kavro::bench {

// Pages in UTF-8, the parser's own input.
orders::SoldItemsPage DomSoldItemsPage(const QByteArray &utf8);
orders::OrderDetail DomOrderDetail(const QByteArray &utf8);

} // namespace kavro::bench
