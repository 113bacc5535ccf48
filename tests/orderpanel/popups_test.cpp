// The pop-ups over the list: advanced search, the "more" menu and its watch, the sign-in
// panel and re-authorisation, and the action window's sizes.
#include "panel_window_fixture.h"

#include "browser/address_url.h"
#include "browser/browser.h"
#include "web/shell.h"
#include "controls/link_label.h"
#include "orders/order_urls.h"
#include "orders/panel/advanced_search.h"
#include "orders/panel/form2.h"
#include "orders/panel/more_menu.h"
#include "orders/panel/sign_in_panel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

using namespace kavro;
using namespace kavro::orders;
using namespace kavro::orders::test;

namespace {

TEST_F(PanelTest, AdvancedSearchToggleMovesTheList)
{
    // The list starts 36 pixels down. Opening the search box moves it to 4 pixels below the box's
    // last row, and closing puts it back.
    EXPECT_EQ(area()->y(), 36);
    QTest::mouseClick(panel->toolButton(u"高级搜索"_s), Qt::LeftButton);
    ASSERT_TRUE(panel->advancedSearchOpen());
    AdvancedSearch *adv = panel->advancedSearch();
    EXPECT_TRUE(adv->isVisible());
    EXPECT_EQ(adv->y(), 36);
    EXPECT_EQ(area()->y(), adv->geometry().bottom() + 1 + 4);
    QTest::mouseClick(panel->toolButton(u"高级搜索"_s), Qt::LeftButton);
    EXPECT_FALSE(adv->isVisible());
    EXPECT_EQ(area()->y(), 36);
}

TEST_F(PanelTest, AdvancedSearchListsItsQueryAndResets)
{
    QTest::mouseClick(panel->toolButton(u"高级搜索"_s), Qt::LeftButton);
    AdvancedSearch *adv = panel->advancedSearch();
    // The status list holds 8 entries, with "全部" first.
    EXPECT_EQ(adv->statusList()->itemText(0), u"全部"_s);
    EXPECT_EQ(adv->statusList()->count(), 8);
    adv->titleEdit()->setText(u"笔记本"_s);
    adv->nickEdit()->setText(u"王小明"_s);
    adv->orderEdit()->setText(u"1001"_s);
    adv->statusList()->setCurrentText(u"卖家已发货"_s);
    adv->commentList()->setCurrentText(u"需我评价"_s);
    adv->complaintList()->setCurrentText(u"退款中"_s);
    QTest::mouseClick(adv->searchButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !web.requests().isEmpty(); }));
    // The combo texts are sent as codes: "卖家已发货" as SEND, "需我评价" as I_HAS_NOT_COMMENT and "退款中" as
    // REFUNDING.
    EXPECT_EQ(web.requests().at(0).address,
              SoldItemsAdvanced(SellerState{}, u"笔记本"_s, u"王小明"_s, u"1001"_s, u"SEND"_s,
                                u"I_HAS_NOT_COMMENT"_s, u"REFUNDING"_s));
    QTest::mouseClick(adv->resetButton(), Qt::LeftButton);
    // Reset empties the three edits and returns each list to its first entry.
    EXPECT_TRUE(adv->titleEdit()->text().isEmpty() && adv->nickEdit()->text().isEmpty() &&
                adv->orderEdit()->text().isEmpty());
    EXPECT_EQ(adv->statusList()->currentIndex(), 0);
    EXPECT_EQ(adv->commentList()->currentIndex(), 0);
    EXPECT_EQ(adv->complaintList()->currentIndex(), 0);
}

TEST_F(PanelTest, MoreMenuOpensOnceAndItsWatchClosesIt)
{
    MoreMenu *menu = panel->moreMenu();
    MoreMenu::Pointer pointer{Qt::NoButton, nullptr};
    // The menu reads the pressed button and the widget under the pointer from this function, so
    // the test sets both by assigning pointer.
    menu->setPointerSource([&pointer] { return pointer; });
    QToolButton *more = panel->toolButton(u"更多"_s);
    QTest::mouseClick(more, Qt::LeftButton);
    ASSERT_TRUE(menu->isVisible());
    // Positions here are twips divided by 15, so 4110 gives 274.
    EXPECT_EQ(menu->x(), 4110 / 15);
    EXPECT_TRUE(menu->watching());
    // A second opening neither moves nor restarts it.
    menu->move(100, 100);
    QTest::mouseClick(more, Qt::LeftButton);
    EXPECT_EQ(menu->pos(), QPoint(100, 100));

    // Pressed over the menu or one of its direct children: it stays.
    pointer = {Qt::LeftButton, menu};
    // Each wait gives the watch time to see the new pointer state.
    QTest::qWait(80);
    pointer = {Qt::RightButton, menu->reAuthoriseButton()};
    QTest::qWait(80);
    EXPECT_TRUE(menu->isVisible());
    // Pointer elsewhere without a button: it stays; with one: it goes, the watch stops.
    pointer = {Qt::NoButton, area()};
    QTest::qWait(80);
    EXPECT_TRUE(menu->isVisible());
    pointer = {Qt::LeftButton, area()};
    // The watch hides the menu on its own, so the test waits for that rather than checking at
    // once.
    ASSERT_TRUE(waitUntil([&] { return !menu->isVisible(); }, 1000));
    EXPECT_FALSE(menu->watching());
}

