#pragma once
// The tray: the notification-area icon and its pop-up listing the IM client's signed-in
// accounts, with a small menu. It owns GZTHwnd, the chat workbench window of the open
// workbench, and opens and closes that workbench.
//
// Without a notification area there is no icon to click: the pop-up then lives as an
// ordinary window at the bottom right of the work area, with the same contents and menu,
// which never hides itself and only minimises when closed. The tray looks every few
// seconds and moves between the two forms as a notification area comes and goes.
#include "platform/types.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QTimer;

namespace kavro::controls {
class DropShadow;
class LinkLabel;
class SkinButton;
} // namespace kavro::controls

namespace kavro::host {

class About;
class BottomForm;
class Main;

class TrayForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidthTwips = 4335;
    static constexpr int kEmptyHeightTwips = 4035;
    static constexpr int kAccountTopTwips = 1020;
    static constexpr int kHideIntervalMs = 10;
    // How often the tray looks whether a notification area has come or gone.
    static constexpr int kTrayCheckMs = 3000;
    static inline const QString kWindowTitle = QStringLiteral("Kavro");
    static inline const QString kTip = QStringLiteral("Kavro v2.0");
    static inline const QString kStatusPick = QStringLiteral("点击帐号开启Kavro");
    static inline const QString kStatusOpenWorkbench = QStringLiteral("请先打开E客服工作台");
    static inline const QColor kEdgeColor{0x6F, 0x7A, 0x87};
    static inline const QColor kSupportHoverColor{255, 85, 0};

    enum class Form { Popup, Window };

    explicit TrayForm(QWidget *parent = nullptr);
    ~TrayForm() override;

    Form form() const { return form_; }

    // The chat workbench window of the open workbench; only this window writes it.
    platform::Hwnd GZTHwnd = 0;
    // Account captions and the matching chat workbench window handles.
    QStringList List1;
    QStringList List2;

    // --- controls
    controls::SkinButton *iButton6 = nullptr; // "在线客服"
    QLabel *Lab = nullptr;                    // status line
    QList<controls::SkinButton *> iButton1;   // account buttons, created on demand
    controls::LinkLabel *Label1 = nullptr;    // recommended client download
    QLabel *tip1 = nullptr;                   // hint picture when no account was found
    QWidget *Picture1 = nullptr;              // the menu at the bottom
    controls::SkinButton *iButton2 = nullptr; // "软件官网"
    controls::SkinButton *iButton3 = nullptr; // "帮助中心"
    controls::SkinButton *iButton4 = nullptr; // "关于软件"
    controls::SkinButton *iButton5 = nullptr; // "退出程序"
    QTimer *HFrom = nullptr;                  // auto-hide, 10 ms
    QTimer *trayCheck() const { return trayCheck_; }
    QSystemTrayIcon *trayIcon() const { return trayIcon_; }
    controls::DropShadow *dropShadow() const { return shadow_; }

    // The account buttons in use, top to bottom.
    QList<QAbstractButton *> accountButtons() const;
    // The open workbench and its typing-aid panel; null when none is open.
    Main *workbench() const;
    BottomForm *bottomPanel() const;
    About *aboutBox() const;

    // Rebuilds the account list from the running IM client processes.
    void RefreshUserList();
    // Sizes the pop-up for the accounts listed, keeping its bottom edge in place.
    void layoutPopup();
    // Closes the open workbench and its typing-aid panel (the chat window has gone).
    void ZhuxiaoUser();
    // One tick of the auto-hide timer.
    void HFromTick();
    // Hides the pop-up, stops the auto-hide timer and drops the top-most state. The
    // window form stays where it is.
    void hidePopup();
    // One look at the notification area: takes the form that fits it; in the window
    // form, also shows accounts that came or went.
    void checkTrayForm();

    // The two halves of a right click on the tray icon.
    void trayRightButtonDown();
    void trayRightButtonUp();

public slots:
    // The tray icon's activation: a right click hides, rebuilds and shows the pop-up;
    // other buttons do nothing.
    void onTrayActivated(QSystemTrayIcon::ActivationReason reason);
    // What a right click on the icon does, at the current cursor position; in the window
    // form, brings the window back with the accounts listed anew.
    void openPopup();
    // "退出程序".
    void exitProgram();

signals:
    // After "退出程序" has removed the icon and closed every window.
    void exitRequested();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void becomePopup();
    void becomeWindow();
    // The window form's place: its bottom right corner at the work area's.
    void placeAtWorkAreaCorner();
    void refreshIfAccountsChanged();
    void accountClicked(int index);
    void openWorkbench(const QString &account, platform::Hwnd chatWindow);
    void showAbout();
    void removeTrayIcon();
    // Runs a menu action, then hides the pop-up.
    void menuAction(const QString &address);

    QSystemTrayIcon *trayIcon_ = nullptr;
    controls::DropShadow *shadow_ = nullptr;
    QTimer *trayCheck_ = nullptr;
    Form form_ = Form::Popup;
    QPointer<Main> main_;
    QPointer<About> about_;
};

} // namespace kavro::host
