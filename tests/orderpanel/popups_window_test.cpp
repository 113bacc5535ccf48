// The pop-up panels through their widgets, with the pages answered by a stand-in: the
// logistics panel from "查看物流" to the chat input box, the memo editor from the flag
// icon to the order's new flag and tooltip, the quick-memo editor and Flag.xml, and the
// description view's tool bar.
#include "panel_window_fixture.h"

#include "browser/browser.h"
#include "controls/link_label.h"
#include "controls/tooltip_multiline.h"
#include "orders/description_page.h"
#include "orders/logistics_reader.h"
#include "orders/memo_rules.h"
#include "orders/order_detail_parser.h"
#include "orders/order_urls.h"
#include "orders/panel/description_view.h"
#include "orders/panel/logistics_panel.h"
#include "orders/panel/memo_editor.h"
#include "orders/panel/more_menu.h"
#include "orders/panel/order_list_area.h"
#include "orders/panel/order_popups.h"
#include "orders/panel/quick_memo_editor.h"
#include "orders/quick_memo_file.h"
#include "support/sim/sim_world.h"
#include "web/clock.h"
#include "web/codepage.h"
#include "web/settings.h"
#include "web/shell.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

using namespace kavro;
using namespace kavro::orders;
using namespace kavro::orders::test;

namespace {

// PanelTest plus a chat window, a quick-memo folder and two listed orders, 1001 and 1002.
class Popups : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        // Memo failures wait 1 ms instead of kFailureWaitMs. TearDown puts the constant back for
        // later tests.
        MemoTimings::failureWaitMs = 1;
        ASSERT_TRUE(folder.isValid());
        // Sent logistics text and favourite links land in this account's input box, which input()
        // reads.
        panel->setChatWindow(world->client.workbench(testsupport::kShopAccount),
                             world->client.inputBox(testsupport::kShopAccount));
        // The account contains "=", and the filled quick memo shows it as it stands. The folder
        // receives Flag.xml and Description.html.
        panel->popups()->start(u"文具小铺=小美"_s, folder.path());
        // The list page carries the token "fresh". The memo save answer is keyed on
        // "_tb_token_=fresh&", so a save using another token gets no success page.
        web.answer(u"listA"_s, soldItemsPage({{u"1001"_s, u"王小明"_s, u"买家已付款"_s},
                                              {u"1002"_s, u"lisi_2012"_s, u"卖家已发货"_s}},
                                             u"fresh"_s));
        web.answer(u"muliuserstatus"_s, statusReply({1, 1}));
        web.answer(u"bizOrderId=1001"_s, detailPage(u"王小明"_s));
        list(u"http://trade.shop.com/listA"_s);
        // Most tests use row 1, order 1002, so its view must exist.
        ASSERT_NE(view(1), nullptr);
    }
    void TearDown() override
    {
        MemoTimings::failureWaitMs = MemoTimings::kFailureWaitMs;
        PanelTest::TearDown();
    }
    QString input() const { return world->client.inputText(testsupport::kShopAccount); }
    OrderPopups *popups() const { return panel->popups(); }

    std::unique_ptr<testsupport::SimWorld> world = testsupport::TwoAccountsOneWorkbench();
    QTemporaryDir folder;
    QStringList opened;
};

// --- logistics ---

