#pragma once
// An order panel in a container, its pages answered by a FakeWeb, message boxes recorded.
#include "fake_web.h"
#include "sample_pages.h"

#include "controls/message_box.h"
#include "controls/translucent_overlay.h"
#include "orders/panel/form1.h"
#include "orders/panel/sign_in_panel.h"
#include "orders/panel/order_list_area.h"
#include "orders/panel/order_view.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace kavro::orders::test {

class PanelTest : public testing::Test {
protected:
    void SetUp() override
    {
        controls::MessageBox::setTestMode(true);
        container.resize(537, 700);
        panel = new Form1(&container, web.fetch());
        panel->setGeometry(0, 0, 537, 700);
        container.show();
    }
    void TearDown() override
    {
        delete panel.data();
        controls::MessageBox::setTestMode(false);
    }

    // Lists address and waits until it is fully loaded.
    void list(const QString &address) { QCoro::waitFor(panel->GetOrderList(address)); }
    OrderListArea *area() const { return panel->list(); }
    OrderView *view(int index) const { return area()->viewOf(index); }

    FakeWeb web;
    QWidget container;
    QPointer<Form1> panel;
};

// n orders 1001.. with one item each, buyers b1..bn.
inline QList<SampleOrder> manyOrders(int n, int items = 1)
{
    QList<SampleOrder> orders;
    for (int i = 1; i <= n; ++i)
        orders.append({QString::number(1000 + i), u"b"_s + QString::number(i), u"买家已付款"_s, items});
    return orders;
}

} // namespace kavro::orders::test
