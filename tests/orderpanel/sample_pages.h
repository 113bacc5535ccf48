/*
 * Builds small HTML and JSONP strings shaped like the pages the order parsers read. sampleItem
 * makes one item row, and sampleBlock wraps a SampleOrder's rows into an order block with its
 * number, time, buyer link, status and price. soldItemsPage joins the blocks between the list's
 * begin and end comment markers, behind a form with the hidden token. statusReply and detailPage
 * give the online-status reply and a detail page.
 */
#pragma once
// Small sold-items, status and detail pages with the markers the parsers look for.
#include <QString>
#include <QStringList>

namespace kavro::orders::test {

using namespace Qt::StringLiterals;

// One order as the sample pages render it. status defaults to the paid state, and items sets how
// many item rows the block gets.
struct SampleOrder {
    QString num;
    QString nick;
    QString status = u"买家已付款"_s;
    int items = 1;
};

// Row j carries j in its image name, item title and snapshot tradeID, so the rows of one block
// differ. Price and quantity stay fixed at 9.90 and 1.
inline QString sampleItem(int j)
{
    return u"<tr class=\"order-item\"><td><a><img alt=\"查看宝贝详情\" src=\"http://img.shop.com/p"_s +
           QString::number(j) + u".jpg\"/></a><a href=\"#\" target=\"_blank\">宝贝"_s + QString::number(j) +
           u"</a><a href=\"trade_snap.htm?tradeID=s"_s + QString::number(j) +
           u"\">快照</a></td>"
           u"<td class=\"price\" title=\"x\">9.90</td><td class=\"num\" title=\"1\">1</td></tr>"_s;
}

inline QString sampleBlock(const SampleOrder &o)
{
    QString items;
    // Items are numbered from 1, so items = 2 yields rows 1 and 2, and items = 0 yields a block
    // with no item rows.
    for (int j = 1; j <= o.items; ++j)
        items += sampleItem(j);
    return u"<div id=\"order"_s + o.num + u"\"><span class=\"order-num\"><label>订单编号："_s + o.num +
           u"</label></span><span>成交时间：2024-05-06 10:00:00</span><a data-nick=\""_s + o.nick +
           u"\" href=\"#\">"_s + o.nick + u"</a><img src=\"op_memo_1.png\"/>"_s + items +
           u"<strong class=\"J_TradeStatus status\">"_s + o.status +
           u"</strong><strong class=\"J_OrderPrice\">9.90</strong></div>"_s;
}

inline QString soldItemsPage(const QList<SampleOrder> &orders, const QString &token = u"tok"_s)
{
    QString list;
    for (const SampleOrder &o : orders)
        list += sampleBlock(o);
    // The token lands in the hidden _tb_token_ input. Blocks go after the header div and before
    // the end marker, so an empty list still carries both markers.
    return u"<form><input name='_tb_token_' type='hidden' value='"_s + token +
           u"'></form><!--begin 订单块list begin --><div class=\"head\">订单 表头</div>"_s + list +
           u" <!--end 订单块list end -->"_s;
}

// "jsonp([1,0,...])" for the given states.
inline QString statusReply(const QList<int> &values)
{
    // For example, {1,0,1} gives a data array of [1,0,1] inside the jsonp call.
    QStringList parts;
    for (int v : values)
        parts.append(QString::number(v));
    return u"jsonp1347208868315({\"data\":["_s + parts.join(u',') + u"]})"_s;
}

// A detail page whose delivery row names the buyer as name.
inline QString detailPage(const QString &name)
{
    return u"<table class=\"simple-list logistics-info\"><tr><th>收货地址：</th><td>"_s + name +
           u"，13800000000，010-1，北京市海淀区，100080</td></tr></table>"
           u"<div class=\"bz\">备忘<br />发顺丰</div>"_s;
}

} // namespace kavro::orders::test
