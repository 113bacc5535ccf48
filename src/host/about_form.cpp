/*
 * Builds a small frameless tool window with a close button and three links, each of which opens a
 * page through the shell. paintEvent draws the logo, the bold title and a one-pixel border. The
 * three mouse handlers move the window when it is pressed anywhere: through the window system when
 * it offers a move, and otherwise by following the cursor.
 */
#include "host/about_form.h"

#include "controls/drop_shadow.h"
#include "controls/link_label.h"
#include "controls/skin_button.h"
#include "host/menu_links.h"
#include "host/pictures.h"
#include "host/tray_form.h"
#include "web/settings.h"
#include "web/shell.h"

#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QWindow>

namespace kavro::host {

About::About(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("About"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    resize(300, 170);

    close_ = new controls::SkinButton(QStringLiteral("×"), this);
    close_->setObjectName(QStringLiteral("closeButton"));
    close_->setCaptionColor(QColor(51, 70, 80));
    close_->setHoverColor(QColor(255, 85, 0));
    // Placed after resize, so at 300 pixels wide the button sits at x 272, four pixels in from the
    // right edge.
    close_->setGeometry(width() - 28, 4, 24, 24);
    connect(close_, &QAbstractButton::clicked, this, &QWidget::close);

    // The site link shows the site's own host name.
    const QString siteHost = QUrl(web::setting(web::keys::MakerSite)).host();
    site_ = new controls::LinkLabel(siteHost, this);
    help_ = new controls::LinkLabel(QStringLiteral("使用帮助"), this);
    version_ = new controls::LinkLabel(TrayForm::kTip, this);
    site_->setGeometry(24, 96, 252, 20);
    help_->setGeometry(24, 120, 120, 20);
    version_->setGeometry(150, 120, 126, 20);
    connect(site_, &controls::LinkLabel::clicked, this,
            [] { web::OpenWithShell(makerSiteLink(kAboutQuery)); });
    connect(help_, &controls::LinkLabel::clicked, this,
            [] { web::OpenWithShell(helpPageLink(kAboutQuery)); });
    connect(version_, &controls::LinkLabel::clicked, this,
            [] { web::OpenWithShell(versionHistoryLink(kAboutQuery)); });

    shadow_ = new controls::DropShadow(this, 3, Qt::black, 60);
}

void About::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter p(this);
    const QPixmap logo = logoPicture(48);
    p.drawPixmap(24, 28, logo);
    QFont f = font();
    f.setBold(true);
    // The title font is 1.4 times the widget font, so 9 points becomes 12.6.
    f.setPointSizeF(f.pointSizeF() * 1.4);
    p.setFont(f);
    p.setPen(QColor(36, 86, 114));
    // The text box starts at 84, to the right of the 48-pixel logo drawn at 24, which leaves a
    // 12-pixel gap.
    p.drawText(QRect(84, 28, 200, 48), Qt::AlignVCenter | Qt::AlignLeft, TrayForm::kTip);
    p.setPen(QColor(0x6F, 0x7A, 0x87));
    // Shrunk by one pixel so the right and bottom border lines fall inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void About::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Let the window manager drag it where it can; otherwise follow the mouse ourselves.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    dragging_ = true;
    // grab_ is the press point relative to the window. Pressing at (500, 300) with the window at
    // (400, 250) stores (100, 50), so a move to (520, 310) places the window at (420, 260).
    grab_ = event->globalPosition().toPoint() - pos();
}

void About::mouseMoveEvent(QMouseEvent *event)
{
    // Only a manual drag moves the window here; a system move never sets dragging_.
    if (dragging_)
        move(event->globalPosition().toPoint() - grab_);
    QWidget::mouseMoveEvent(event);
}

void About::mouseReleaseEvent(QMouseEvent *event)
{
    // Only the left button ends a manual drag, matching the button that started it.
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}

} // namespace kavro::host
