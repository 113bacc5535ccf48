/*
 * Builds the learning window, a fixed-size window with three parts: a browser showing the sign-in
 * page under a tips cover, a learning panel waiting to its right, and a status bar below. Browser
 * events and the Learn button go to a shared LearningRun, which drives the widgets through the
 * nested View. LearningLauncher opens one such window at a time from Form1 and stops Form1's
 * Timer1 and Timer3 while it is open. It restarts whichever of them had been running once the
 * window is destroyed.
 */
#include "learning_form.h"

#include "aid/form1.h"
#include "aid/learning_services.h"
#include "aid/robot.h"
#include "browser/browser.h"
#include "web/settings.h"
#include "web/settings_keys.h"
#include "web/shell.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace kavro::aid {

using namespace Qt::StringLiterals;

namespace {

const QString kTips = u"为了学习的速度更快请注意一下设置\n\n"
                      "1、请关闭本地所有的下载程序,迅雷、视频下载等等。\n\n"
                      "2、学习的过程中我们会临时给您关闭掉辅助输入的所有功能。\n"
                      "\u3000 学习完成或关闭本窗口后功能恢复。\n\n"
                      "3、学习的授权帐号必须是主帐号,如果您觉得输入密码不安全\n"
                      "\u3000 可以在本地登录一个主帐号旺旺。直接点击【快捷登录】\n"
                      "\u3000 无需输入帐号密码。 "_s;

} // namespace

// The window as the learning sequence sees it.
class Form3::View final : public LearningView {
public:
    // Holds the window by reference; LearningRun drops its pointer to this view on Stop, so its
    // calls end before the widgets go.
    explicit View(Form3 &f) : m_f(f) {}
    void setStatus(const QString &text) override { m_f.m_status->showMessage(text); }
    void setLine(int line, const QString &text) override { m_f.m_lines[line - 1]->setText(text); }
    void setNote(const QString &text) override
    {
        m_f.m_note->setText(text);
        m_f.m_note->setVisible(!text.isEmpty());
    }
    void setProgress(int value, int maximum) override
    {
        // A maximum of 0 becomes 1, so the bar gets a range of 0 to 1 instead of 0 to 0, which
        // QProgressBar draws as a busy indicator.
        m_f.m_progress->setRange(0, std::max(maximum, 1));
        m_f.m_progress->setValue(value);
    }
    void setLearnEnabled(bool enabled) override { m_f.m_learn->setEnabled(enabled); }
    void setPasswordRed(bool red) override
    {
        QPalette pal = m_f.m_password->palette();
        pal.setColor(QPalette::Base, red ? QColor(0xff, 0, 0) : QColor(Qt::white));
        m_f.m_password->setPalette(pal);
    }
    QString password() const override { return m_f.m_password->text(); }
    void message(const QString &text, const QString &title) override
    {
        // With a handler set nothing is shown on screen; otherwise the modal box returns only
        // after the seller closes it.
        if (m_f.m_messageHandler)
            m_f.m_messageHandler(text, title);
        else
            QMessageBox::information(&m_f, title, text);
    }
    void fillSignInForm(const QString &name) override
    {
        m_f.m_browser->setElementValue(QString::fromUtf16(kSignInNameField), name);
        m_f.m_browser->setBodyAttribute(u"scroll"_s, u"no"_s);
    }
    void openInBrowser(const QString &address) override { m_f.m_browser->open(address); }
    void placeBrowserOverPanel() override
    {
        // Reaches two pixels past each edge of the left panel: a 467 by 400 panel gives a 471 by
        // 404 rectangle at (-2, -2).
        m_f.m_browser->place(QRect(-2, -2, m_f.m_left->width() + 4, m_f.m_left->height() + 4));
    }
    void showLearningPanel() override
    {
        // The panel waits at x = kPanelWidth, outside the fixed-width window; taking the left
        // panel's geometry and raising it puts it over the browser.
        m_f.m_learningPanel->setGeometry(m_f.m_left->geometry());
        m_f.m_learningPanel->raise();
    }
    void unload() override
    {
        // Not from inside the sequence that asks for it.
        QTimer::singleShot(0, &m_f, [f = &m_f] { f->close(); });
    }

private:
    Form3 &m_f;
};

