#pragma once
// The backup panel: backs the account's phrase file up to the maker's service, restores
// it from there, and changes the operation password that guards it. The sequences live
// in BackupFlow; this is what the seller sees of them.
#include "phrases/backup_flow.h"

#include <QTimer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace kavro::controls {
class LinkLabel;
class MultiLineToolTip;
class SkinButton;
} // namespace kavro::controls

namespace kavro::phrases {

// The busy animation: a turning arc.
class BusyMark : public QWidget {
    Q_OBJECT
public:
    explicit BusyMark(QWidget *parent = nullptr);
    void start();
    void stop();
    bool isRunning() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer m_timer;
    int m_angle = 0;
};

class BackupPanel : public QWidget, private BackupSink {
    Q_OBJECT
public:
    // 330 and 420 twips from the phrase panel's left and top edges.
    static constexpr QPoint kPosition{330 / 15, 420 / 15};
    // The password boxes take at most this many characters.
    static constexpr int kPasswordLength = 10;

    // post: how requests go out (web::PostForm unless a test gives another).
    explicit BackupPanel(QWidget *panel, FormPost post = {});
    ~BackupPanel() override;

    // The account folder name and its phrase file; ends a request still waiting.
    void setAccount(const QString &userName, const QString &msgFile);
    // The maker's server ("http://host[:port]"); the MakerServer setting until set.
    void setServerAddress(const QString &makerServer);
    QString serverAddress() const { return m_makerServer; }

    void open();
    // The buttons and the mode link.
    void backup();
    void restoreOrChangePassword();
    void switchMode();

    bool changeMode() const { return m_changeMode; }
    // A backup or a restore is waiting for the service.
    bool busy() const { return m_busyMark->isRunning(); }
    // Requests sent and not answered yet.
    int pending() const { return m_flow.pending(); }

    QLineEdit *passwordBox() const { return m_passwordBox; }
    QLineEdit *newPasswordBox() const { return m_newPasswordBox; }
    controls::LinkLabel *modeLink() const { return m_modeLink; }
    controls::SkinButton *backupButton() const { return m_backupButton; }
    controls::SkinButton *restoreButton() const { return m_restoreButton; }
    QToolButton *closeButton() const { return m_closeButton; }
    QLabel *statusLine() const { return m_status; }
    BusyMark *busyMark() const { return m_busyMark; }
    QPlainTextEdit *replyBox() const { return m_replyBox; }
    controls::MultiLineToolTip *backupTip() const { return m_backupTip; }
    controls::MultiLineToolTip *restoreTip() const { return m_restoreTip; }

signals:
    // The close button: the overlay goes too.
    void closed();
    // A restore replaced the phrase file: the lists show these categories afresh.
    void restored(const QList<kavro::phrases::Category> &categories);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void statusShown(const QString &text) override;
    void busyChanged(bool busy) override;
    void replyReceived(const QString &reply) override;
    void phrasesReplaced(const QList<Category> &categories) override;
    void showPrompt(QLineEdit *box, const QString &prompt);
    QString passwordPrompt() const;
    void showReplyBox();
    void updateAccount();

    BackupFlow m_flow;
    QString m_makerServer;
    QString m_userName;
    QString m_msgFile;
    bool m_changeMode = false;
    // The diagnostic pass phrase was typed: the reply box shows every reply.
    bool m_diagnostic = false;
    QLineEdit *m_passwordBox;
    controls::LinkLabel *m_modeLink;
    QLineEdit *m_newPasswordBox;
    controls::SkinButton *m_backupButton;
    controls::SkinButton *m_restoreButton;
    QToolButton *m_closeButton;
    QLabel *m_status;
    BusyMark *m_busyMark;
    QPlainTextEdit *m_replyBox;
    controls::MultiLineToolTip *m_backupTip;
    controls::MultiLineToolTip *m_restoreTip;
};

} // namespace kavro::phrases
