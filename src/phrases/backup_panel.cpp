/*
 * Builds the backup panel's window and acts as the BackupFlow's sink: button presses start flow
 * sequences, and the flow reports back through statusShown, busyChanged, replyReceived and
 * phrasesReplaced. Account and server changes both go through updateAccount to the flow's
 * setAccount, which ends any pending request. Each password box shows a grey prompt while it is
 * empty and unfocused; the event filter swaps it for masked black text on focus. Typing the
 * diagnostic pass phrase grows the panel and shows the reply box, which then receives every reply.
 */
#include "phrases/backup_panel.h"

#include "controls/link_label.h"
#include "controls/skin_button.h"
#include "controls/tooltip_multiline.h"
#include "phrases/backup_logic.h"
#include "phrases/panel_colors.h"
#include "phrases/panel_texts.h"
#include "phrases/pictures.h"
#include "web/http.h"
#include "web/settings.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QToolButton>

namespace kavro::phrases {

namespace {

// The panel's fixed size; the diagnostic height makes room for the reply box at y 150 with height
// 100, ending at 250.
constexpr int kWidth = 330;
constexpr int kHeight = 150;
// With the diagnostic reply box shown.
constexpr int kDiagnosticHeight = 262;

// Panel coordinates. The wide rects use kWidth - 32 = 298, leaving a 16 pixel margin on each side.
constexpr QRect kPasswordBoxRect{16, 36, 200, 26};
constexpr QRect kModeLinkRect{224, 36, 40, 26};
constexpr QRect kBackupButtonRect{16, 72, 96, 26};
constexpr QRect kRestoreButtonRect{120, 72, 96, 26};
constexpr QRect kBusyMarkRect{228, 75, 20, 20};
constexpr QRect kStatusRect{16, 104, kWidth - 32, 40};
constexpr QRect kReplyBoxRect{16, 150, kWidth - 32, 100};

// Password boxes mask with "*", whatever the platform's own mask is.
class StarMaskStyle : public QProxyStyle {
public:
    // A mask delay of 0 hides each typed character at once instead of briefly showing it.
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        if (hint == SH_LineEdit_PasswordMaskDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

void setTextColour(QLineEdit *box, const QColor &colour)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Text, colour);
    box->setPalette(p);
}

// The buttons' faces, orange and grey while a request waits.
void setButtonFace(controls::SkinButton *button, bool enabled)
{
    // Enabled buttons get orange with a lighter second shade; disabled ones get one flat grey.
    if (enabled)
        button->setFaceColor(QColor(255, 128, 0), QColor(255, 150, 40));
    else
        button->setFaceColor(QColor(200, 200, 200), QColor(200, 200, 200));
}

controls::SkinButton *panelButton(QWidget *parent, const QString &caption, const char *name,
                                  const QRect &rect)
{
    auto *button = new controls::SkinButton(caption, parent);
    button->setObjectName(QLatin1StringView(name));
    setButtonFace(button, true);
    button->setCaptionColor(Qt::white);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(rect);
    return button;
}

// Both boxes share the one style, which is parented to the panel.
QLineEdit *makePasswordBox(QWidget *parent, const char *name, const QRect &rect, QStyle *style)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1StringView(name));
    box->setMaxLength(BackupPanel::kPasswordLength);
    box->setGeometry(rect);
    box->setStyle(style);
    return box;
}

} // namespace

// Every 80 ms tick advances the arc 30 degrees, so one full turn takes 12 ticks, 960 ms.
BusyMark::BusyMark(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("busyMark"));
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 30) % 360;
        update();
    });
    hide();
}

// Raised so the mark is drawn above its siblings.
void BusyMark::start()
{
    show();
    raise();
    m_timer.start();
}

void BusyMark::stop()
{
    m_timer.stop();
    hide();
}

