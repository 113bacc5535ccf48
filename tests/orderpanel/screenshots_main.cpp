// Draws the order panel in a few states into PNG files: orderpanel_screenshots <folder>.
#include "fake_web.h"
#include "sample_pages.h"

#include "browser/browser_start.h"
#include "controls/cjk_font.h"
#include "controls/message_box.h"
#include "orders/panel/form1.h"
#include "orders/panel/more_menu.h"
#include "orders/panel/order_list_area.h"
#include "orders/panel/order_view.h"
#include "orders/panel/sign_in_panel.h"
#include "web/clock.h"
#include "web/settings.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QToolButton>

using namespace kavro;
using namespace kavro::orders;
using namespace kavro::orders::test;

namespace {

// Extends detailPage. A non-empty message adds a second row to the delivery table after the
// address row, then an item body follows with sku inside a props span and status in the status
// cell. sku may itself hold closing and opening span tags, which turns it into two props.
QString detail(const QString &name, const QString &message, const QString &sku, const QString &status)
{
    QString page = detailPage(name);
    if (!message.isEmpty())
        page.replace(u"</td></tr></table>"_s,
                     u"</td></tr><tr><th>买家留言：</th><td>"_s + message + u"</td></tr></table>"_s);
    page += u"<tbody class=\"order\"><td class=\"item\"><span class=\"name\"><a title=\"宝贝1 加厚款\" "
            u"href=\"#\">"
            u"</a></span><td class=\"sku\"><div class=\"props\"><span>"_s +
            sku +
            u"</span></div></td><td class=\"discount\"><ul><li>满100减10</li></ul></td>"
            u"<td class=\"price\">9.90</td><td class=\"num\">1</td><td class=\"status\">"_s +
            status + u"</td> </tbody>"_s;
    return page;
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication exists, so the widgets render without a display and grab() still
    // draws them.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    browser::prepareBrowserProcess();
    QApplication app(argc, argv);
    controls::ensureCjkFont();
    controls::MessageBox::setTestMode(true);
    // The output folder is the first argument, or the working directory when none is given.
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    QTemporaryDir dir;
    const QString ini = dir.filePath(u"Kavro.ini"_s);
    // The ini sits in the temporary folder and names the three hosts. KAVRO_INI is pointed at it
    // before reloadSettings, so the reload reads this file.
    QFile f(ini);
    if (f.open(QIODevice::WriteOnly))
        f.write("TradeHost=trade.shop.com\nMallTradeHost=trade.mall.com\nStatusHost=status.im.com\n");
    f.close();
    qputenv("KAVRO_INI", ini.toUtf8());
    web::reloadSettings();
    // A fixed now keeps the relative order times in the header shots identical from run to run.
    web::Clock::setNowForTest(QDateTime(QDate(2024, 5, 6), QTime(14, 21, 37)));

    FakeWeb web;
    QList<SampleOrder> orders{{u"1001"_s, u"王小明"_s, u"等待买家付款"_s, 1},
                              {u"1002"_s, u"lisi_2012"_s, u"买家已付款"_s, 2},
                              {u"1003"_s, u"张三"_s, u"卖家已发货"_s, 1},
                              {u"1004"_s, u"tb_李娜娜"_s, u"交易成功"_s, 1},
                              {u"1005"_s, u"赵六"_s, u"交易关闭"_s, 1}};
    web.answer(u"listA"_s, soldItemsPage(orders));
    // One status value per order block, in the same order as the five orders above.
    web.answer(u"muliuserstatus"_s, statusReply({1, 0, 1, 0, 0}));
    web.answer(u"bizOrderId=1001"_s,
               detail(u"王小明"_s, u"请发顺丰"_s, u"颜色:红色</span><span>尺码:L"_s, u""_s));
    web.answer(u"bizOrderId=1002"_s,
               detail(u"李四"_s, u""_s, u"颜色:蓝色"_s,
                      u"<a class=\"refund-status refund-doing\" href=\"#\">退款中</a>"_s));
    web.answer(u"bizOrderId="_s, detail(u"张三"_s, u""_s, u""_s, u"已发货"_s));

    // The panel fills a plain container of the same size, so container.grab() captures exactly the
    // panel.
    QWidget container;
    container.resize(537, 700);
    Form1 panel(&container, web.fetch());
    panel.setGeometry(0, 0, 537, 700);
    container.show();
    // waitFor blocks until the list has loaded, and processEvents then lets the layout settle
    // before the first grab.
    QCoro::waitFor(panel.GetOrderList(u"http://trade.shop.com/listA"_s));
    QApplication::processEvents();
    container.grab().save(out.filePath(u"orderpanel_list.png"_s));

    panel.findChild<QToolButton *>(u"高级搜索"_s)->click();
    QApplication::processEvents();
    container.grab().save(out.filePath(u"orderpanel_advanced.png"_s));
    // A second click on the same button closes the advanced search again, so the later shots start
    // from the plain list.
    panel.findChild<QToolButton *>(u"高级搜索"_s)->click();

    // The sign-in lines are set directly, which gives the more menu content without a sign-in. The
    // menu is closed again after its shot.
    panel.moreMenu()->setSignInLines({u"类型:集市"_s, u"帐号:文具小铺"_s, u"ID:88001"_s});
    panel.findChild<QToolButton *>(u"更多"_s)->click();
    QApplication::processEvents();
    container.grab().save(out.filePath(u"orderpanel_more.png"_s));
    panel.moreMenu()->close();

    {
        // Header lines with marketplace-length order numbers, today and days ago.
        QWidget views;
        views.resize(537, 240);
        const QStringList times{u"2024-05-06 11:21:00"_s, u"2024-05-01 09:00:00"_s};
        const QStringList nicks{u"王小明"_s, u"tb_李娜娜_2012_文具"_s};
        for (int i = 0; i < 2; ++i) {
            // Each OrderView is made without a panel and placed 120 pixels below the previous one.
            // i picks the time, nick, status and online flag, and i is appended to the order
            // number so the two numbers differ.
            auto *view = new OrderView(nullptr, &views);
            view->setGeometry(0, i * 120, 522, 116);
            Order o;
            o.OrderNum = u"387001234567890123"_s + QString::number(i);
            o.Chengjiaoshijian = times.at(i);
            o.MaijiaID = nicks.at(i);
            o.ZongJiage = u"1268.00"_s;
            o.Kuaidi = u"(含快递:12.00)"_s;
            o.Dingdanzhuangtai = i == 0 ? u"等待买家付款"_s : u"交易成功"_s;
            o.Zaixian = i == 0;
            // One item with quantity 2. The remaining OrderChild fields stay empty.
            o.items.append(OrderChild{u"A5笔记本"_s, u"12.00"_s, u"2"_s, QString(), QString(), {}, {}, {}});
            view->showOrder(i, o);
        }
        views.show();
        QApplication::processEvents();
        views.grab().save(out.filePath(u"orderpanel_header.png"_s));
    }

    // reAuthorise brings up the sign-in panel. The 300 ms wait, whose condition is never true,
    // only gives it time to load and draw before the grab.
    panel.reAuthorise();
    waitUntil([] { return false; }, 300);
    container.grab().save(out.filePath(u"orderpanel_signin.png"_s));
    // The countdown on the bottom line after a sign-in.
    panel.findChild<SignInPanel *>()->setStatus(u"【集市】 文具小铺 (88001)  授权成功 2秒后关闭"_s);
    QApplication::processEvents();
    container.grab().save(out.filePath(u"orderpanel_signin_status.png"_s));
    return 0;
}
