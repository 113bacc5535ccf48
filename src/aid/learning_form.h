#pragma once
// The learning window Form3: the seller signs in inside its browser, then the learning
// panel shows the range and runs the learning (learning_run.h holds the sequence).
#include "aid/learning_run.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;

namespace kavro::browser {
class Browser;
}

namespace kavro::aid {

class Form1;
class RobotRunner;

class Form3 : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidthTwips = 7005;
    static constexpr int kPanelWidth = kWidthTwips / 15;
    static constexpr int kPanelHeight = 400;
    static constexpr int kCountdownSeconds = 8;

    // services null: the product's (HTTP helpers, the account's database through robot).
    Form3(const QString &userName, RobotRunner *robot, std::unique_ptr<LearningServices> services = nullptr,
          QWidget *parent = nullptr);
    ~Form3() override;

    // Message boxes go here instead of on screen (tests).
    void setMessageHandler(std::function<void(const QString &text, const QString &title)> handler)
    {
        m_messageHandler = std::move(handler);
    }

    LearningRun &run() { return *m_run; }
    browser::Browser *browser() const { return m_browser; }
    QLineEdit *passwordBox() const { return m_password; }
    QPushButton *learnButton() const { return m_learn; }
    QPushButton *helpButton() const { return m_help; }
    QProgressBar *progressBar() const { return m_progress; }
    QLabel *line(int n) const { return m_lines[n - 1]; }
    QLabel *note() const { return m_note; }
    QWidget *tipsPanel() const { return m_tips; }
    QWidget *learningPanel() const { return m_learningPanel; }
    QString statusText() const;
    // Ends the tips' countdown at once ("立即关闭").
    void closeTips();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    class View;
    void countdownTick();

    std::unique_ptr<View> m_view;
    std::shared_ptr<LearningRun> m_run;
    std::function<void(const QString &, const QString &)> m_messageHandler;

    QWidget *m_left = nullptr;
    browser::Browser *m_browser = nullptr;
    QWidget *m_tips = nullptr;
    QLabel *m_tipsText = nullptr;
    QLabel *m_countdown = nullptr;
    QWidget *m_learningPanel = nullptr;
    QLineEdit *m_password = nullptr;
    QLabel *m_lines[4] = {};
    QLabel *m_note = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_help = nullptr;
    QPushButton *m_learn = nullptr;
    QStatusBar *m_status = nullptr;
    QTimer *m_countdownTimer = nullptr;
    int m_countdownLeft = 0;
    bool m_activated = false;
};

// The typing-aid panel's "智能学习" button: opens the learning window unless it is open
// (ShifouXuexi), pausing the panel's watchers (Timer1, Timer3) until it closes.
class LearningLauncher : public QObject {
    Q_OBJECT
public:
    explicit LearningLauncher(Form1 *form1);
    ~LearningLauncher() override;

    void Open();
    bool ShifouXuexi() const { return !m_form3.isNull(); }
    Form3 *form3() const { return m_form3; }
    // Tests give each window its services and message handler before it is shown.
    void setPrepare(std::function<std::unique_ptr<LearningServices>()> services,
                    std::function<void(Form3 &)> prepare)
    {
        m_services = std::move(services);
        m_prepare = std::move(prepare);
    }

private:
    Form1 *m_form1;
    QPointer<Form3> m_form3;
    bool m_timer1WasActive = false;
    bool m_timer3WasActive = false;
    std::function<std::unique_ptr<LearningServices>()> m_services;
    std::function<void(Form3 &)> m_prepare;
};

} // namespace kavro::aid
