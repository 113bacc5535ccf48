#include "form1.h"

#include "aid/buyer_card_widget.h"
#include "aid/learning_form.h"
#include "aid/page_window.h"
#include "aid/phrase_match.h"
#include "aid/win8button.h"
#include "bridge/input_box.h"
#include "controls/skin_button.h"
#include "platform/desktop.h"
#include "platform/virtual_keys.h"
#include "web/clock.h"
#include "web/settings.h"

#include <QElapsedTimer>
#include <QLabel>

namespace kavro::aid {

using namespace Qt::StringLiterals;

namespace {

qint64 monotonicMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

} // namespace

Form1::Form1(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint)
    , m_nowMs(&monotonicMs)
{
    setObjectName(u"Form1"_s);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    resize(600, kHeight);

    // The buyer card and its learning button; they come to life with the card itself.
    m_buyerCard = new BuyerCardWidget(this);
    m_card = m_buyerCard;
    m_card->setGeometry(1, 1, kCardWidth - 1, kHeight - 2);
    // Another buyer: no suggestion row stays selected.
    connect(m_buyerCard, &BuyerCardWidget::buyerChanged, this, [this] { m_rows.MsghotKeyIndex = -1; });
    auto *learn = new controls::SkinButton(u"智能学习"_s, m_card);
    learn->setObjectName(u"learnButton"_s);
    learn->setToolTip(u"自动学习客服聊天"_s);
    learn->setGeometry(m_card->width() - 76, m_card->height() - 26, 70, 22);
    m_learnButton = learn;
    // "智能学习" opens the learning window and pauses the watchers while it is open.
    new LearningLauncher(this);

    // Row 0 is one text line high; every further row is a copy placed right below it.
    for (int i = 0; i < SuggestionRows::kCount; ++i) {
        auto *row = new win8button(this);
        row->setObjectName(u"keyList"_s + QString::number(i));
        row->setGeometry(kRowsLeft, kRowsTop + i * win8button::kHeight, width() - kRowsLeft - 1, win8button::kHeight);
        row->hide();
        connect(row, &win8button::Click, this, [this, row] { PutInputText(row->Caption()); });
        m_keyList.at(size_t(i)) = row;
    }

    m_tipLab = new QLabel(this);
    m_tipLab->setObjectName(u"TipLab"_s);
    QFont tipFont = m_tipLab->font();
    tipFont.setPixelSize(12);
    m_tipLab->setFont(tipFont);
    m_tipLab->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_tipLab->setWordWrap(true); // the robot's tips are longer than a narrow panel is wide
    m_tipLab->setContentsMargins(win8button::kTextLeft, win8button::kTextTop, 0, 0);
    m_tipLab->setGeometry(kRowsLeft, kRowsTop, width() - kRowsLeft, 3 * win8button::kHeight);
    m_tipLab->hide();

    m_timer1.setInterval(InputWatch::kTypingIntervalMs);
    m_timer3.setInterval(kKeyboardMs);
    connect(&m_timer1, &QTimer::timeout, this, &Form1::Timer1Tick);
    connect(&m_timer3, &QTimer::timeout, this, &Form1::Timer3Tick);
}

Form1::~Form1() = default;

void Form1::Start(platform::Hwnd chatWindow, const QString &userName)
{
    WWgztHwnd = chatWindow;
    // The page window found here is the last chat's, not necessarily the one on show:
    // the transcript is looked up afresh at each read instead.
    platform::Hwnd tabHost = 0;
    platform::Hwnd pageWindow = 0;
    m_sdk.GetGzthwnd(chatWindow, m_inputBox, tabHost, pageWindow);
    UserName = userName;
    m_robot = std::make_unique<RobotRunner>(RobotPaths{RobotStore::FilePath(web::programFolder(), UserName),
                                                       web::programFolder() + u"/Library/Word.db"_s,
                                                       web::setting(web::keys::RobotDataPassword)});
    connect(m_robot.get(), &RobotRunner::answered, this, &Form1::showRobotResult);
    m_robot->Prepare();
    m_buyerCard->Start(UserName, [this] { return m_sdk.GetUserName(WWgztHwnd); });
    m_timer1.start();
    m_timer3.start();
}

QString Form1::phraseFilePath() const
{
    return PhraseStore::MsgFilePath(web::programFolder(), UserName);
}

void Form1::LoadUserMsgData()
{
    m_store.LoadUserMsgData(phraseFilePath(), web::Clock::now());
}

void Form1::PutInputText(const QString &text)
{
    bridge::PutInputText(m_inputBox, text);
    m_watch.Inserted(text);
}

QString Form1::readPage()
{
    // The page of the chat on show now: the seller may have switched chats since the
    // last read, and every other chat's page is hidden behind it.
    return m_sdk.GetIeStr(VisiblePageWindow(WWgztHwnd));
}

void Form1::handleText1(const Text1Change &change)
{
    if (change.changed) {
        m_buyerCard->RefreshHint();
        m_rows.HideTip();
    }
    if (change.search)
        MatchPhrases(m_rows, m_store.table(), m_store.phrasesLoaded(), m_watch.Text1());
}

void Form1::Timer1Tick()
{
    const InputWatch::Tick tick = m_watch.Watch(bridge::ReadInputText(m_inputBox), [this] { return readPage(); });
    // The panel moves on: an answer still on its way would land on rows it no longer owns.
    if (m_robot && (tick.text1.changed || tick.robot != RobotStep::None))
        m_robot->Cancel();
    handleText1(tick.text1);
    if (tick.robot == RobotStep::HideRows)
        m_rows.HideAll();
    if (m_timer1.interval() != tick.intervalMs)
        m_timer1.setInterval(tick.intervalMs);

    // The phrase panel may have changed the phrases: search again with the new ones.
    if (m_store.RefreshIfChanged(phraseFilePath(), web::Clock::now()))
        handleText1(m_watch.RerunText1(bridge::ReadInputText(m_inputBox)));

    if (tick.robot == RobotStep::Search) {
        m_rows.HideTip();
        m_rows.HideAll();
        if (!m_timer3.isActive())
            m_timer3.start();
        if (m_robot)
            m_robot->Ask(m_watch.Text4());
    }
    ShowRows();
    if (tick.robot == RobotStep::Search)
        Q_EMIT buyerQuestion(m_watch.Text4());
}

void Form1::showRobotResult(const RobotResult &result)
{
    ShowRobotResult(m_rows, result);
    ShowRows();
}

void Form1::Timer3Tick()
{
    const platform::Desktop *desktop = platform::desktop();
    if (!desktop)
        return;
    KeyState keys;
    keys.tab = desktop->isKeyDown(platform::vk::Tab);
    keys.down = desktop->isKeyDown(platform::vk::Down);
    keys.up = desktop->isKeyDown(platform::vk::Up);
    keys.alt = desktop->isKeyDown(platform::vk::Menu);
    keys.chatForeground = WWgztHwnd != 0 && desktop->foregroundWindow() == WWgztHwnd;
    const KeyMove move = m_navigator.KeyNavigate(m_rows, m_watch.Text1(), keys, m_nowMs());
    if (!move.moved)
        return;
    PutInputText(move.put);
    ShowRows();
}

void Form1::ShowRows()
{
    for (int i = 0; i < SuggestionRows::kCount; ++i)
        keyList(i)->setRow(m_rows.row(i));
    if (m_tipLab->text() != m_rows.tipText)
        m_tipLab->setText(m_rows.tipText);
    if (m_rows.tipVisible) {
        m_tipLab->resize(width() - m_tipLab->x(), m_tipLab->height());
        m_tipLab->show();
        m_tipLab->raise();
    } else {
        m_tipLab->hide();
    }
}

void Form1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutRight();
}

void Form1::layoutRight()
{
    // Each row ends one pixel short of the right edge; the tip reaches it.
    for (win8button *row : m_keyList)
        row->resize(qMax(0, width() - row->x() - 1), row->height());
    if (!m_tipLab->isHidden())
        m_tipLab->resize(qMax(0, width() - m_tipLab->x()), m_tipLab->height());
}

} // namespace kavro::aid
