/*
 * Builds the advanced search panel as a four-column grid of caption and field pairs: three text
 * fields and three lists, with the search and reset buttons on a fourth row. A click on search
 * reads the fields as typed and turns each list's current label into a code through StatusCode,
 * CommentCode and ComplaintCode. It then emits all six values in one searchRequested signal. Reset
 * clears the fields and selects the first entry of each list without searching. The panel paints
 * its own light background and a grey bottom line.
 */
#include "orders/panel/advanced_search.h"

#include "orders/order_urls.h"
#include "orders/panel/pictures.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

namespace kavro::orders {

namespace {

// Plain text format keeps a caption string from ever being taken as rich-text markup.
QLabel *caption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

AdvancedSearch::AdvancedSearch(QWidget *parent)
    : QWidget(parent),
      m_title(new QLineEdit(this)),
      m_nick(new QLineEdit(this)),
      m_order(new QLineEdit(this)),
      m_status(new QComboBox(this)),
      m_comment(new QComboBox(this)),
      m_complaint(new QComboBox(this)),
      m_search(new QToolButton(this)),
      m_reset(new QToolButton(this))
{
    setObjectName(QStringLiteral("advancedSearch"));
    // The codes are later looked up from each list's current label text, not from its index, so
    // the order of the labels here does not change the codes sent.
    m_status->addItems(StatusLabels());
    m_comment->addItems(CommentLabels());
    m_complaint->addItems(ComplaintLabels());
    m_search->setText(QStringLiteral("搜索"));
    m_search->setIcon(iconPicture(IconPicture::Search));
    m_search->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_reset->setText(QStringLiteral("重置"));
    m_reset->setIcon(iconPicture(IconPicture::Reset));
    m_reset->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    grid->addWidget(caption(QStringLiteral("宝贝名称："), this), 0, 0);
    grid->addWidget(m_title, 0, 1);
    grid->addWidget(caption(QStringLiteral("买家昵称："), this), 0, 2);
    grid->addWidget(m_nick, 0, 3);
    grid->addWidget(caption(QStringLiteral("订单编号："), this), 1, 0);
    grid->addWidget(m_order, 1, 1);
    grid->addWidget(caption(QStringLiteral("交易状态："), this), 1, 2);
    grid->addWidget(m_status, 1, 3);
    grid->addWidget(caption(QStringLiteral("评价状态："), this), 2, 0);
    grid->addWidget(m_comment, 2, 1);
    grid->addWidget(caption(QStringLiteral("售后服务："), this), 2, 2);
    grid->addWidget(m_complaint, 2, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_search);
    buttons->addWidget(m_reset);
    grid->addLayout(buttons, 3, 0, 1, 4);

    // All six values are read at click time, so the signal carries whatever the fields hold then;
    // nothing is trimmed or checked here.
    connect(m_search, &QToolButton::clicked, this, [this] {
        emit searchRequested(m_title->text(), m_nick->text(), m_order->text(), statusCode(), commentCode(),
                             complaintCode());
    });
    connect(m_reset, &QToolButton::clicked, this, &AdvancedSearch::reset);
}

QString AdvancedSearch::statusCode() const
{
    return StatusCode(m_status->currentText());
}

QString AdvancedSearch::commentCode() const
{
    return CommentCode(m_comment->currentText());
}

QString AdvancedSearch::complaintCode() const
{
    return ComplaintCode(m_complaint->currentText());
}

void AdvancedSearch::reset()
{
    m_title->clear();
    m_nick->clear();
    m_order->clear();
    // Index 0 is each list's first label. Reset emits nothing, so the orders on show stay until
    // the next search.
    m_status->setCurrentIndex(0);
    m_comment->setCurrentIndex(0);
    m_complaint->setCurrentIndex(0);
}

void AdvancedSearch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(245, 246, 248));
    p.setPen(QColor(190, 190, 190));
    // height() - 1 is the last pixel row inside the widget; a line at height() would fall outside
    // it.
    p.drawLine(0, height() - 1, width(), height() - 1);
}

} // namespace kavro::orders
