// The buyer card of the typing-aid panel driven through the substitute IM client, with
// a loopback credit service.
#include "aid_window_fixture.h"

#include "aid/buyer_card_widget.h"
#include "aid/notes_viewer.h"
#include "controls/message_box.h"
#include "files/file_bytes.h"
#include "print.h"
#include "support/http/test_server.h"
#include "web/http.h"

#include <QAbstractButton>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

using namespace kavro;
using namespace kavro::aid;
using namespace kavro::aidtest;
using namespace Qt::StringLiterals;
using kavro::test::Reply;
using testsupport::kShopAccount;
using testsupport::kVisibleBuyer;

namespace {

// Both requests of a lookup go to this path, and the server answers them with one body.
const QByteArray kPath = "/handler/TaobaoInfo.ashx";

QByteArray creditBody(const char *percentage)
{
    // A single body works as both replies: it holds the GerenDangxianzhi key for the first request
    // and the figures for the second.
    return QByteArray(R"({"GerenDangxianzhi":"K1*number10*","zhongping":"4","chaping":"2"},"zcpBL":")") + percentage
        + R"(","Buyer":321,"z":1})";
}

class BuyerCardWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.isValid());
        // The server has to run before its host header can be written into the settings.
        ASSERT_TRUE(server.start());
        server.setReply(kPath, Reply(200, creditBody("2.6%")));
        // The credit service is the loopback one.
        QFile ini(QFile::decodeName(qgetenv("KAVRO_INI")));
        // Appends to the settings file that ScopedProgramFolder wrote and named in KAVRO_INI;
        // reloadSettings makes the change take effect.
        ASSERT_TRUE(ini.open(QIODevice::Append));
        ini.write("CreditHost=" + server.hostHeader() + "\n");
        ini.close();
        web::reloadSettings();
        // A shorter HTTP timeout for these tests; TearDown restores saved.
        saved = web::HttpTimeouts::winHttpMs;
        web::HttpTimeouts::winHttpMs = 3000;
        // Message boxes are recorded in calls() and not shown, so messages can be checked without
        // a dialog.
        controls::MessageBox::setTestMode(true);

        world = testsupport::TwoAccountsOneWorkbench();
        ASSERT_TRUE(QDir(program.path()).mkpath(kShopAccount));
        startPanel();
    }
    void TearDown() override
    {
        // The panel goes first, before test mode and the timeout are put back.
        form.reset();
        controls::MessageBox::setTestMode(false);
        files::clearReplaceFailure();
        web::HttpTimeouts::winHttpMs = saved;
    }

    void startPanel()
    {
        // The old panel goes before the new one reads the buyers file, so each call acts as a new
        // session.
        form.reset();
        form = std::make_unique<Form1>();
        form->Start(world->client.workbench(kShopAccount), kShopAccount);
        form->Timer1().stop();
        form->Timer3().stop();
        card()->Timer2().stop(); // the tests run the ticks themselves
        form->show();
    }

    BuyerCardWidget *card() const { return form->buyerCard(); }
    QString label(int i) const { return card()->Taobao(i)->text(); }
    // The card's notes file lives in the account's folder under the program folder.
    QString filePath() const { return program.path() + u'/' + kShopAccount + u"/BuyersData.xml"_s; }
    QString fileContent() const
    {
        QFile file(filePath());
        return file.open(QIODevice::ReadOnly) ? files::DecodeText(QString::fromLatin1(file.readAll())) : QString();
    }

    // Shows the buyer's chat and lets Timer2 tick once.
    void showChat(const QString &buyer)
    {
        world->client.showChat(kShopAccount, buyer);
        card()->Timer2Tick();
    }
    bool settled()
    {
        // Processes events for up to 5000 ms until no buyer of the world has a lookup pending, and
        // returns false on timeout.
        return QTest::qWaitFor([this] {
            for (const QString &b : testsupport::kBuyers) {
                if (card()->card()->isPending(b))
                    return false;
            }
            return true;
        }, 5000);
    }

    ScopedProgramFolder program;
    test::TestServer server;
    std::unique_ptr<testsupport::SimWorld> world;
    std::unique_ptr<Form1> form;
    int saved = 0;
};

} // namespace