Form3::Form3(const QString &userName, RobotRunner *robot, std::unique_ptr<LearningServices> services, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::WindowMinimizeButtonHint)
{
    setObjectName(u"Form3"_s);
    // Closing deletes the window, which the launcher's QPointer and its destroyed connection
    // depend on.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"Kavro智能学习"_s);

    // The left panel: the sign-in browser under the tips.
    m_left = new QWidget(this);
    // kPanelWidth is 7005 / 15 = 467, so the window ends up 467 wide and 400 + 22 high with the
    // status bar.
    m_left->setGeometry(0, 0, kPanelWidth, kPanelHeight);
    m_browser = new browser::Browser(m_left);
    m_browser->setGeometry(0, 0, kPanelWidth, kPanelHeight);
    m_tips = new QWidget(m_left);
    m_tips->setAutoFillBackground(true);
    m_tips->setGeometry(m_left->rect());
    auto *tipsLayout = new QVBoxLayout(m_tips);
    m_tipsText = new QLabel(kTips, m_tips);
    m_tipsText->setWordWrap(true);
    tipsLayout->addWidget(m_tipsText, 1);
    m_countdown = new QLabel(m_tips);
    tipsLayout->addWidget(m_countdown);
    auto *closeNow = new QLabel(u"<a href=\"#\">立即关闭</a>"_s, m_tips);
    closeNow->setObjectName(u"closeTips"_s);
    connect(closeNow, &QLabel::linkActivated, this, &Form3::closeTips);
    tipsLayout->addWidget(closeNow);

    // The learning panel, out of view until the service has been probed.
    m_learningPanel = new QWidget(this);
    m_learningPanel->setAutoFillBackground(true);
    m_learningPanel->setGeometry(kPanelWidth, 0, kPanelWidth, kPanelHeight);
    auto *panel = new QVBoxLayout(m_learningPanel);
    auto *passwordFrame = new QGroupBox(u"聊天记录查看密码"_s, m_learningPanel);
    auto *passwordLayout = new QVBoxLayout(passwordFrame);
    m_password = new QLineEdit(passwordFrame);
    m_password->setObjectName(u"passwordBox"_s);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setAutoFillBackground(true);
    passwordLayout->addWidget(m_password);
    passwordLayout->addWidget(new QLabel(u"填写E客服在线聊天记录密码,没有留空."_s, passwordFrame));
    panel->addWidget(passwordFrame);
    auto *progressFrame = new QGroupBox(u"学习进度"_s, m_learningPanel);
    auto *progressLayout = new QVBoxLayout(progressFrame);
    for (QLabel *&l : m_lines) {
        l = new QLabel(progressFrame);
        // The lines carry nicks and replies from the chat-record pages: never rich text.
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        progressLayout->addWidget(l);
    }
    m_progress = new QProgressBar(progressFrame);
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    progressLayout->addWidget(m_progress);
    panel->addWidget(progressFrame);
    m_note = new QLabel(m_learningPanel);
    m_note->setTextFormat(Qt::PlainText);
    m_note->setStyleSheet(u"color: red"_s);
    m_note->hide();
    panel->addWidget(m_note);
    auto *buttons = new QHBoxLayout;
    m_help = new QPushButton(u"帮助"_s, m_learningPanel);
    m_learn = new QPushButton(u"自动学习"_s, m_learningPanel);
    buttons->addWidget(m_help);
    buttons->addStretch(1);
    buttons->addWidget(m_learn);
    panel->addLayout(buttons);
    panel->addStretch(1);

    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    m_status->setGeometry(0, kPanelHeight, kPanelWidth, 22);
    setFixedSize(kPanelWidth, kPanelHeight + 22);

    // Without injected services the product's set is built from the account's robot file, the
    // shared word database and the stored data password.
    if (!services)
        services = std::make_unique<ProductLearningServices>(
            RobotPaths{RobotStore::FilePath(web::programFolder(), userName),
                       web::programFolder() + u"/Library/Word.db"_s, web::setting(web::keys::RobotDataPassword)},
            robot);
    // The view is made before the run because the run keeps a raw pointer to it.
    m_view = std::make_unique<View>(*this);
    m_run = std::make_shared<LearningRun>(
        m_view.get(), std::move(services),
        LearningHosts{web::setting(web::keys::LoginHost), web::setting(web::keys::TradeHost),
                      web::setting(web::keys::EServiceHost)},
        userName);

    connect(m_help, &QPushButton::clicked, this, [] { web::OpenWithShell(web::setting(web::keys::RobotHelpPage)); });
    connect(m_learn, &QPushButton::clicked, this, [this] { (void)m_run->Run(); });
    connect(m_browser, &browser::Browser::navigated, this, [this](const QUrl &url) {
        // Once an address is off the sign-in host, the browser is moved out of sight and the tips
        // text says to wait for the data.
        if (!m_run->OnSignInHost(url.toString())) {
            m_browser->moveOutOfSight();
            m_tipsText->setText(u"等待数据加载完成"_s);
        }
    });
    connect(m_browser, &browser::Browser::documentComplete, this, [this](const QUrl &url, bool) {
        // The guarded pointer lets the markup request yield an empty string if the browser has
        // been deleted before the run asks for it.
        QPointer<browser::Browser> page = m_browser;
        (void)m_run->DocumentComplete(url.toString(), [page]() -> QCoro::Task<QString> {
            if (!page)
                co_return QString();
            co_return co_await page->html();
        });
    });

    m_countdownTimer = new QTimer(this);
    m_countdownTimer->setInterval(1000);
    connect(m_countdownTimer, &QTimer::timeout, this, &Form3::countdownTick);

    m_run->Load();
}