TEST_F(Popups, LogisticsRouteShownAndSent)
{
    // The courier name sits inside a link, as in the CourierInsideALink rule case.
    web.answer(u"trade_id=1002"_s,
               u"<div id=\"J_NormalLogistics\"><p>物流公司：<a href=\"http://sf.com/\" "
               u"target=\"_blank\">顺丰速运</a></p></div><em class=\"fweight\">SF1</em>"_s);
    // The answer for the tracking query is held below and given only after release.
    web.answer(
        u"type=shunfeng&postid=SF1&"_s,
        uR"({"message":"ok","data":[{"time":"05-01","context":"已揽收","f":""},)"
        uR"({"time":"05-02","context":"到达【北京海淀区营业部】，一个很长很长很长很长很长很长很长很长的地址","f":""},)"
        uR"({"time":"05-03","context":"已签收","f":""}]})"_s);
    web.hold(u"type=shunfeng"_s);
    ASSERT_EQ(view(1)->secondLink()->text(), u"查看物流"_s);
    QTest::mouseClick(view(1)->secondLink(), Qt::LeftButton);

    LogisticsPanel *p = popups()->logistics();
    EXPECT_TRUE(p->isVisible());
    EXPECT_TRUE(panel->overlay()->isVisible());
    // Shown at once, before the logistics page is read.
    EXPECT_EQ(p->header()->text(), u"编号:1002  物流详情获取中,稍等."_s);
    // The loading mark appears once the logistics page is read and the tracking query is waiting.
    // By then the header and the order's courier and number are filled.
    ASSERT_TRUE(waitUntil([&] { return p->loadingMark()->isVisible(); }));
    EXPECT_EQ(p->header()->text(), u"编号:1002 物流方式:顺丰速运 单号:SF1"_s);
    EXPECT_EQ(area()->orders().at(1).KuaidiName, u"顺丰速运"_s);
    EXPECT_EQ(area()->orders().at(1).Danhao, u"SF1"_s);
    web.release(u"type=shunfeng"_s);
    // After release the three entries arrive and the mark goes.
    ASSERT_TRUE(waitUntil([&] { return p->routeList()->count() == 3; }));
    EXPECT_FALSE(p->loadingMark()->isVisible());
    // Bottom-aligned over the panel; each line whole in its tooltip.
    EXPECT_EQ(p->geometry().bottom(), panel->height() - 1);
    // Each line's tooltip equals its text, so the long second line can be read whole.
    EXPECT_EQ(p->routeList()->item(1)->toolTip(), p->routeList()->item(1)->text());
    EXPECT_EQ(p->sendTip()->text(), u"将订单信息和物流信息转发到旺旺"_s);

    QTest::mouseClick(p->sendButton(), Qt::LeftButton);
    // The first route line is left out, as in LogisticsChatText, and the others follow the header
    // after CR LF.
    EXPECT_EQ(input(), u"编号:1002 物流方式:顺丰速运 单号:SF1\r\n05-02  "
                       u"到达【北京海淀区营业部】，一个很长很长很长很长很长很长很长很长的地址"
                       u"\r\n05-03  已签收"_s);

    QTest::mouseClick(p->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(p->isVisible());
    EXPECT_FALSE(panel->overlay()->isVisible());
    // Focus returns to the list, unless the window is not active.
    EXPECT_TRUE(area()->hasFocus() || !area()->isActiveWindow());
}

// A no-shipping page ends the flow: no tracking query is made, and only the header is sent.
TEST_F(Popups, LogisticsWithoutShippingSendsTheHeaderOnly)
{
    web.answer(u"trade_id=1002"_s, u"发货方式：无需物流"_s);
    QTest::mouseClick(view(1)->secondLink(), Qt::LeftButton);
    LogisticsPanel *p = popups()->logistics();
    ASSERT_TRUE(waitUntil([&] { return p->header()->text().endsWith(u"无需物流"_s); }));
    EXPECT_EQ(p->header()->text(), u"编号:1002  无需物流"_s);
    EXPECT_EQ(p->routeList()->count(), 0);
    QTest::mouseClick(p->sendButton(), Qt::LeftButton);
    EXPECT_EQ(input(), u"编号:1002  无需物流"_s);
    EXPECT_EQ(web.requestsFor(u"/query?"_s), 0);
}

// --- memo ---

TEST_F(Popups, MemoSavedFlagAndTooltipChange)
{
    web.answer(u"memo_info.htm"_s, u"暂时没有备忘信息"_s);
    // Held so the editor's reading state can be checked before the reply arrives.
    web.hold(u"memo_info.htm"_s);
    web.answer(u"_tb_token_=fresh&"_s, u"<title>已卖出的宝贝</title>"_s);
    ASSERT_TRUE(view(1)->order().detailLoaded);
    // The tooltip starts without the text that the save will put into the detail page.
    EXPECT_FALSE(view(1)->toolTipOf(view(1)->flagIcon())->text().contains(u"下次优惠"_s));
    QTest::mouseClick(view(1)->flagIcon(), Qt::LeftButton);

    MemoEditor *m = popups()->memoEditor();
    EXPECT_TRUE(m->isVisible());
    EXPECT_TRUE(panel->overlay()->isVisible());
    EXPECT_EQ(m->statusLine()->text(), u"获取旧的备忘内容"_s);
    EXPECT_FALSE(m->memoBox()->isVisible());
    EXPECT_TRUE(m->loadingMark()->isVisible());
    // The sample's flag is 1; no buyer message: the memo box covers the message line.
    EXPECT_EQ(m->selectedFlag(), 1);
    // A quick memo chosen while the old memo is read changes nothing.
    m->chooseQuickMemo(2);
    EXPECT_TRUE(m->memoBox()->toPlainText().isEmpty());

    web.release(u"memo_info.htm"_s);
    ASSERT_TRUE(waitUntil([&] { return m->memoBox()->isVisible(); }));
    EXPECT_FALSE(m->messageBox()->isVisible());
    // Without a buyer message the memo box is 1815 twips tall, 121 pixels; with one it is 1575
    // twips, 105 pixels.
    EXPECT_EQ(m->memoBox()->height(), 1815 / 15);
    EXPECT_TRUE(m->memoBox()->toPlainText().isEmpty());
    EXPECT_TRUE(m->statusLine()->text().isEmpty());

    // The fourth default quick memo, placeholders filled, at the caret.
    ASSERT_EQ(m->quickMemoList()->count(), 5);
    m->memoBox()->setPlainText(u"备注:"_s);
    m->memoBox()->moveCursor(QTextCursor::End);
    // Inserted at the caret, which was moved to the end, after "备注:".
    m->chooseQuickMemo(3);
    // The account keeps its "="; the date and time come from the clock the panel uses.
    const QString inserted = u"下次来优惠5元 文具小铺=小美  "_s + kavro::web::Clock::dateText() + u"-"_s +
                             kavro::web::Clock::timeText() + u" "_s;
    EXPECT_EQ(m->memoBox()->toPlainText(), u"备注:"_s + inserted);

    m->flagOption(4)->click();
    // After the save the order's details are read again, so this new page gives the tooltip its
    // new memo.
    web.answer(u"bizOrderId=1002"_s, detailPage(u"王小明"_s).replace(u"发顺丰"_s, u"下次优惠"_s));
    QTest::mouseClick(m->saveButton(), Qt::LeftButton);
    // The order's flag picture becomes "4", the option chosen above.
    ASSERT_TRUE(waitUntil([&] { return view(1)->order().QiziPng == u"4"_s; }));
    EXPECT_EQ(m->statusLine()->text(), u"备忘上传成功"_s);
    EXPECT_TRUE(m->isVisible()); // a save does not close the editor
    // The last request containing update_sell_memo is the save. Its address is built from the
    // seller state, order, flag and memo text.
    const FakeRequest *save = nullptr;
    for (const FakeRequest &r : web.requests())
        if (r.address.contains(u"update_sell_memo"_s))
            save = &r;
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->address, MemoUpdateUrl(panel->sellerState(), u"1002"_s, 4, u"备注:"_s + inserted));
    ASSERT_TRUE(
        waitUntil([&] { return view(1)->toolTipOf(view(1)->flagIcon())->text().contains(u"下次优惠"_s); }));

    QTest::mouseClick(m->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(m->isVisible());
    EXPECT_FALSE(panel->overlay()->isVisible());
}

TEST_F(Popups, MemoStaleTokenReportedAndTextKept)
{
    web.answer(u"memo_info.htm"_s, u"旧备忘"_s);
    // An error title marks the save as failed.
    web.answer(u"update_sell_memo"_s, u"<title>出错了</title>"_s);
    QTest::mouseClick(view(1)->flagIcon(), Qt::LeftButton);
    MemoEditor *m = popups()->memoEditor();
    ASSERT_TRUE(waitUntil([&] { return m->memoBox()->toPlainText() == u"旧备忘"_s; }));
    EXPECT_EQ(m->selectedFlag(), 1);
    m->memoBox()->setPlainText(u"新备忘"_s);
    QTest::mouseClick(m->saveButton(), Qt::LeftButton);
    // On failure the status says so, the box stays shown with the new text, and the order keeps
    // flag "1".
    ASSERT_TRUE(
        waitUntil([&] { return m->statusLine()->text() == u"备忘上传失败"_s && m->memoBox()->isVisible(); }));
    EXPECT_EQ(m->memoBox()->toPlainText(), u"新备忘"_s);
    EXPECT_EQ(view(1)->order().QiziPng, u"1"_s);
}

TEST_F(Popups, MemoFailedReadAsksBeforeOverwriting)
{
    // A sign-in form as the memo reply makes the read fail, so the box opens empty with a warning.
    web.answer(u"memo_info.htm"_s, u"<html><input id=\"TPL_username_1\"></html>"_s);
    QTest::mouseClick(view(1)->flagIcon(), Qt::LeftButton);
    MemoEditor *m = popups()->memoEditor();
    ASSERT_TRUE(waitUntil([&] { return m->memoBox()->isVisible(); }));
    EXPECT_TRUE(m->memoBox()->toPlainText().isEmpty());
    EXPECT_EQ(m->statusLine()->text(), u"旧的备忘读取失败,保存将覆盖网上的备忘。"_s);
    controls::MessageBox::clearCalls();
    // Cancel answers the overwrite question, so no save request may follow.
    controls::MessageBox::setNextAnswer(QMessageBox::Cancel);
    QTest::mouseClick(m->saveButton(), Qt::LeftButton);
    ASSERT_EQ(controls::MessageBox::calls().size(), 1);
    EXPECT_EQ(controls::MessageBox::calls().at(0).text, u"旧的备忘没有读取成功,确定要用现在的内容覆盖吗？"_s);
    EXPECT_EQ(controls::MessageBox::calls().at(0).buttons, QMessageBox::Ok | QMessageBox::Cancel);
    // A short pause gives any save request time to arrive before the count.
    QTest::qWait(20);
    EXPECT_EQ(web.requestsFor(u"update_sell_memo"_s), 0);
}

TEST_F(Popups, MemoWithTheBuyersMessageUnderIt)
{
    // The detail page gets a buyer-message row, and the list is read again so that row 1 shows the
    // message icon.
    web.answer(u"bizOrderId=1002"_s,
               detailPage(u"李四"_s).replace(
                   u"</td></tr></table>"_s,
                   u"</td></tr><tr><th>买家留言：</th><td>请周五前发货</td></tr></table>"_s));
    list(u"http://trade.shop.com/listA"_s);
    ASSERT_TRUE(view(1)->messageIcon()->isVisibleTo(view(1)));
    web.answer(u"memo_info.htm"_s, u"旧备忘 第二行"_s);
    QTest::mouseClick(view(1)->flagIcon(), Qt::LeftButton);
    MemoEditor *m = popups()->memoEditor();
    ASSERT_TRUE(waitUntil([&] { return m->memoBox()->isVisible(); }));
    EXPECT_TRUE(m->messageBox()->isVisible());
    EXPECT_EQ(m->messageBox()->text(), u"买家留言:请周五前发货"_s);
    EXPECT_EQ(m->memoBox()->height(), 1575 / 15);
    // A double click selects the whole memo.
    QTest::mouseDClick(m->memoBox()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(m->memoBox()->textCursor().selectedText(), u"旧备忘 第二行"_s);
    // A quick memo replaces the selection.
    m->chooseQuickMemo(1);
    // The second default has no placeholder, so it replaces the selection unchanged.
    EXPECT_EQ(m->memoBox()->toPlainText(), u"以下为默认示例"_s);
    // Focus goes back to the memo box after the choice, unless the window is inactive.
    EXPECT_TRUE(m->memoBox()->hasFocus() || !m->isActiveWindow());

    // Another order without a message: the memo box covers the message line again.
    QTest::mouseClick(popups()->memoEditor()->closeButton(), Qt::LeftButton);
    // Order 1001 has no buyer message.
    QTest::mouseClick(view(0)->flagIcon(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return m->memoBox()->isVisible(); }));
    EXPECT_FALSE(m->messageBox()->isVisible());
    EXPECT_EQ(m->memoBox()->height(), 1815 / 15);
}

// --- quick memos ---

TEST_F(Popups, QuickMemoEditorWritesFlagXmlOnClose)
{
    // The quick-memo file sits in the folder given to start() in SetUp.
    const QString file = QDir(folder.path()).filePath(u"Flag.xml"_s);
    QFile made(file);
    ASSERT_TRUE(made.open(QIODevice::ReadOnly)); // made at start-up with the defaults
    EXPECT_EQ(made.readAll(), EncodeQuickMemoFile(DefaultQuickMemos()));
    made.close();

    panel->moreMenu()->popUp(10, 30);
    // The quick-memo button closes the menu and opens the editor at 22, 28 pixels (330 and 420
    // twips).
    QTest::mouseClick(panel->moreMenu()->quickMemoButton(), Qt::LeftButton);
    QuickMemoEditor *q = popups()->quickMemoEditor();
    ASSERT_TRUE(q->isVisible());
    EXPECT_FALSE(panel->moreMenu()->isVisible());
    EXPECT_EQ(q->pos(), QPoint(330 / 15, 420 / 15));
    EXPECT_EQ(q->entries(), DefaultQuickMemos());

    // Removing row 1 leaves d0, d2, d3, d4. The new entry is appended as row 4, and moving it up
    // swaps it with d4 and clears the selection.
    q->list()->setCurrentRow(1);
    QTest::mouseClick(q->button(u"删除"_s), Qt::LeftButton);
    q->textBox()->setText(u"新的快捷备忘 【订单编号】"_s);
    QTest::mouseClick(q->button(u"新增"_s), Qt::LeftButton);
    q->list()->setCurrentRow(4);
    QTest::mouseClick(q->button(u"上移"_s), Qt::LeftButton);
    EXPECT_EQ(q->list()->currentRow(), -1);
    const QStringList d = DefaultQuickMemos();
    const QStringList expected{d.at(0), d.at(2), d.at(3), u"新的快捷备忘 【订单编号】"_s, d.at(4)};
    EXPECT_EQ(q->entries(), expected);
    // Nothing written before the close.
    EXPECT_EQ(LoadQuickMemos(folder.path()).memos, DefaultQuickMemos());

    QTest::mouseClick(q->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(q->isVisible());
    EXPECT_FALSE(panel->overlay()->isVisible());
    // Closing writes the edited list and gives it to the memo editor as well.
    EXPECT_EQ(LoadQuickMemos(folder.path()).memos, expected);
    EXPECT_EQ(popups()->memoEditor()->quickMemos(), expected);
}

// Runs without the fixture: first a panel whose folder holds a directory named Flag.xml, then one
// with no account.
TEST(QuickMemoStart, UnreadableFileLeftUntilCloseEmptyAccountWritesNothing)
{
    controls::MessageBox::setTestMode(true);
    FakeWeb web;
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"Flag.xml"_s));
    {
        Form1 panel(nullptr, web.fetch());
        panel.popups()->start(u"shop"_s, dir.path());
        // The directory is not replaced; both editors use the defaults, and the flag stays set.
        EXPECT_TRUE(panel.popups()->quickMemoFileUnreadable());
        EXPECT_EQ(panel.popups()->memoEditor()->quickMemos(), DefaultQuickMemos());
        EXPECT_EQ(panel.popups()->quickMemoEditor()->entries(), DefaultQuickMemos());
        EXPECT_TRUE(QFileInfo(dir.filePath(u"Flag.xml"_s)).isDir());
    }
    QTemporaryDir empty;
    {
        Form1 panel(nullptr, web.fetch());
        panel.popups()->start(QString(), empty.path());
        panel.popups()->showQuickMemoEditor();
        QTest::mouseClick(panel.popups()->quickMemoEditor()->closeButton(), Qt::LeftButton);
        // Without an account the list stays empty and no file is rewritten.
        EXPECT_TRUE(panel.popups()->memoEditor()->quickMemos().isEmpty());
        // LoadQuickMemos creates a missing file with the defaults, so this holds only if no other
        // content was written.
        EXPECT_EQ(LoadQuickMemos(empty.path()).memos, DefaultQuickMemos());
    }
    // Switched off again, since this test switched it on itself.
    controls::MessageBox::setTestMode(false);
}

