// Draws the order panel's logistics panel, memo editor, quick-memo editor and item
// description into PNG files: orderpanel_popups_screenshots <folder>.
#include "fake_web.h"
#include "sample_pages.h"

#include "browser/browser_start.h"
#include "controls/cjk_font.h"
#include "controls/message_box.h"
#include "orders/panel/description_view.h"
#include "orders/panel/form1.h"
#include "orders/panel/logistics_panel.h"
#include "orders/panel/memo_editor.h"
#include "orders/panel/order_list_area.h"
#include "orders/panel/order_popups.h"
#include "orders/panel/quick_memo_editor.h"
#include "web/clock.h"
#include "web/settings.h"

#include "controls/translucent_overlay.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>

using namespace kavro;
using namespace kavro::orders;
using namespace kavro::orders::test;

int main(int argc, char **argv)
{
    // Set before the QApplication is built, since the platform is chosen then. The windows draw
    // off screen, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    browser::prepareBrowserProcess();
    QApplication app(argc, argv);
    controls::ensureCjkFont();
    controls::MessageBox::setTestMode(true);
    // The first argument is the output folder, decoded from the local 8-bit encoding; without one
    // the pictures go to the current folder.
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    QTemporaryDir dir;
    // The settings file in a temporary folder names the hosts that the answers below rely on.
    // KAVRO_INI points at it and reloadSettings reads it, so the file must be written and closed
    // first.
    const QString ini = dir.filePath(u"Kavro.ini"_s);
    QFile f(ini);
    if (f.open(QIODevice::WriteOnly))
        f.write("TradeHost=trade.shop.com\nMallTradeHost=trade.mall.com\nStatusHost=status.im.com\n"
                "DescHost=desc.shop.com\n");
    f.close();
    qputenv("KAVRO_INI", ini.toUtf8());
    web::reloadSettings();
    // A fixed clock keeps the date and time placed by the quick memo the same in every run.
    web::Clock::setNowForTest(QDateTime(QDate(2024, 5, 6), QTime(14, 21, 37)));

    FakeWeb web;
    web.answer(u"listA"_s, soldItemsPage({{u"1001"_s, u"王小明"_s, u"卖家已发货"_s, 1},
                                          {u"1002"_s, u"lisi_2012"_s, u"交易成功"_s, 2}}));
    web.answer(u"muliuserstatus"_s, statusReply({1, 0}));
    web.answer(u"bizOrderId="_s, detailPage(u"王小明"_s));
    // The logistics page names the courier whose code the tracking answer below is keyed on.
    web.answer(
        u"trade_id=1001"_s,
        u"<div id=\"J_NormalLogistics\"><p>物流公司：顺丰速运</p><em class=\"fweight\">SF1234567890</em></div>"_s);
    // Four route entries, so the wait after showLogistics ends once the list holds four lines.
    web.answer(
        u"type=shunfeng"_s,
        uR"({"message":"ok","data":[{"time":"2024-05-03 18:02","context":"已签收,签收人:本人","f":""},)"
        uR"({"time":"2024-05-03 08:15","context":"北京海淀区营业部派件员正在派件","f":""},)"
        uR"({"time":"2024-05-02 22:40","context":"快件到达北京集散中心","f":""},)"
        uR"({"time":"2024-05-01 16:12","context":"顺丰速运已收取快件","f":""}]})"_s);
    web.answer(u"memo_info.htm"_s, u"发顺丰,周五前到"_s);
    // The snapshot's script sits on the DescHost from the settings file, which is where
    // SourceFromPage looks for it.
    web.answer(u"trade_snap.htm"_s, u"<script>x=\"http://desc.shop.com/d/1.js\";</script>"_s);
    web.answer(u"/d/1.js"_s,
               u"var desc='<h2 style=\"color:#c00\">加厚笔记本 A5</h2><p>100页 , 80克纸</p>';\n"_s);

    QWidget container;
    container.resize(537, 700);
    Form1 panel(&container, web.fetch());
    panel.setGeometry(0, 0, 537, 700);
    // Quick memos are read from and written to the temporary folder.
    panel.popups()->start(u"文具小铺"_s, dir.path());
    container.show();
    // The order list is loaded before any pop-up refers to its rows.
    QCoro::waitFor(panel.GetOrderList(u"http://trade.shop.com/listA"_s));

    panel.popups()->showLogistics(u"1001"_s);
    waitUntil([&] { return panel.popups()->logistics()->routeList()->count() == 4; });
    container.grab().save(out.filePath(u"orderpanel_logistics.png"_s));
    panel.popups()->logistics()->hide();

    panel.popups()->showMemo(0);
    waitUntil([&] { return panel.popups()->memoEditor()->memoBox()->isVisible(); });
    // Picks flag option 2, then inserts the fourth quick memo, filled with the fixed clock's date
    // and time.
    panel.popups()->memoEditor()->flagOption(2)->click();
    panel.popups()->memoEditor()->chooseQuickMemo(3);
    QApplication::processEvents();
    container.grab().save(out.filePath(u"orderpanel_memo.png"_s));
    panel.popups()->memoEditor()->hide();

    panel.popups()->showQuickMemoEditor();
    QApplication::processEvents();
    container.grab().save(out.filePath(u"orderpanel_quickmemo.png"_s));
    panel.popups()->quickMemoEditor()->hide();
    panel.overlay()->hide();

    panel.popups()->showDescription(0, 0);
    waitUntil([&] { return panel.popups()->description()->shownCount() == 1; });
    // A fixed 1.5 s pause, since this predicate never holds, after the description has been shown
    // once.
    waitUntil([] { return false; }, 1500);
    container.grab().save(out.filePath(u"orderpanel_description.png"_s));
    return 0;
}