// drawArc takes sixteenths of a degree. Starting at -m_angle makes the 100 degree arc turn
// clockwise as m_angle grows.
void BusyMark::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
    p.setPen(QPen(QColor(230, 230, 230), 3));
    p.drawEllipse(r);
    p.setPen(QPen(QColor(255, 128, 0), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(r, -m_angle * 16, 100 * 16);
}

// An empty post falls back to web::PostForm. The flow gets no address here: it gets one only
// through updateAccount, from setAccount or setServerAddress.
BackupPanel::BackupPanel(QWidget *panel, FormPost post)
    : QWidget(panel),
      m_flow(*this, post ? std::move(post) : FormPost(web::PostForm)),
      m_makerServer(web::setting(web::keys::MakerServer))
{
    setObjectName(QStringLiteral("BackupPanel"));
    setFixedSize(kWidth, kHeight);
    // The mode link gives the panel itself the focus, so a box left empty shows its prompt.
    setFocusPolicy(Qt::ClickFocus);

    auto *style = new StarMaskStyle;
    style->setParent(this);
    m_passwordBox = makePasswordBox(this, "passwordBox", kPasswordBoxRect, style);
    // The new-password box sits where the backup button is. Change mode hides that button and
    // shows this box.
    m_newPasswordBox = makePasswordBox(this, "newPasswordBox", kBackupButtonRect, style);

    m_modeLink = new controls::LinkLabel(kChangeModeLink, this);
    m_modeLink->setObjectName(QStringLiteral("modeLink"));
    m_modeLink->setColor(QColor(kPromptColor));
    m_modeLink->setGeometry(kModeLinkRect);

    m_backupButton = panelButton(this, kBackupCaption, "backupButton", kBackupButtonRect);
    m_restoreButton = panelButton(this, kRestoreCaption, "restoreButton", kRestoreButtonRect);
    m_backupTip =
        new controls::MultiLineToolTip(m_backupButton, kToolTipWidth, kToolTipDelayMs, kToolTipKeepMs);
    m_backupTip->setText(kBackupButtonTip);
    m_restoreTip =
        new controls::MultiLineToolTip(m_restoreButton, kToolTipWidth, kToolTipDelayMs, kToolTipKeepMs);
    m_restoreTip->setText(kRestoreButtonTip);

    m_closeButton = new QToolButton(this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setAutoRaise(true);
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->setIcon(icon(Icon::Close));
    m_closeButton->setFixedSize(24, 24);
    m_closeButton->move(kWidth - 28, 4);

    m_status = new QLabel(kFirstUseText, this);
    m_status->setObjectName(QStringLiteral("statusLine"));
    m_status->setGeometry(kStatusRect);
    m_status->setWordWrap(true);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_busyMark = new BusyMark(this);
    m_busyMark->setGeometry(kBusyMarkRect);

    m_replyBox = new QPlainTextEdit(this);
    m_replyBox->setObjectName(QStringLiteral("replyBox"));
    m_replyBox->setReadOnly(true);
    m_replyBox->setGeometry(kReplyBoxRect);
    m_replyBox->hide();

    showPrompt(m_passwordBox, kPasswordPrompt);
    showPrompt(m_newPasswordBox, kNewPasswordPrompt);
    // The new-password box lies under the backup button; it is there in change mode only.
    m_newPasswordBox->hide();

    m_passwordBox->installEventFilter(this);
    m_newPasswordBox->installEventFilter(this);
    // Matched on every edit, so the reply box appears as soon as the pass phrase is complete.
    connect(m_passwordBox, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text == kDiagnosticPassPhrase)
            showReplyBox();
    });
    connect(m_modeLink, &controls::LinkLabel::clicked, this, &BackupPanel::switchMode);
    connect(m_backupButton, &controls::SkinButton::clicked, this, &BackupPanel::backup);
    connect(m_restoreButton, &controls::SkinButton::clicked, this, &BackupPanel::restoreOrChangePassword);
    connect(m_closeButton, &QToolButton::clicked, this, [this] {
        hide();
        emit closed();
    });
    // Starts hidden; open places and shows it.
    hide();
}

BackupPanel::~BackupPanel()
{
    // Replies still on their way must not reach a panel that is gone.
    m_flow.end();
}

// Ending the old account's requests means their replies never reach this sink. The panel therefore
// re-enables the buttons and stops the busy mark itself.
void BackupPanel::setAccount(const QString &userName, const QString &msgFile)
{
    m_userName = userName;
    m_msgFile = msgFile;
    updateAccount();
    busyChanged(false);
}

void BackupPanel::setServerAddress(const QString &makerServer)
{
    m_makerServer = makerServer;
    updateAccount();
}

void BackupPanel::updateAccount()
{
    m_flow.setAccount(backupServiceAddress(m_makerServer), m_userName, m_msgFile);
}

void BackupPanel::open()
{
    move(kPosition);
    show();
    raise();
}

// The returned task is dropped. The flow checks its run after each wait, so a reply arriving after
// the flow ends changes nothing.
void BackupPanel::backup()
{
    (void)m_flow.backup(m_passwordBox->text());
}

