#pragma once
// Reading an order's detail page: delivery address, buyer message, seller memo and the
// fuller item rows; and what the order view shows of them.
#include "order_records.h"

#include <QString>
#include <QStringView>

namespace kavro::orders {

OrderDetail ParseOrderDetail(QStringView page);

// "姓名：", "手机：", "电话：", "地址：", "邮编：" lines (CR LF between) from the delivery row
// (tags and "收货地址：" already removed): name, mobile, phone, the address (which may hold
// "，" itself) and the zip after the last "，". Empty with fewer than five parts.
QString AddressTextFromRow(QStringView row);

// The item status as shown: every "取消原因：" taken out.
QString CleanItemStatus(QString status);

// Writes a loaded detail page into its order: address, message (kept when the page has
// none, but the icon hides), memo, and the items the page lists (the snapshot id stays;
// rows beyond the page's items keep their list values).
void ApplyDetail(Order &order, const OrderDetail &detail);

// Tooltips and the chat text of an order view.
QString AddressTooltip(const Order &order);
QString MessageTooltip(const Order &order);
QString MemoTooltip(const Order &order);
// "核对一下您的收货地址:" + CR LF + the address text (also before the detail page loaded).
QString AddressChatText(const Order &order);

} // namespace kavro::orders
