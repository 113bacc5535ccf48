/*
 * Lays out and paints a fixed-width panel holding the sign-in browser, a wrapped notice, a label
 * and agreement link on a bottom line, a status label and a close button. Vertical positions come
 * from SignInPanelLayout, fed a line height taken from the font and the labels' size hints.
 * resizeEvent places the parts across the width. The browser has two placements, inside the panel
 * or out of sight, recorded in m_inSight, and only the in-sight placement follows later resizes.
 * The close button emits closeClicked, and the link opens the agreement message box.
 */
#include "orders/panel/sign_in_panel.h"

#include "browser/browser.h"
#include "controls/link_label.h"
#include "controls/message_box.h"
#include "orders/order_texts.h"
#include "orders/panel/panel_layout.h"
#include "orders/panel/pictures.h"

#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

namespace kavro::orders {

SignInPanel::SignInPanel(QWidget *parent)
    : QWidget(parent),
      m_browser(new browser::Browser(this)),
      m_notice(new QLabel(texts::kSignInNotice.toString(), this)),
      m_see(new QLabel(texts::kSignInSee.toString(), this)),
      m_agreement(new controls::LinkLabel(texts::kSignInAgreementLink.toString(), this)),
      m_status(new QLabel(this)),
      m_close(new QToolButton(this))
{
    setObjectName(QStringLiteral("signInPanel"));
    m_browser->setObjectName(QStringLiteral("signInBrowser"));
    // Plain text, so label contents are never read as rich text.
    for (QLabel *l : {m_notice, m_see, m_status})
        l->setTextFormat(Qt::PlainText);
    m_notice->setWordWrap(true);
    m_see->setObjectName(QStringLiteral("signInSee"));
    m_status->setObjectName(QStringLiteral("signInStatus"));
    m_agreement->setColor(QColor(51, 102, 204));
    m_close->setObjectName(QStringLiteral("signInClose"));
    m_close->setIcon(iconPicture(IconPicture::Close));
    m_close->setAutoRaise(true);
    connect(m_close, &QToolButton::clicked, this, &SignInPanel::closeClicked);
    connect(m_agreement, &controls::LinkLabel::clicked, this, &SignInPanel::showAgreement);
    // Tall enough for the browser, the notice and the bottom line in this font.
    resize(537, partsLayout().height);
    // The browser starts out of sight with m_inSight false, so resizeEvent leaves it alone until
    // placeBrowserInPanel is called.
    moveBrowserOutOfSight();
    hide();
}

SignInLayout SignInPanel::partsLayout() const
{
    // A label asks for a little more than the font's line spacing: take the larger.
    const int line = std::max({fontMetrics().lineSpacing(), m_see->sizeHint().height(),
                               m_agreement->sizeHint().height(), m_status->sizeHint().height()});
    // For example, line spacing 16 with a tallest label hint of 18 passes 18.
    return SignInPanelLayout(line);
}

void SignInPanel::setStatus(const QString &text)
{
    m_status->setText(text);
}

QString SignInPanel::status() const
{
    return m_status->text();
}

void SignInPanel::placeBrowserInPanel()
{
    // The flag is set first so that later resizes keep re-placing the browser. With kInPanelLeft
    // at -2 and width 537, the browser is 539 wide from x -2, so its right edge meets the panel's.
    m_inSight = true;
    const SignInLayout l = partsLayout();
    m_browser->place(QRect(kInPanelLeft, l.browserTop, width() - kInPanelLeft, l.browserHeight));
}

void SignInPanel::moveBrowserOutOfSight()
{
    m_inSight = false;
    // While out of sight, the browser keeps the panel's width and the layout's browser height.
    m_browser->resize(width(), partsLayout().browserHeight);
    m_browser->moveOutOfSight();
}

bool SignInPanel::browserInSight() const
{
    return m_inSight;
}

void SignInPanel::showAgreement()
{
    controls::MessageBox::show(this, QMessageBox::NoIcon, texts::kAgreementTitle.toString(),
                               texts::kAgreementText.toString(), QMessageBox::Ok);
}

void SignInPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The 20-pixel close button sits 4 pixels from the right edge, inside the 26-pixel band that
    // paintEvent draws.
    m_close->setGeometry(width() - 24, 3, 20, 20);
    const SignInLayout l = partsLayout();
    m_notice->setGeometry(8, l.noticeTop, width() - 16, l.noticeHeight);
    const int seeWidth = m_see->sizeHint().width();
    const int linkWidth = m_agreement->sizeHint().width() + 4;
    m_see->setGeometry(8, l.bottomLineTop, seeWidth, l.bottomLineHeight);
    m_agreement->setGeometry(8 + seeWidth + 2, l.bottomLineTop, linkWidth, l.bottomLineHeight);
    // The bottom line runs left to right with 2- and 14-pixel gaps. With seeWidth 60 and a link
    // hint of 50, the link sits at x 70 and is 54 wide, and statusLeft is 138. At width 537 the
    // status is 391 wide, and the width never goes below 0.
    const int statusLeft = 8 + seeWidth + 2 + linkWidth + 14;
    m_status->setGeometry(statusLeft, l.bottomLineTop, std::max(0, width() - 8 - statusLeft),
                          l.bottomLineHeight);
    // Only an in-sight browser follows the new size.
    if (m_inSight)
        placeBrowserInPanel();
}

void SignInPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // The title band is 26 pixels high. The separator line lies just under it, and the title text
    // stops 40 pixels short of the right edge, leaving room for the close button.
    p.fillRect(QRect(0, 0, width(), 26), QColor(229, 232, 237));
    p.setPen(QColor(190, 190, 190));
    p.drawLine(0, 26, width(), 26);
    p.setPen(Qt::black);
    p.drawText(QRect(8, 0, width() - 40, 26), Qt::AlignVCenter, QStringLiteral("登录授权"));
}

} // namespace kavro::orders
