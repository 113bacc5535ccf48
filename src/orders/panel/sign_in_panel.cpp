#include "orders/panel/sign_in_panel.h"

#include "browser/browser.h"
#include "controls/link_label.h"
#include "controls/message_box.h"
#include "orders/order_texts.h"
#include "orders/panel/pictures.h"

#include <QLabel>
#include <QPainter>
#include <QToolButton>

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
    for (QLabel *l : {m_notice, m_see, m_status})
        l->setTextFormat(Qt::PlainText);
    m_notice->setWordWrap(true);
    m_status->setObjectName(QStringLiteral("signInStatus"));
    m_agreement->setColor(QColor(51, 102, 204));
    m_close->setObjectName(QStringLiteral("signInClose"));
    m_close->setIcon(iconPicture(IconPicture::Close));
    m_close->setAutoRaise(true);
    connect(m_close, &QToolButton::clicked, this, &SignInPanel::closeClicked);
    connect(m_agreement, &controls::LinkLabel::clicked, this, &SignInPanel::showAgreement);
    resize(537, kBrowserHeight + 74);
    moveBrowserOutOfSight();
    hide();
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
    m_inSight = true;
    m_browser->place(QRect(kInPanelLeft, 26, width() - kInPanelLeft, kBrowserHeight));
}

void SignInPanel::moveBrowserOutOfSight()
{
    m_inSight = false;
    m_browser->resize(width(), kBrowserHeight);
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
    m_close->setGeometry(width() - 24, 3, 20, 20);
    const int below = 26 + kBrowserHeight + 4;
    m_notice->setGeometry(8, below, width() - 16, 32);
    const int seeWidth = m_see->sizeHint().width();
    m_see->setGeometry(8, below + 32, seeWidth, 16);
    m_agreement->setGeometry(8 + seeWidth + 2, below + 32, m_agreement->sizeHint().width() + 4, 16);
    m_status->setGeometry(8 + seeWidth + m_agreement->sizeHint().width() + 20, below + 32,
                          width() - seeWidth - m_agreement->sizeHint().width() - 30, 16);
    if (m_inSight)
        placeBrowserInPanel();
}

void SignInPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.fillRect(QRect(0, 0, width(), 26), QColor(229, 232, 237));
    p.setPen(QColor(190, 190, 190));
    p.drawLine(0, 26, width(), 26);
    p.setPen(Qt::black);
    p.drawText(QRect(8, 0, width() - 40, 26), Qt::AlignVCenter, QStringLiteral("登录授权"));
}

} // namespace kavro::orders