// The one button restores, or changes the password in change mode.
void BackupPanel::restoreOrChangePassword()
{
    if (m_changeMode)
        (void)m_flow.changePassword(m_passwordBox->text(), m_newPasswordBox->text());
    else
        (void)m_flow.restore(m_passwordBox->text());
}

// Taking the focus sends FocusOut to a focused box, so an empty box gets its prompt back. The
// password box is then reset to the new mode's prompt, discarding anything typed.
void BackupPanel::switchMode()
{
    setFocus();
    m_changeMode = !m_changeMode;
    m_modeLink->setText(m_changeMode ? kCancelModeLink : kChangeModeLink);
    showPrompt(m_passwordBox, passwordPrompt());
    if (m_changeMode) {
        m_backupButton->hide();
        m_restoreButton->setText(kChangePasswordCaption);
        showPrompt(m_newPasswordBox, kNewPasswordPrompt);
        m_newPasswordBox->show();
        // The restore tip would describe the wrong button.
        m_restoreTip->setText({});
    } else {
        // Leaving change mode leaves the new-password box's text as it is. Entering change mode
        // again puts the prompt back in it.
        m_backupButton->show();
        m_restoreButton->setText(kRestoreCaption);
        m_newPasswordBox->setEchoMode(QLineEdit::Normal);
        setTextColour(m_newPasswordBox, QColor(kPromptColor));
        m_newPasswordBox->hide();
        m_restoreTip->setText(kRestoreButtonTip);
    }
}

// The password box's prompt depends on the mode.
QString BackupPanel::passwordPrompt() const
{
    return m_changeMode ? kOldPasswordPrompt : kPasswordPrompt;
}

// Normal echo keeps the prompt readable. holdsPassword rejects these prompt texts, so a box
// showing one counts as empty.
void BackupPanel::showPrompt(QLineEdit *box, const QString &prompt)
{
    box->setEchoMode(QLineEdit::Normal);
    setTextColour(box, QColor(kPromptColor));
    box->setText(prompt);
}

// Once shown, the reply box stays until the panel is gone.
void BackupPanel::showReplyBox()
{
    if (m_diagnostic)
        return;
    m_diagnostic = true;
    setFixedSize(kWidth, kDiagnosticHeight);
    m_replyBox->show();
}

void BackupPanel::statusShown(const QString &text)
{
    m_status->setText(text);
    // Shown at once: the steps of a backup or a restore run on inside one button press.
    m_status->repaint();
}

void BackupPanel::busyChanged(bool busy)
{
    // Disables the hidden backup button too, so it is already disabled if the mode changes back.
    for (controls::SkinButton *button : {m_backupButton, m_restoreButton}) {
        button->setEnabled(!busy);
        setButtonFace(button, !busy);
    }
    m_closeButton->setVisible(!busy);
    if (busy)
        m_busyMark->start();
    else
        m_busyMark->stop();
}

void BackupPanel::replyReceived(const QString &reply)
{
    // Also while the panel is closed: a password change may be answered after closing.
    if (m_diagnostic)
        m_replyBox->setPlainText(reply);
}

void BackupPanel::phrasesReplaced(const QList<Category> &categories)
{
    emit restored(categories);
}

bool BackupPanel::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    // A prompt is recognised by its text. A typed password equal to a prompt text is therefore
    // cleared on focus like a prompt.
    if (box && (box == m_passwordBox || box == m_newPasswordBox)) {
        // Either prompt text is accepted for the password box.
        const QString prompt = box == m_passwordBox ? passwordPrompt() : kNewPasswordPrompt;
        if (event->type() == QEvent::FocusIn) {
            const bool showsPrompt = box == m_passwordBox
                                         ? box->text() == kPasswordPrompt || box->text() == kOldPasswordPrompt
                                         : box->text() == kNewPasswordPrompt;
            if (showsPrompt) {
                box->clear();
                box->setEchoMode(QLineEdit::Password);
                setTextColour(box, Qt::black);
            }
        } else if (event->type() == QEvent::FocusOut && box->text().isEmpty()) {
            showPrompt(box, prompt);
        }
    }
    // Always passes the event on, so the boxes still handle their own focus changes.
    return QWidget::eventFilter(watched, event);
}

void BackupPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(190, 190, 190));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    QFont title = font();
    title.setPixelSize(13);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(51, 51, 51));
    // The title's width of width() - 60 keeps it clear of the close button at kWidth - 28.
    p.drawText(QRect(16, 6, width() - 60, 24), Qt::AlignLeft | Qt::AlignVCenter, kBackupTitle);
}

} // namespace kavro::phrases