Form3::~Form3()
{
    // Stops the shared run, which may outlive the window inside a pending coroutine, so that it no
    // longer reaches this window's view.
    m_run->Stop();
}

QString Form3::statusText() const
{
    return m_status->currentMessage();
}

void Form3::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The tips countdown runs only on the first show and only while no learning range has been
    // read.
    if (m_activated || m_run->range())
        return;
    m_activated = true;
    m_status->showMessage(u"请登录您的店铺【主帐号】,如不想输入帐号密码可以在本地登录一个主帐号的旺旺。"_s);
    m_countdownLeft = kCountdownSeconds;
    m_countdown->setText(u"提示 "_s + QString::number(m_countdownLeft) + u" 秒后关闭"_s);
    m_countdownTimer->start();
}

void Form3::countdownTick()
{
    // Starting from 8, the ticks show 7 down to 1, and the eighth tick, about eight seconds after
    // showing, reaches 0 and closes the tips.
    if (--m_countdownLeft > 0) {
        m_countdown->setText(u"提示 "_s + QString::number(m_countdownLeft) + u" 秒后关闭"_s);
        return;
    }
    closeTips();
}

void Form3::closeTips()
{
    m_countdownTimer->stop();
    if (m_tips->isHidden())
        return;
    // The browser is placed over the panel before the cover is hidden, so the sign-in page fills
    // the left side.
    m_view->placeBrowserOverPanel();
    m_tips->hide();
}

void Form3::closeEvent(QCloseEvent *event)
{
    // Whatever was learned in this run is dropped.
    m_run->Stop();
    QWidget::closeEvent(event);
}

LearningLauncher::LearningLauncher(Form1 *form1) : QObject(form1), m_form1(form1)
{
    if (QAbstractButton *button = form1->learnButton())
        connect(button, &QAbstractButton::clicked, this, &LearningLauncher::Open);
}

LearningLauncher::~LearningLauncher()
{
    // The panel goes away (the workbench closed): its learning window goes with it.
    if (m_form3)
        m_form3->close();
}

void LearningLauncher::Open()
{
    // A window that is already open is left as it is; no second one is made.
    if (ShifouXuexi())
        return;
    // The window has no parent; a missing factory or a null result from it makes the window build
    // the product services.
    auto *form3 = new Form3(m_form1->UserName, m_form1->robot(), m_services ? m_services() : nullptr);
    m_form3 = form3;
    if (m_prepare)
        m_prepare(*form3);
    // Whether each timer ran is recorded before both are stopped, so the destroyed handler
    // restarts only those that were running.
    m_timer1WasActive = m_form1->Timer1().isActive();
    m_timer3WasActive = m_form1->Timer3().isActive();
    m_form1->Timer1().stop();
    m_form1->Timer3().stop();
    connect(form3, &QObject::destroyed, this, [this] {
        // The watchers resume as they were; Timer3 is otherwise started on demand.
        if (m_timer1WasActive)
            m_form1->Timer1().start();
        if (m_timer3WasActive)
            m_form1->Timer3().start();
    });
    form3->show();
}

} // namespace kavro::aid