TEST_F(BuyerCardWindowTest, ShowsTheVisibleBuyerWithFiguresAndItsWarning)
{
    EXPECT_EQ(card()->Timer2().interval(), 400);
    // Before the first tick the percentage label holds 0%.
    EXPECT_EQ(label(2), u"0%"_s);
    // The first tick finds the visible buyer and starts its lookup.
    card()->Timer2Tick();
    EXPECT_EQ(card()->UserID()->text(), kVisibleBuyer);
    EXPECT_EQ(label(2), u"读取"_s);
    ASSERT_TRUE(settled());
    EXPECT_EQ(label(0), u"4"_s);
    EXPECT_EQ(label(1), u"2"_s);
    EXPECT_EQ(label(2), u"2.6%"_s);
    EXPECT_EQ(label(3), u"321"_s);
    // At 2.6% the card shows picture 3 and a white id.
    EXPECT_EQ(card()->background(), 3);
    EXPECT_EQ(card()->UserID()->palette().color(QPalette::WindowText), QColor(Qt::white));

    // The label colours, and the picture painted at the card's corner.
    const QColor colours[] = {QColor(0xFF, 0xFF, 0x00), QColor(0xFF, 0, 0), QColor(0xFF, 0, 0), QColor(Qt::white)};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(card()->Taobao(i)->palette().color(QPalette::WindowText), colours[i]) << i;
    EXPECT_EQ(card()->Taobao(2)->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    // The card sits at (1,1) in the panel, inside the one-pixel border checked below.
    EXPECT_EQ(card()->geometry(), QRect(1, 1, 199, 153));
    const QImage shown = card()->grabCard();
    // A corner pixel matches picture 3, and pictures 1 and 3 differ at another point, so the match
    // is not trivial.
    EXPECT_EQ(shown.pixel(190, 140), CardBackground(3).pixel(190, 140));
    EXPECT_NE(CardBackground(1).pixel(100, 30), CardBackground(3).pixel(100, 30));
    EXPECT_EQ(form->grab().toImage().pixel(100, 0), QColor(0x33, 0x46, 0x50).rgb()); // the border
    EXPECT_EQ(form->grab().toImage().pixel(0, 80), QColor(0x33, 0x46, 0x50).rgb());
}

TEST_F(BuyerCardWindowTest, SwitchingChatsAndBackAsksOnlyOnce)
{
    showChat(u"王小明"_s);
    ASSERT_TRUE(settled());
    // With the first buyer settled, the reply changes so that the second buyer gets 0.52%.
    server.setReply(kPath, Reply(200, creditBody("0.52%")));
    showChat(u"lisi_2012"_s);
    ASSERT_TRUE(settled());
    EXPECT_EQ(label(2), u"0.52%"_s);
    EXPECT_EQ(card()->background(), 2);
    // Below the white band the id is black.
    EXPECT_EQ(card()->UserID()->palette().color(QPalette::WindowText), QColor(Qt::black));
    // Two requests per buyer.
    EXPECT_EQ(server.requests().size(), 4);

    showChat(u"王小明"_s);
    EXPECT_EQ(label(2), u"2.6%"_s);
    EXPECT_EQ(card()->background(), 3);
    // Coming back to a buyer uses the stored figures.
    EXPECT_EQ(server.requests().size(), 4); // stored figures, no request

    // A new session of the panel reads them from the file.
    startPanel();
    showChat(u"lisi_2012"_s);
    EXPECT_EQ(label(2), u"0.52%"_s);
    EXPECT_EQ(server.requests().size(), 4);
}

TEST_F(BuyerCardWindowTest, ASlowLookUpWhileSwitchingBuyers)
{
    // Every reply is delayed 300 ms, so both lookups are still pending while the chats switch.
    server.setReply(kPath, Reply(200, creditBody("2.6%")).after(300));
    showChat(u"王小明"_s);
    showChat(u"lisi_2012"_s);
    EXPECT_EQ(label(2), u"读取"_s);
    showChat(u"王小明"_s); // pending: no error, no second request
    EXPECT_EQ(label(2), u"读取"_s);
    showChat(u"lisi_2012"_s);
    // The panel keeps working meanwhile: the input box is watched as usual.
    world->client.typeText(kShopAccount, u"亲"_s);
    // The input box is still read while the lookups wait.
    form->Timer1Tick();
    EXPECT_EQ(form->Text1(), u"亲"_s);
    ASSERT_TRUE(settled());
    EXPECT_EQ(card()->UserID()->text(), u"lisi_2012"_s);
    EXPECT_EQ(label(2), u"2.6%"_s);
    // Still two per buyer: showing a pending buyer again sent nothing.
    EXPECT_EQ(server.requests().size(), 4);
    // The reply for 王小明 came while another buyer was shown and is still stored under him.
    EXPECT_TRUE(fileContent().contains(u"BuyersID=王小明&UserMemo=&BuyersCredit=中评4,差评2,中差评百分比2.6%,总信誉321.&"_s));
}

TEST_F(BuyerCardWindowTest, TypingANoteKeepsItPerBuyer)
{
    showChat(u"王小明"_s);
    ASSERT_TRUE(settled());
    QPlainTextEdit *memo = card()->Userpingjia();
    EXPECT_TRUE(card()->Picture2()->isVisible());
    // A click on the hint hides it and puts the focus into the box.
    form->activateWindow();
    QTest::mouseClick(card()->Picture2(), Qt::LeftButton);
    EXPECT_FALSE(card()->Picture2()->isVisible());
    // Chinese comes in through the input method, one committed character at a time.
    for (const QChar c : u"爱砍价"_s) {
        // Each character arrives as its own commit event, and each one changes the memo.
        QInputMethodEvent commit;
        commit.setCommitString(QString(c));
        QCoreApplication::sendEvent(memo, &commit);
    }
    EXPECT_EQ(memo->toPlainText(), u"爱砍价"_s);
    // The memo reaches the file as soon as it is typed.
    EXPECT_TRUE(fileContent().contains(u"BuyersID=王小明&UserMemo=爱砍价&"_s));

    showChat(u"lisi_2012"_s);
    // The box empties for the other buyer.
    EXPECT_EQ(memo->toPlainText(), QString());
    showChat(u"王小明"_s);
    EXPECT_EQ(memo->toPlainText(), u"爱砍价"_s);
    EXPECT_FALSE(card()->Picture2()->isVisible());

    // Emptied, the hint comes back when the input box mirror changes.
    memo->clear();
    world->client.typeText(kShopAccount, u"好"_s);
    form->Timer1Tick();
    EXPECT_TRUE(card()->Picture2()->isVisible());
}

TEST_F(BuyerCardWindowTest, AFailedWriteIsToldOnceAndTheNoteStays)
{
    showChat(u"王小明"_s);
    ASSERT_TRUE(settled());
    files::failNextReplace();
    card()->Userpingjia()->setPlainText(u"x"_s);
    QTest::qWait(20); // the message comes right after the keystroke
    const auto calls = controls::MessageBox::calls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].text, u"买家备忘保存失败,请检查磁盘空间和权限。"_s);
    // The failed write leaves the typed note in the box.
    EXPECT_EQ(card()->Userpingjia()->toPlainText(), u"x"_s);
}

