/*
 * Builds and drives the tray pop-up: the constructor makes the status line, hint picture, download
 * link, bottom menu, a 10 ms auto-hide timer and a periodic tray check. A right click on the icon
 * runs trayRightButtonDown, then trayRightButtonUp. That rebuilds the account list from the
 * running client processes and places the pop-up so its bottom right corner sits at the cursor;
 * HFromTick then hides it on a modifier key or a click elsewhere. checkTrayForm switches between
 * the frameless pop-up and a framed window as the notification area comes and goes, and form_
 * tells every handler which rules apply. Clicking an account opens a workbench for its chat window
 * and keeps that window in GZTHwnd.
 */
#include "host/tray_form.h"

#include "bridge/aliwangwang_sdk.h"
#include "controls/drop_shadow.h"
#include "controls/link_label.h"
#include "controls/screen_mapping.h"
#include "controls/skin_button.h"
#include "controls/window_stacking.h"
#include "host/about_form.h"
#include "host/account_list.h"
#include "host/bottom_form.h"
#include "host/main_form.h"
#include "host/menu_links.h"
#include "host/pictures.h"
#include "host/tracking_logic.h"
#include "host/tray_availability.h"
#include "platform/desktop.h"
#include "platform/virtual_keys.h"
#include "web/shell.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace kavro::host {

namespace {

// Layout of the pop-up, pixels (the twips values of its design divided by 15).
constexpr int kOffScreenLeft = -10000;
// Unlike the plain pixel values around it, this one is passed through twipsToPixels where it is
// used.
constexpr int kAccountLeftTwips = 15;
// Only a newly created account button gets this height; every row then takes button 0's height, so
// changing it moves all rows.
constexpr int kAccountHeight = 30;
constexpr int kMenuHeight = 40;
constexpr int kHeaderHeight = 34;
// The status line and the hint picture share the same top, and layoutPopup hides Lab whenever it
// shows tip1, so only one of them is seen.
const QRect kStatusRect(10, 40, 269, 22);
const QRect kHintRect(2, 40, 285, 150);
constexpr int kLabel1Top = 196;
constexpr int kLabel1Height = 22;

const QColor kAccountFace(36, 86, 114);
const QColor kAccountHoverFace(52, 112, 146);
const QColor kMenuFace(240, 243, 246);
const QColor kMenuHoverFace(222, 230, 237);

// In Qt's logical pixels, like our windows' geometry.
QPoint cursorPosition()
{
    // A platform desktop reports the cursor in device pixels, which are mapped to logical ones;
    // Qt's own cursor position is already logical.
    if (platform::Desktop *desktop = platform::desktop())
        return controls::toLogical(desktop->cursorPos());
    return QCursor::pos();
}

// The work area in Qt's logical pixels.
QRect workArea()
{
    if (platform::Desktop *desktop = platform::desktop())
        return controls::toLogical(desktop->workArea());
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen an empty rectangle comes back, and placeAtWorkAreaCorner then works
    // from that.
    return screen ? screen->availableGeometry() : QRect();
}

bool keyHeld(int virtualKey)
{
    // The desktop answers for the key state system wide, so a press in another application's
    // window counts too; HFromTick relies on this to notice clicks outside the pop-up.
    if (platform::Desktop *desktop = platform::desktop())
        return desktop->isKeyDown(virtualKey);
    // Without a desktop only what Qt sees of our own windows is known.
    const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    // Only these five keys map onto Qt's state; any other key reads as not held.
    switch (virtualKey) {
    case platform::vk::Shift:
        return mods.testFlag(Qt::ShiftModifier);
    case platform::vk::Control:
        return mods.testFlag(Qt::ControlModifier);
    case platform::vk::Menu:
        return mods.testFlag(Qt::AltModifier);
    case platform::vk::LButton:
        return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
    case platform::vk::RButton:
        return QGuiApplication::mouseButtons().testFlag(Qt::RightButton);
    default:
        return false;
    }
}

void setTextColor(QLabel *label, const QColor &color)
{
    // The label gets its own palette copy, so recolouring one label leaves the other widgets as
    // they were.
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}

controls::SkinButton *menuButton(const QString &caption, QWidget *parent)
{
    // The four menu buttons differ only in caption and click handler; their parent is Picture1,
    // whose row layout places them.
    auto *button = new controls::SkinButton(caption, parent);
    button->setCaptionColor(QColor(51, 70, 80));
    button->setHoverColor(QColor(255, 85, 0));
    button->setFaceColor(kMenuFace, kMenuHoverFace);
    return button;
}

} // namespace

