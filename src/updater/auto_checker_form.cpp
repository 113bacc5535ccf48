/*
 * Builds the small start-up window with the build number and a progress strip, and runs the update
 * check once through a FormView that forwards progress and errors to the widgets while they exist.
 * run() places and shows the window and starts RunUpdateCheck. It ends with updaterStarted() when
 * the check launched the updater, or finished() for every other outcome.
 */
#include "updater/auto_checker_form.h"

#include "controls/message_box.h"
#include "platform/program_info.h"
#include "updater/checker_geometry.h"
#include "updater/progress_strip.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kavro::updater {

namespace {

// What the check shows, passed on to the window while it exists.
class FormView : public CheckView
{
public:
    FormView(QWidget *form, ProgressStrip *bar) : form_(form), bar_(bar) {}
    void setBarValue(int value) override
    {
        if (bar_)
            bar_->setValue(value);
    }
    void setBarText(const QString &text) override
    {
        if (bar_)
            bar_->setText(text);
    }
    void showError(const QString &text) override
    {
        controls::MessageBox::show(form_, QMessageBox::Critical, u"错误"_s, text);
    }

private:
    QPointer<QWidget> form_;
    // QPointers because the check keeps the shared view alive after the window may be gone; each
    // setter then does nothing.
    QPointer<ProgressStrip> bar_;
};

} // namespace

AutoCheckerForm::AutoCheckerForm(QWidget *parent)
    : AutoCheckerForm(CheckSetup::forProgram(CheckMode::Host), parent)
{
}

AutoCheckerForm::AutoCheckerForm(CheckSetup setup, QWidget *parent)
    // A tool window stays out of the task list.
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), setup_(std::move(setup))
{
    setObjectName(u"AutoCheckerForm"_s);
    // Shown without taking the focus from the window in use.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    build_ = new QLabel(u" Build "_s + QString::fromLatin1(platform::kBuildNumber), this);
    build_->setObjectName(u"BuildLabel"_s);
    bar_ = new ProgressStrip(this);
    bar_->setObjectName(u"Bar"_s);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setText(u"效验文件完整"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->addWidget(build_);
    layout->addStretch();
    layout->addWidget(bar_);

    // Fixed before the mask, which is cut from rect() and would not follow a later resize.
    setFixedSize(kCheckerSize);
    // Rounded corners, 3 pixels.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), 3, 3);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
    place();
}

void AutoCheckerForm::place()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // On a 1920 x 1080 screen with a 40-pixel task bar at the bottom, the 320 x 80 window goes to
    // (1600, 959).
    setGeometry(CheckerGeometry(screen->geometry(), screen->availableGeometry(), size()));
}

void AutoCheckerForm::run()
{
    // A second call does nothing, so only one check runs per window.
    if (started_)
        return;
    started_ = true;
    // Placed again, in case the screen changed since construction.
    place();
    show();
    raise();
    auto view = std::make_shared<FormView>(this, bar_);
    QCoro::connect(RunUpdateCheck(setup_, view), this, [this](CheckOutcome outcome) {
        if (outcome == CheckOutcome::StartedUpdater)
            emit updaterStarted();
        else
            emit finished();
    });
}

} // namespace kavro::updater