TEST_F(BuyerCardWindowTest, ADamagedFileIsToldAndKept)
{
    {
        QFile file(filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The loader reports this content as damaged.
        file.write("12345");
    }
    // The new panel loads the file when it starts.
    startPanel();
    // Gives the message a turn of the event loop.
    QTest::qWait(20);
    const auto calls = controls::MessageBox::calls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].text, u"买家备忘文件已损坏,已另存为 BuyersData.xml.damaged,将重新开始记录。"_s);
    EXPECT_TRUE(QFile::exists(filePath() + u".damaged"_s));
}

TEST_F(BuyerCardWindowTest, TheNotesViewerListsTheFile)
{
    // 王小明 gets 2.6% and lisi_2012 gets 2%, on either side of the point where the viewer turns the
    // percentage red.
    server.setReply(kPath, Reply(200, creditBody("2.6%")));
    showChat(u"王小明"_s);
    ASSERT_TRUE(settled());
    // The memo is stored under 王小明, the buyer on show.
    card()->Userpingjia()->setPlainText(u"爱砍价"_s);
    server.setReply(kPath, Reply(200, creditBody("2%")));
    showChat(u"lisi_2012"_s);
    ASSERT_TRUE(settled());

    card()->notesButton()->click();
    NotesViewer *viewer = card()->Form2();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(viewer->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(viewer->size(), QSize(539, 367));
    EXPECT_EQ(card()->notesButton()->toolTip(), u"本地备忘查看"_s);

    QTreeWidget *list = viewer->buyerList();
    EXPECT_EQ(list->headerItem()->text(0), u"买家帐号"_s);
    EXPECT_EQ(list->columnWidth(1), 272);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    // Newest first, as the file holds them.
    const QTreeWidgetItem *lisi = list->topLevelItem(0);
    const QTreeWidgetItem *wang = list->topLevelItem(1);
    EXPECT_EQ(lisi->text(0), u"lisi_2012"_s);
    EXPECT_EQ(lisi->text(2), u"2%"_s);
    EXPECT_NE(lisi->foreground(2).color(), QColor(Qt::red)); // 2 is not above 2
    EXPECT_EQ(wang->text(1), u"爱砍价"_s);
    EXPECT_EQ(wang->toolTip(1), u"卖家备注内容为:\r\n爱砍价"_s);
    EXPECT_EQ(wang->foreground(2).color(), QColor(Qt::red));
    // The save-time column is filled.
    EXPECT_FALSE(wang->text(3).isEmpty());

    // Tabs: one panel at a time; the learning tab is hidden.
    EXPECT_TRUE(viewer->panel(0)->isVisible());
    // The third tab is hidden.
    EXPECT_FALSE(viewer->tab(2)->isVisible());
    // Clicking tab 1 swaps the visible panel.
    viewer->tab(1)->click();
    EXPECT_FALSE(viewer->panel(0)->isVisible());
    EXPECT_TRUE(viewer->panel(1)->isVisible());

    // Dragged by its top picture.
    const QPoint before = viewer->pos();
    // A press at (100,10) and a move to (130,30) should move the window by (30,20).
    QTest::mousePress(viewer->topPicture(), Qt::LeftButton, {}, QPoint(100, 10));
    // A move with the left button held, sent straight to the picture.
    QMouseEvent move(QEvent::MouseMove, QPointF(130, 30), viewer->topPicture()->mapToGlobal(QPointF(130, 30)),
                     Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewer->topPicture(), &move);
    QTest::mouseRelease(viewer->topPicture(), Qt::LeftButton, {}, QPoint(130, 30));
    EXPECT_EQ(viewer->pos(), before + QPoint(30, 20));

    viewer->closeButton()->click();
    // Closing takes effect over event-loop turns; Form2() must become null within a second.
    QTest::qWait(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return card()->Form2() == nullptr; }, 1000));
}
