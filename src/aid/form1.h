#pragma once
// The typing-aid panel docked below the chat window: phrase suggestions while the seller
// types, the answer robot's suggestions while the input box is empty, and picking one
// with the mouse or Tab, Down and Up. The buyer card fills its left part.
#include "aid/input_watch.h"
#include "aid/key_navigate.h"
#include "aid/phrase_store.h"
#include "aid/robot.h"
#include "aid/suggestion_rows.h"
#include "bridge/aliwangwang_sdk.h"
#include "platform/types.h"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QAbstractButton;

namespace kavro::aid {

class BuyerCardWidget;
class win8button;

class Form1 : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeightTwips = 2325;
    static constexpr int kHeight = kHeightTwips / 15;
    // The buyer card takes the left part; the rows start after it.
    static constexpr int kCardWidth = 200;
    static constexpr int kRowsLeft = kCardWidth + 1;
    static constexpr int kRowsTop = 1;
    static constexpr int kKeyboardMs = 20;

    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    // Attaches to the chat window: finds its input box through this panel's own bridge,
    // takes the account folder name and starts the timers.
    void Start(platform::Hwnd chatWindow, const QString &userName);

    // Reloads the phrase table from the account's phrase file; a missing file keeps it.
    void LoadUserMsgData();
    // Puts the text into the input box, remembering it so its echo starts no search.
    void PutInputText(const QString &text);

    QString UserName;
    platform::Hwnd WWgztHwnd = 0;

    // The input box text as last read, and the buyer's last message.
    const QString &Text1() const { return m_watch.Text1(); }
    const QString &Text4() const { return m_watch.Text4(); }
    platform::Hwnd inputBox() const { return m_inputBox; }
    QString phraseFilePath() const;

    SuggestionRows &rows() { return m_rows; }
    const SuggestionRows &rows() const { return m_rows; }
    int MsghotKeyIndex() const { return m_rows.MsghotKeyIndex; }
    int MsghotMax() const { return m_rows.MsghotMax; }

    win8button *keyList(int i) const { return m_keyList.at(size_t(i)); }
    QLabel *TipLab() const { return m_tipLab; }
    QWidget *card() const { return m_card; }
    BuyerCardWidget *buyerCard() const { return m_buyerCard; }
    QAbstractButton *learnButton() const { return m_learnButton; }
    QTimer &Timer1() { return m_timer1; }
    QTimer &Timer3() { return m_timer3; }

    // The answer robot of this account (null before Start).
    RobotRunner *robot() const { return m_robot.get(); }

    // The monotonic clock of the key repeat rule (tests advance their own).
    void setMonotonicClock(std::function<qint64()> nowMs) { m_nowMs = std::move(nowMs); }

public Q_SLOTS:
    // One tick of Timer1: the input box, the transcript (while the box is empty) and the
    // phrase file.
    void Timer1Tick();
    // One tick of Timer3: the keys that pick a row.
    void Timer3Tick();
    // Redraws the rows and the tip from the rows model (after it was filled from outside).
    void ShowRows();

Q_SIGNALS:
    // The buyer's last message changed while the box is empty: look for answers.
    void buyerQuestion(const QString &question);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void handleText1(const Text1Change &change);
    void showRobotResult(const RobotResult &result);
    void layoutRight();
    QString readPage();

    bridge::AliwangwangSDK m_sdk; // this panel's own bridge, with results of its own
    platform::Hwnd m_inputBox = 0;

    InputWatch m_watch;
    PhraseStore m_store;
    SuggestionRows m_rows;
    KeyNavigator m_navigator;
    // Kept while the panel lives: the database stays open and its index built.
    std::unique_ptr<RobotRunner> m_robot;
    std::function<qint64()> m_nowMs;

    std::array<win8button *, SuggestionRows::kCount> m_keyList{};
    QLabel *m_tipLab = nullptr;
    QWidget *m_card = nullptr;
    BuyerCardWidget *m_buyerCard = nullptr;
    QAbstractButton *m_learnButton = nullptr;
    QTimer m_timer1;
    QTimer m_timer3;
};

} // namespace kavro::aid