TrayForm::TrayForm(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TrayForm"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    // Placed 76 pixels in from the right of the full pop-up width, in the header band that
    // paintEvent draws.
    iButton6 = new controls::SkinButton(QStringLiteral("在线客服"), this);
    iButton6->setObjectName(QStringLiteral("iButton6"));
    iButton6->setCaptionColor(Qt::black);
    iButton6->setHoverColor(kSupportHoverColor);
    iButton6->setGeometry(twipsToPixels(kWidthTwips) - 76, 6, 68, 24);
    connect(iButton6, &QAbstractButton::clicked, this, [this] { menuAction(supportLink()); });

    Lab = new QLabel(kStatusPick, this);
    Lab->setObjectName(QStringLiteral("Lab"));
    Lab->setGeometry(kStatusRect);
    setTextColor(Lab, Qt::black);

    tip1 = new QLabel(this);
    tip1->setObjectName(QStringLiteral("tip1"));
    // The picture is made at the hint rectangle's size, so it fills the label exactly.
    tip1->setPixmap(hintPicture(kHintRect.size()));
    tip1->setGeometry(kHintRect);

    Label1 = new controls::LinkLabel(QStringLiteral("点击下载推荐 卖家旺旺 (版本:7.20.08T)"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    connect(Label1, &controls::LinkLabel::clicked, this, [this] { menuAction(clientDownloadLink()); });

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    QPalette menuPal = Picture1->palette();
    menuPal.setColor(QPalette::Window, kMenuFace);
    Picture1->setPalette(menuPal);
    Picture1->setAutoFillBackground(true);
    // Two pixels narrower than the form, so the one-pixel edge from paintEvent shows on both
    // sides; layoutPopup reads this fixed height to put the menu at the bottom.
    Picture1->resize(twipsToPixels(kWidthTwips) - 2, kMenuHeight);
    iButton2 = menuButton(QStringLiteral("软件官网"), Picture1);
    iButton3 = menuButton(QStringLiteral("帮助中心"), Picture1);
    iButton4 = menuButton(QStringLiteral("关于软件"), Picture1);
    iButton5 = menuButton(QStringLiteral("退出程序"), Picture1);
    auto *menuRow = new QHBoxLayout(Picture1);
    menuRow->setContentsMargins(4, 4, 4, 4);
    menuRow->setSpacing(2);
    for (auto *b : {iButton2, iButton3, iButton4, iButton5})
        menuRow->addWidget(b);
    connect(iButton2, &QAbstractButton::clicked, this, [this] { menuAction(makerSiteLink(kTrayMenuQuery)); });
    connect(iButton3, &QAbstractButton::clicked, this, [this] { menuAction(helpPageLink(kTrayMenuQuery)); });
    connect(iButton4, &QAbstractButton::clicked, this, &TrayForm::showAbout);
    connect(iButton5, &QAbstractButton::clicked, this, &TrayForm::exitProgram);

    // Started by trayRightButtonUp and stopped by hidePopup, becomeWindow and exitProgram; each
    // timeout runs HFromTick.
    HFrom = new QTimer(this);
    HFrom->setObjectName(QStringLiteral("HFrom"));
    HFrom->setInterval(kHideIntervalMs);
    connect(HFrom, &QTimer::timeout, this, &TrayForm::HFromTick);

    // The icon, with its tip and no balloon.
    trayIcon_ = new QSystemTrayIcon(QIcon(logoPicture(32)), this);
    trayIcon_->setToolTip(kTip);
    connect(trayIcon_, &QSystemTrayIcon::activated, this, &TrayForm::onTrayActivated);
    // With no notification area the icon stays hidden, and the check at the end of the constructor
    // turns the form into a window instead.
    if (trayAvailable())
        trayIcon_->show();

    // Hidden and off-screen until first shown.
    resize(twipsToPixels(kWidthTwips), twipsToPixels(kEmptyHeightTwips));
    // The hidden form starts far to the left, off every screen, until the first right click places
    // it at the cursor.
    move(twipsToPixels(kOffScreenLeft), 0);
    Label1->setGeometry(twipsToPixels(15), kLabel1Top, twipsToPixels(4325), kLabel1Height);
    // becomeWindow suspends this shadow and becomePopup resumes it, so it is drawn only in the
    // pop-up form.
    shadow_ = new controls::DropShadow(this, 3, Qt::black, 60);
    layoutPopup();

    trayCheck_ = new QTimer(this);
    trayCheck_->setObjectName(QStringLiteral("TrayCheck"));
    trayCheck_->setInterval(kTrayCheckMs);
    connect(trayCheck_, &QTimer::timeout, this, &TrayForm::checkTrayForm);
    // Starts at once and keeps running in both forms until exitProgram stops it.
    trayCheck_->start();
    if (!trayAvailable())
        becomeWindow();
}

TrayForm::~TrayForm()
{
    removeTrayIcon();
    // The workbench is unloaded before it is deleted, as in ZhuxiaoUser and exitProgram; main_ is
    // a QPointer, so a workbench already destroyed is skipped.
    if (main_) {
        main_->unload();
        delete main_.data();
    }
    // Deleting a null pointer does nothing, so this needs no check when no About box was ever
    // made.
    delete about_.data();
}

Main *TrayForm::workbench() const
{
    return main_;
}

About *TrayForm::aboutBox() const
{
    return about_;
}

BottomForm *TrayForm::bottomPanel() const
{
    return main_ ? main_->bottomForm() : nullptr;
}

QList<QAbstractButton *> TrayForm::accountButtons() const
{
    QList<QAbstractButton *> buttons;
    // iButton1 can keep button 0 while List1 is empty, so only the first min(List1, iButton1)
    // buttons count; with no accounts the result is empty.
    for (qsizetype i = 0; i < List1.size() && i < iButton1.size(); ++i)
        buttons.append(iButton1.at(i));
    return buttons;
}

void TrayForm::RefreshUserList()
{
    // 1. Button 0 stays for reuse; the others go.
    if (!iButton1.isEmpty())
        iButton1.first()->hide();
    // Deleting a button also drops its click connection, so a removed row's index never reaches
    // accountClicked.
    while (iButton1.size() > 1)
        delete iButton1.takeLast();

    // 2.-3. The accounts of the running client processes.
    bridge::AliwangwangSDK sdk;
    // List1 and List2 are replaced as a whole on every refresh, so accounts that have gone do not
    // stay listed.
    const AccountEntries entries = ReadAccounts(sdk);
    List1 = entries.List1;
    List2 = entries.List2;
    // The text and colour are reset because accountClicked may have left the red warning here.
    Lab->setText(kStatusPick);
    setTextColor(Lab, Qt::black);
    Lab->show();

    // 4. One button per account, below each other.
    const int left = twipsToPixels(kAccountLeftTwips);
    const int top = twipsToPixels(kAccountTopTwips);
    // A button is created only past the end of iButton1, so button 0 is reused. Example: three
    // accounts and one kept button create buttons 1 and 2, and the rows land at top, top+30 and
    // top+60 with the 30-pixel height.
    for (qsizetype i = 0; i < List1.size(); ++i) {
        if (i >= iButton1.size()) {
            auto *button = new controls::SkinButton(QString(), this);
            button->setObjectName(QStringLiteral("iButton1_%1").arg(i));
            button->setCaptionColor(Qt::white);
            button->setFaceColor(kAccountFace, kAccountHoverFace);
            button->resize(width() - 2 * left, kAccountHeight);
            // The index is captured by value, so each button reports its own row.
            const int index = int(i);
            connect(button, &QAbstractButton::clicked, this, [this, index] { accountClicked(index); });
            iButton1.append(button);
        }
        controls::SkinButton *button = iButton1.at(i);
        const int height = iButton1.first()->height();
        button->setGeometry(left, top + int(i) * height, width() - 2 * left, height);
        // The tag joins the caption with the handle from List2; List2.value gives an empty string
        // when List2 is shorter than List1.
        button->setProperty("tag", accountTag(List1.at(i), List2.value(i)));
        button->setText(List1.at(i));
        button->show();
    }

    // 5.
    layoutPopup();
}

void TrayForm::layoutPopup()
{
    // The inner geometry: a window form's frame must not count.
    const int bottom = geometry().bottom() + 1;
    int newHeight = 0;
    const bool accounts = !List1.isEmpty() && !iButton1.isEmpty();
    if (!accounts) {
        tip1->show();
        Label1->show();
        newHeight = twipsToPixels(kEmptyHeightTwips);
        Lab->hide();
    } else {
        tip1->hide();
        Label1->hide();
        // The last button in use sets the height, not the last one created: its bottom plus the
        // menu height. Example: last at y 80, height 30, menu 40 gives newHeight 150, and with
        // bottom 369 the form moves to y 219.
        const QWidget *last = iButton1.at(qMin(List1.size(), iButton1.size()) - 1);
        newHeight = last->y() + last->height() + Picture1->height();
    }
    setGeometry(geometry().x(), bottom - newHeight, width(), newHeight);
    // One pixel in from the left and up from the bottom, inside the painted edge.
    Picture1->setGeometry(1, newHeight - Picture1->height() - 1, width() - 2, Picture1->height());
    update();
}

void TrayForm::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter p(this);
    // Logo and name in the top left corner.
    const QPixmap logo = logoPicture(22);
    // The logo is centred vertically in the header band.
    p.drawPixmap(10, (kHeaderHeight - logo.height()) / 2, logo);
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(36, 86, 114));
    p.drawText(QRect(38, 0, 150, kHeaderHeight), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Kavro"));
    // A one-pixel edge all round.
    p.setPen(kEdgeColor);
    // Shrinking by one keeps the right and bottom lines inside the widget, since a one-pixel pen's
    // rectangle reaches one pixel past its size.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TrayForm::onTrayActivated(QSystemTrayIcon::ActivationReason reason)
{
    // The icon reports a right click as one event: both halves, in order.
    if (reason != QSystemTrayIcon::Context)
        return;
    trayRightButtonDown();
    trayRightButtonUp();
}

void TrayForm::openPopup()
{
    // The window form has no cursor to anchor to: the window is refreshed where it is and brought
    // to the front.
    if (form_ == Form::Window) {
        RefreshUserList();
        showNormal();
        raise();
        activateWindow();
        return;
    }
    trayRightButtonDown();
    trayRightButtonUp();
}

void TrayForm::trayRightButtonDown()
{
    // Hiding first lets trayRightButtonUp place the form afresh even when it is already open.
    hide();
}

void TrayForm::trayRightButtonUp()
{
    const QPoint cursor = cursorPosition();
    RefreshUserList();
    controls::setTopMost(this, true);
    // The pop-up itself, not a frame it may have worn as a window, ends at the cursor.
    setGeometry(cursor.x() - width(), cursor.y() - height(), width(), height());
    show();
    // The auto-hide ticks begin only once the pop-up is shown.
    HFrom->start();
}

void TrayForm::HFromTick()
{
    // The window form is the seller's only way in: it never hides itself.
    if (form_ == Form::Window) {
        HFrom->stop();
        return;
    }
    // Top-most is set again on every tick, so a window raised meanwhile cannot cover the pop-up.
    controls::setTopMost(this, true);
    using namespace platform;
    if (keyHeld(vk::Shift) || keyHeld(vk::Control) || keyHeld(vk::Menu)) {
        hidePopup();
        return;
    }
    const QPoint cursor = cursorPosition();
    // The pop-up stays open when the cursor is inside it, when no mouse button is held, or when
    // the press is over this form's own top-level area; only a press elsewhere hides it.
    if (geometry().contains(cursor))
        return;
    if (!keyHeld(vk::LButton) && !keyHeld(vk::RButton))
        return;
    if (QApplication::topLevelAt(cursor) == this)
        return;
    hidePopup();
}

void TrayForm::hidePopup()
{
    HFrom->stop();
    // The timer still stops in the window form, but the window itself stays.
    if (form_ == Form::Window)
        return;
    hide();
    controls::setTopMost(this, false);
}

void TrayForm::checkTrayForm()
{
    const bool available = trayAvailable();
    // In the pop-up form with a notification area present nothing changes; the window form
    // refreshes its accounts only while the area stays away.
    if (available && form_ == Form::Window)
        becomePopup();
    else if (!available && form_ == Form::Popup)
        becomeWindow();
    else if (form_ == Form::Window)
        refreshIfAccountsChanged();
}

void TrayForm::becomeWindow()
{
    form_ = Form::Window;
    HFrom->stop();
    if (controls::isTopMost(this))
        controls::setTopMost(this, false);
    if (trayIcon_)
        trayIcon_->hide();
    // A frame of the window system's, with its own shadow: ours would only get in the way.
    shadow_->setSuspended(true);
    // Changing the flags hides the window; it is shown again below.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(kWindowTitle);
    RefreshUserList();
    // Placed before showing so the window appears near the corner, then placed again once the
    // frame size is known.
    placeAtWorkAreaCorner();
    showNormal();
    // The frame is known once shown.
    placeAtWorkAreaCorner();
}

void TrayForm::becomePopup()
{
    form_ = Form::Popup;
    // The pop-up stays hidden after the switch until the next right click.
    hide();
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    shadow_->setSuspended(false);
    if (trayIcon_)
        trayIcon_->show();
}

void TrayForm::placeAtWorkAreaCorner()
{
    const QRect area = workArea();
    const QRect frame = frameGeometry();
    // The +1 makes up for QRect's inclusive right and bottom. Example: a 1920 by 1040 area at 0,0
    // has right 1919 and bottom 1039; a 300 by 400 frame moves to (1620, 640).
    move(area.right() + 1 - frame.width(), area.bottom() + 1 - frame.height());
}

void TrayForm::refreshIfAccountsChanged()
{
    bridge::AliwangwangSDK sdk;
    const AccountEntries now = ReadAccounts(sdk);
    // A changed handle for the same caption also triggers a rebuild; when nothing changed the
    // buttons are left as they are.
    if (now.List1 != List1 || now.List2 != List2)
        RefreshUserList();
}

bool TrayForm::event(QEvent *event)
{
    // The seller comes back to the window: show the accounts as they are now.
    if (event->type() == QEvent::WindowActivate && form_ == Form::Window)
        refreshIfAccountsChanged();
    return QWidget::event(event);
}

void TrayForm::closeEvent(QCloseEvent *event)
{
    // Without an icon this window is the way in: closing it only puts it aside.
    if (form_ == Form::Window) {
        // Ignoring the event keeps the widget alive; exitProgram remains the way to quit in this
        // form.
        event->ignore();
        showMinimized();
        return;
    }
    QWidget::closeEvent(event);
}

void TrayForm::accountClicked(int index)
{
    if (index < 0 || index >= iButton1.size())
        return;
    const QString tag = iButton1.at(index)->property("tag").toString();
    // This tag marks an account with no workbench window: only the status line changes, in red,
    // and the pop-up stays open.
    if (tag == kStateNoWorkbench) {
        Lab->setText(kStatusOpenWorkbench);
        setTextColor(Lab, Qt::red);
        return;
    }
    hidePopup();
    // Any other tag is read as the chat window's handle; toUInt gives 0 for a tag that is not a
    // number.
    openWorkbench(accountFromCaption(iButton1.at(index)->text()), tag.toUInt());
}

void TrayForm::openWorkbench(const QString &account, platform::Hwnd chatWindow)
{
    if (main_) {
        // The same chat window again: the open workbench already serves it.
        if (chatWindow == GZTHwnd && main_->isVisible()) {
            main_->raise();
            main_->activateWindow();
            return;
        }
        // The modules are bound to the chat window they were loaded for: start afresh.
        ZhuxiaoUser();
    }
    // Parented to this form, so it goes with it unless ZhuxiaoUser or exitProgram removes it
    // first.
    main_ = new Main(this);
    main_->Form_Load();
    main_->UsErName = account;
    // GZTHwnd changes only when a new workbench is made.
    GZTHwnd = chatWindow;
    main_->show();
    main_->raise();
    main_->activateWindow();
}

void TrayForm::ZhuxiaoUser()
{
    if (main_) {
        Main *bench = main_;
        // main_ is cleared before unload, so a call back into the tray during unloading sees no
        // workbench; deleteLater defers the deletion until control returns to the event loop.
        main_ = nullptr;
        bench->unload();
        bench->deleteLater();
    }
    // Re-laying out keeps the pop-up's bottom edge in place.
    layoutPopup();
}

void TrayForm::menuAction(const QString &address)
{
    // hidePopup follows in both forms, but in the window form it only stops the timer.
    web::OpenWithShell(address);
    hidePopup();
}

void TrayForm::showAbout()
{
    // One About box is reused; QPointer clears about_ if the box is destroyed, and the next call
    // makes a new one.
    if (!about_)
        about_ = new About(this);
    about_->show();
    about_->raise();
    about_->activateWindow();
    hidePopup();
}

void TrayForm::removeTrayIcon()
{
    // A second call finds trayIcon_ null and returns, so exitProgram followed by the destructor
    // removes the icon once.
    if (!trayIcon_)
        return;
    trayIcon_->hide();
    // Hiding before deleting takes the icon out of the notification area at once.
    delete trayIcon_;
    trayIcon_ = nullptr;
}

void TrayForm::exitProgram()
{
    removeTrayIcon();
    HFrom->stop();
    trayCheck_->stop();
    // The same teardown as ZhuxiaoUser, but without a re-layout, since the form is hidden next.
    if (main_) {
        Main *bench = main_;
        main_ = nullptr;
        bench->unload();
        bench->deleteLater();
    }
    if (about_)
        about_->close();
    hide();
    // Emitted last, so receivers find the icon gone, the timers stopped and the form hidden.
    emit exitRequested();
}

} // namespace kavro::host
