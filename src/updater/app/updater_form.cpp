/*
 * Builds the frameless updater window by hand: a draggable title strip with a close button, the
 * release page in a browser view, and a progress area with the bar and the main button.
 * LayoutUpdater gives the geometry at construction and on each resize. The first click runs
 * RunUpdaterDownload through a FormView, guarded by running_. A Finished outcome sets done_, after
 * which the same button starts the host and closes the window. downloadEnded reports every
 * outcome.
 */
#include "updater/app/updater_form.h"

#include "browser/browser.h"
#include "controls/message_box.h"
#include "controls/skin_button.h"
#include "updater/app/updater_layout.h"
#include "updater/progress_strip.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace kavro::updater {

namespace {

// What the flow shows, passed on to the window while it exists.
class FormView : public UpdaterView {
public:
    FormView(QWidget *form, ProgressStrip *bar, QAbstractButton *button)
        : form_(form),
          bar_(bar),
          button_(button)
    {
    }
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
    void setMainButtonVisible(bool visible) override
    {
        if (button_) {
            button_->setVisible(visible);
            // Let the window repaint before the request goes out.
            QCoreApplication::processEvents();
        }
    }
    void setMainButtonText(const QString &text) override
    {
        if (button_)
            button_->setText(text);
    }
    void setBarVisible(bool visible) override
    {
        if (bar_)
            bar_->setVisible(visible);
    }

private:
    // QPointers because the flow keeps the shared view after the form may be gone; each setter
    // then finds null and does nothing.
    QPointer<QWidget> form_;
    QPointer<ProgressStrip> bar_;
    QPointer<QAbstractButton> button_;
};

const QColor kTitleColor(51, 70, 80);
const QColor kStripColor(236, 241, 245);

} // namespace

UpdaterForm::UpdaterForm(QWidget *parent)
    : UpdaterForm(CheckSetup::forProgram(CheckMode::Updater), QCoreApplication::applicationDirPath(), parent)
{
}

UpdaterForm::UpdaterForm(CheckSetup setup, QString ownFolder, QWidget *parent)
    // A tool window stays out of the task bar.
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      setup_(std::move(setup)),
      ownFolder_(std::move(ownFolder))
{
    // The caller's setup is forced into updater mode too, so both constructors behave alike.
    setup_.mode = CheckMode::Updater;
    setObjectName(u"Form1"_s);
    setWindowTitle(u"Kavro升级"_s);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(196, 206, 214)); // the 1-pixel frame
    setPalette(p);

    image1_ = new QWidget(this);
    image1_->setObjectName(u"Image1"_s);
    image1_->setAutoFillBackground(true);
    QPalette strip = image1_->palette();
    strip.setColor(QPalette::Window, kStripColor);
    image1_->setPalette(strip);
    // The form handles the strip's mouse presses itself, in eventFilter.
    image1_->installEventFilter(this);

    label3_ = new QLabel(u"Kavro升级"_s, image1_);
    label3_->setObjectName(u"Label3"_s);
    label3_->move(10, (kTitleHeight - label3_->sizeHint().height()) / 2);
    // Presses on the title text drag the window too.
    label3_->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *close = new controls::SkinButton(u"×"_s, this);
    close->setObjectName(u"iButton2"_s);
    close->setCaptionColor(kTitleColor);
    close->setHoverColor(QColor(255, 85, 0));
    iButton2_ = close;
    connect(iButton2_, &QAbstractButton::clicked, this, &QWidget::close);

    picture1_ = new QWidget(this);
    picture1_->setObjectName(u"Picture1"_s);
    picture1_->setAutoFillBackground(true);
    QPalette white = picture1_->palette();
    white.setColor(QPalette::Window, Qt::white);
    picture1_->setPalette(white);

    // The page view: silent, no context menu; shown only once a page has loaded.
    ie_ = new browser::Browser(picture1_);
    ie_->setObjectName(u"ie"_s);
    ie_->hide();
    connect(ie_, &browser::Browser::documentComplete, this,
            [this](const QUrl &, bool ok) { pageLoaded(ok); });

    picture2_ = new QWidget(this);
    picture2_->setObjectName(u"Picture2"_s);
    picture2_->setAutoFillBackground(true);
    picture2_->setPalette(white);

    bar_ = new ProgressStrip(picture2_);
    bar_->setObjectName(u"Bar"_s);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setText(QString());
    bar_->hide();

    auto *main = new controls::SkinButton(DownloadCaption(), this);
    main->setObjectName(u"iButton1"_s);
    main->setCaptionColor(Qt::white);
    main->setFaceColor(QColor(255, 102, 0), QColor(255, 133, 51));
    iButton1_ = main;
    connect(iButton1_, &QAbstractButton::clicked, this, &UpdaterForm::mainButtonClicked);

    resize(kUpdaterSize);
    // Centred on the primary screen: at 640 x 406 on a 1920 x 1080 screen at the origin, the
    // centres are (959, 539) and (319, 202), so the window goes to (640, 337). With no screen it
    // keeps its default place.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    // Laid out at once rather than waiting for the resize event, which a hidden widget only
    // receives when it is shown.
    layoutParts();

    // Requested at construction; the view stays hidden until pageLoaded reports success.
    ie_->open(releasePageAddress());
}

QString UpdaterForm::releasePageAddress() const
{
    return setup_.serviceAddress + u"/2/Updata.htm"_s;
}

void UpdaterForm::layoutParts()
{
    const UpdaterLayout l = LayoutUpdater(size());
    image1_->setGeometry(l.titleStrip);
    iButton2_->setGeometry(l.closeButton);
    picture1_->setGeometry(l.pageArea);
    ie_->setGeometry(l.page);
    picture2_->setGeometry(l.progressArea);
    bar_->setGeometry(l.bar);
    iButton1_->setGeometry(l.mainButton);
    // Raised last so both buttons stay above the strips and areas they overlap; the main button
    // lies over the progress area, kMainButtonOffset below its top.
    iButton2_->raise();
    iButton1_->raise();
}

void UpdaterForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Skipped while minimized, so the parts keep the layout of the last normal size.
    if (!isMinimized())
        layoutParts();
}

bool UpdaterForm::eventFilter(QObject *watched, QEvent *event)
{
    // A press on the title strip moves the window as a caption would.
    if (watched == image1_ && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (QWindow *window = windowHandle())
            window->startSystemMove();
        // Consumed even without a native window, so the strip never handles the press itself.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void UpdaterForm::pageLoaded(bool ok)
{
    // On a failed load the view stays hidden and the white page area shows instead.
    if (!ok)
        return;
    ie_->show();
    ie_->setBodyAttribute(u"scroll"_s, u"no"_s);
}

void UpdaterForm::mainButtonClicked()
{
    // Second phase: once a download has Finished, the button starts the host from ownFolder_ and
    // closes the window, whether or not the host was found.
    if (done_) {
        StartHostAfterUpdate(ownFolder_, setup_.runProgram);
        close();
        return;
    }
    // setMainButtonVisible processes events while the flow starts, so a queued click can arrive
    // here with running_ already set.
    if (running_)
        return;
    running_ = true;
    auto view = std::make_shared<FormView>(this, bar_, iButton1_);
    QCoro::connect(RunUpdaterDownload(setup_, view), this, [this](CheckOutcome outcome) {
        running_ = false;
        // Only Finished arms the second phase; after any other outcome the flow leaves the button
        // hidden, so the window can only be closed.
        done_ = outcome == CheckOutcome::Finished;
        emit downloadEnded(outcome);
    });
}

} // namespace kavro::updater
