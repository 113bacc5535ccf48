#pragma once
// A phrase panel in a container window of its own, working on a temporary account
// folder, with the substitute IM client's input box to put phrases into. Message boxes
// and file dialogs are answered by the test; the clock is fixed.
#include "controls/file_dialog.h"
#include "controls/message_box.h"
#include "phrases/form1.h"
#include "phrases/listmark.h"
#include "phrases/listmark2.h"
#include "phrases/phrase_library.h"
#include "phrases/user_control1.h"
#include "phrases/win8button.h"
#include "support/sim/sim_world.h"
#include "web/clock.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace kavro::phrases::test {

inline const QString kAccountFolder = QStringLiteral("文具小铺");

// Two categories: 售后 (id 1001) with three phrases, 问候 (id 2002) with one.
inline const QList<Category> kTwoCategories = {
    {QStringLiteral("售后"), QStringLiteral("退换货"), 1001},
    {QStringLiteral("问候"), QStringLiteral("打招呼"), 2002},
};
inline const QList<Phrase> kAfterSalesPhrases = {
    {QStringLiteral("亲，七天无理由退换哦"), QStringLiteral("退换"), 0x0000FF},
    {QStringLiteral("运费险已经为您购买"), {}, 0},
    {QStringLiteral("亲，包邮的哦\r\n顺丰发货"), QStringLiteral("包邮"), 0x008000},
};
inline const QList<Phrase> kGreetingPhrases = {
    {QStringLiteral("亲，在的，请问有什么可以帮您？"), QStringLiteral("在吗"), 0},
};

class PanelTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(kAccountFolder));
        pointerAway(); // no row is under the pointer when the window shows
        controls::MessageBox::setTestMode(true);
        controls::FileDialog::setTestMode(true);
        web::Clock::setNowForTest(QDateTime(QDate(2024, 5, 6), QTime(10, 30, 15)));
        container.resize(536, 640);
        form = new Form1(&container);
        form->setGeometry(0, 0, 536, 640);
    }

    void TearDown() override
    {
        controls::MessageBox::setTestMode(false);
        controls::FileDialog::setTestMode(false);
        web::Clock::setNowForTest(std::nullopt);
    }

    QString programFolder() const { return dir.path(); }
    QString msgFile() const { return msgFilePath(QDir(dir.path()).filePath(kAccountFolder)); }

    // Writes the two example categories and their phrases before the panel reads them.
    void writeExample() const
    {
        ASSERT_TRUE(SaveList(msgFile(), kTwoCategories));
        ASSERT_TRUE(SaveList(msgFile(), QStringLiteral("1001"), kAfterSalesPhrases));
        ASSERT_TRUE(SaveList(msgFile(), QStringLiteral("2002"), kGreetingPhrases));
    }

    // Starts the panel on the account folder, shown in an active window, putting
    // phrases into the example world's input box.
    void start()
    {
        form->Start(programFolder(), kAccountFolder);
        form->setInputBox(world->client.inputBox(testsupport::kShopAccount));
        container.show();
        container.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&container));
    }

    Listmark2 &categories() const { return *form->categoryList(); }
    UserControl1 &phrases() const { return *form->phraseList(); }
    QString inputText() const { return world->client.inputText(testsupport::kShopAccount); }

    // The pointer comes over a row, as the window system tells it.
    static void enter(QWidget *row)
    {
        const QPoint local(row->width() / 2, row->height() / 2);
        QCursor::setPos(row->mapToGlobal(local));
        QEnterEvent event(QPointF(local), QPointF(row->mapTo(row->window(), local)), QPointF(row->mapToGlobal(local)));
        QApplication::sendEvent(row, &event);
    }
    // Typing as the keyboard does it, one character after the other (QTest::keyClicks
    // only knows ASCII).
    static void type(QWidget *widget, const QString &text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QString character = text.mid(i, length);
            i += length - 1;
            const Qt::Key key = character.size() == 1 && character.at(0).unicode() < 0x80
                ? Qt::Key(character.at(0).toUpper().unicode())
                : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Click, widget, key, character, Qt::NoModifier);
        }
    }
    // The pointer goes far away from every row.
    static void pointerAway() { QCursor::setPos(QPoint(5000, 5000)); }

    // The categories of the file as the logic reads them.
    QList<Category> storedCategories() const { return LoadUserMsgList(msgFile()); }
    QList<Phrase> storedPhrases(qint32 id) const { return loadPhraseList(msgFile(), QString::number(id)); }

    std::unique_ptr<testsupport::SimWorld> world = testsupport::TwoAccountsOneWorkbench();
    QTemporaryDir dir;
    QWidget container;
    Form1 *form = nullptr;
};

} // namespace kavro::phrases::test