// --- description ---

TEST_F(Popups, DescriptionToolBar)
{
    const QString label = kavro::web::setting(kavro::web::keys::DescHost).section(u'.', 0, 0);
    // The snapshot page has an itemId for the favourite link and a script on the description
    // host's label.
    web.answer(u"trade_snap.htm?tradeID=s1"_s, u"<div>itemId:\"3355\",</div><script>x=\"http://"_s + label +
                                                   u".cdn.com/d/s1.js\";</script>"_s);
    web.answer(u"/d/s1.js"_s, u"var desc='<p>描述</p>';\n"_s);
    kavro::web::ShellOpener old =
        kavro::web::setShellOpener([this](const QUrl &u) { opened.append(u.toString()); });

    // The picture of order 0's first row opens the description for snapshot s1, whose address the
    // box shows.
    QTest::mouseClick(view(0)->rows().at(0)->picture(), Qt::LeftButton);
    DescriptionView *d = popups()->description();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->geometry(), panel->rect());
    // The browser sits below the 36-pixel tool bar and fills the rest of the panel.
    EXPECT_EQ(d->browser()->geometry(), QRect(0, 36, panel->width(), panel->height() - 36));
    EXPECT_EQ(d->addressBox()->text(), TradeSnapshotUrl(u"s1"_s));
    ASSERT_TRUE(waitUntil([&] { return d->shownCount() == 1; }));
    QFile file(QDir(folder.path()).filePath(u"Description.html"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Description.html holds the wrapped description in the ANSI code page, with an empty header
    // because this page has no edit notice.
    EXPECT_EQ(kavro::web::FromAnsi(file.readAll()), WrapDescription({}, u"<p>描述</p>"_s));
    EXPECT_EQ(d->toolTipOf(d->openButton())->text(), u"在默认浏览器中打开宝贝页面"_s);
    EXPECT_EQ(d->toolTipOf(d->favouriteButton())->text(), u"将收藏链接发送到旺旺"_s);
    EXPECT_EQ(d->toolTipOf(d->closeButton())->text(), u"关闭宝贝描述"_s);

    // The open button goes through the shell opener, exactly once.
    QTest::mouseClick(d->openButton(), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    QTest::mouseClick(d->favouriteButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !input().isEmpty(); }));
    // The favourite button sends FavoriteUrl, built with the page's item id, to the chat input.
    EXPECT_EQ(input(), FavoriteUrl(u"3355"_s));

    // A page without the id: the error box, nothing sent.
    web.answer(u"trade_snap.htm?tradeID=s2"_s, u"<p>x</p>"_s);
    // Snapshot s2 has no item id. Its favourite click brings the error box, and the input keeps
    // the earlier link.
    d->showSnapshot(u"s2"_s);
    controls::MessageBox::clearCalls();
    QTest::mouseClick(d->favouriteButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !controls::MessageBox::calls().isEmpty(); }));
    EXPECT_EQ(controls::MessageBox::calls().at(0).text, u"收藏链接获取错误"_s);
    EXPECT_EQ(controls::MessageBox::calls().at(0).title, u"错误"_s);
    EXPECT_EQ(input(), FavoriteUrl(u"3355"_s));

    QTest::mouseClick(d->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(d->isVisible());
    // Closing loads about:blank into the browser.
    ASSERT_TRUE(waitUntil([&] { return d->browser()->address() == u"about:blank"_s; }));
    kavro::web::setShellOpener(old);
}

// Three requests are held while the panel is deleted, and their replies arrive afterwards.
TEST_F(Popups, PanelClosedWhileThePopUpsWaitIsSafe)
{
    web.hold(u"trade_id=1002"_s);
    web.hold(u"memo_info.htm"_s);
    web.hold(u"trade_snap.htm"_s);
    QTest::mouseClick(view(1)->secondLink(), Qt::LeftButton);
    QTest::mouseClick(view(1)->flagIcon(), Qt::LeftButton);
    QTest::mouseClick(view(1)->rows().at(0)->picture(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] {
        return web.requestsFor(u"trade_id=1002"_s) == 1 && web.requestsFor(u"memo_info.htm"_s) == 1 &&
               web.requestsFor(u"trade_snap.htm"_s) == 1;
    }));
    delete panel.data();
    web.release(u"trade_id=1002"_s);
    web.release(u"memo_info.htm"_s);
    web.release(u"trade_snap.htm"_s);
    // 100 ms for the released replies to be handled.
    waitUntil([] { return false; }, 100);
    EXPECT_TRUE(panel.isNull());
    // No late reply writes Description.html once the panel is gone.
    EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath(u"Description.html"_s)));
}

} // namespace
