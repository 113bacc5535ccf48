#pragma once
// The updater's window: the maker's release page above, the progress area below with
// the main button "下载最新版本" that runs the download, then "完    成" that starts the host
// and ends the updater.
#include "updater/app/updater_flow.h"

#include <QWidget>

class QAbstractButton;
class QLabel;

namespace kavro::browser {
class Browser;
}

namespace kavro::updater {

class ProgressStrip;

class UpdaterForm : public QWidget {
    Q_OBJECT
public:
    // The product's updater: settings, the built-in key, RunProgram, HttpGet; the host
    // is looked for beside this program.
    explicit UpdaterForm(QWidget *parent = nullptr);
    // An updater of the caller's making (tests): its check, and the folder it starts the
    // host from.
    UpdaterForm(CheckSetup setup, QString ownFolder, QWidget *parent = nullptr);

    // The release page's address.
    QString releasePageAddress() const;

    QWidget *titleStrip() const { return image1_; }
    QLabel *titleLabel() const { return label3_; }
    QAbstractButton *closeButton() const { return iButton2_; }
    QAbstractButton *mainButton() const { return iButton1_; }
    QWidget *pageArea() const { return picture1_; }
    browser::Browser *page() const { return ie_; }
    QWidget *progressArea() const { return picture2_; }
    ProgressStrip *bar() const { return bar_; }

signals:
    // The download ended (the caption, bar and texts are already up to date).
    void downloadEnded(kavro::updater::CheckOutcome outcome);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void mainButtonClicked();
    void pageLoaded(bool ok);
    void layoutParts();

    CheckSetup setup_;
    QString ownFolder_;
    bool running_ = false;
    bool done_ = false;

    QWidget *image1_ = nullptr;
    QLabel *label3_ = nullptr;
    QAbstractButton *iButton2_ = nullptr;
    QWidget *picture1_ = nullptr;
    browser::Browser *ie_ = nullptr;
    QWidget *picture2_ = nullptr;
    ProgressStrip *bar_ = nullptr;
    QAbstractButton *iButton1_ = nullptr;
};

} // namespace kavro::updater