TEST_F(PanelTest, HelpCentreClosesTheMenuAndOpensTheHelpPage)
{
    QStringList opened;
    // setShellOpener returns the previous opener, which is restored after the clicks. Until then,
    // addresses are recorded instead of opened.
    const web::ShellOpener old =
        web::setShellOpener([&opened](const QUrl &u) { opened.append(u.toString()); });
    QTest::mouseClick(panel->toolButton(u"更多"_s), Qt::LeftButton);
    QTest::mouseClick(panel->moreMenu()->helpButton(), Qt::LeftButton);
    web::setShellOpener(old);
    EXPECT_FALSE(panel->moreMenu()->isVisible());
    EXPECT_FALSE(panel->moreMenu()->watching());
    EXPECT_EQ(opened, QStringList{u"http://help.maker.com/help.htm"_s});
}

TEST_F(PanelTest, ReAuthoriseShowsTheSignInPanelOverTheList)
{
    QTest::mouseClick(panel->toolButton(u"更多"_s), Qt::LeftButton);
    QTest::mouseClick(panel->moreMenu()->reAuthoriseButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return panel->signInPanel()->isVisible(); }, 1000));
    SignInPanel *signIn = panel->signInPanel();
    EXPECT_FALSE(panel->moreMenu()->isVisible());
    EXPECT_FALSE(panel->moreMenu()->watching());
    // The overlay covers the whole panel. The sign-in panel sits at its left edge, with its bottom
    // on the panel's last row.
    EXPECT_TRUE(panel->overlay()->isVisible());
    EXPECT_EQ(panel->overlay()->geometry(), panel->rect());
    EXPECT_EQ(signIn->x(), 0);
    EXPECT_EQ(signIn->geometry().bottom(), panel->height() - 1);
    EXPECT_TRUE(signIn->browserInSight());
    EXPECT_EQ(signIn->browser()->x(), -2);
    EXPECT_EQ(signIn->browser()->height(), 307); // 4600 twips, to the nearest pixel
    ASSERT_TRUE(waitUntil([&] { return !signIn->browser()->address().isEmpty(); }));
    // The browser gets the sign-in address as passed through addressUrl.
    EXPECT_EQ(signIn->browser()->address(), browser::addressUrl(SignInPageUrl()).toString());
    EXPECT_EQ(signIn->notice()->text(), u"订单功能需要您登录的授权,登录视为同意Kavro的订单功能使用协议。"_s);

    // Its close button hides it and the layer, nothing else.
    QTest::mouseClick(signIn->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(signIn->isVisible());
    EXPECT_FALSE(panel->overlay()->isVisible());
}

TEST_F(PanelTest, AgreementLinkShowsTheAgreement)
{
    SignInPanel *signIn = panel->signInPanel();
    EXPECT_EQ(signIn->agreementLink()->text(), u"使用协议"_s);
    QTest::mouseClick(signIn->agreementLink(), Qt::LeftButton);
    // The agreement appears in exactly one message box, with only an Ok button.
    ASSERT_EQ(controls::MessageBox::calls().size(), 1);
    const controls::MessageBoxCall call = controls::MessageBox::calls().at(0);
    EXPECT_EQ(call.title, u"用户使用协议"_s);
    EXPECT_EQ(call.text, u"订单功能中程序不会后台自动处理任何数据,也不会将你的数据上传和保存到本地."
                         u"所有操作都需要您的交互操作.\r\n"
                         u"因自身操作不当而带来的任何损失,Kavro不承担任何法律责任。"_s);
    EXPECT_EQ(call.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

TEST(ActionWindow, SizedByTitle)
{
    const struct {
        QString title;
        QSize size;
        // left and top place the browser inside the frame; extraW and extraH are added to the
        // frame's width and height.
        int left, top, extraW, extraH;
    } rows[] = {
        {u"修改价格"_s, {11535 / 15, 6495 / 15}, -2, -2, 4, 4},
        {u"修改收货地址"_s, {9480 / 15, 6795 / 15}, -2, -2, 4, 4},
        {u"关闭交易"_s, {5205 / 15, 4050 / 15}, -13, -2, 14, 20},
        {u"延长收货时间"_s, {6270 / 15, 2400 / 15}, -13, -2, 14, 20},
    };
    // Sizes are twips divided by 15, so the price window is 769 by 433 pixels. The first two
    // titles share one browser inset and the last two another.
    Form2 form;
    for (const auto &r : rows) {
        SCOPED_TRACE(r.title.toStdString());
        // The same form is reloaded for each title, so its size and browser placement are set
        // again on every load.
        form.LoadUrl(u"about:blank"_s, r.title);
        EXPECT_EQ(form.windowTitle(), r.title);
        EXPECT_EQ(form.size(), r.size);
        const QRect frame = form.frame()->geometry();
        EXPECT_EQ(form.browser()->geometry(),
                  QRect(r.left, r.top, frame.width() + r.extraW, frame.height() + r.extraH));
        EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    }
    // The close button only hides the form.
    QTest::mouseClick(form.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
}

} // namespace
