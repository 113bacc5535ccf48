/*
 * Builds the panel shown when a module did not load. A wrapping label holds the module's help
 * rows, and under it a row of two links opens the maker's site and the support link through the
 * shell; the column is pinned to the top.
 */
#include "host/module_placeholder.h"

#include "controls/link_label.h"
#include "host/menu_links.h"
#include "host/placeholder_text.h"
#include "web/settings.h"
#include "web/shell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kavro::host {

ModulePlaceholder::ModulePlaceholder(const QString &moduleTitle, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("placeholder"));
    // A label shows one row per line; the rows are the CR LF separated text.
    label_ =
        new QLabel(placeholderRows(moduleTitle, web::setting(web::keys::SupportNumber)).join(u'\n'), this);
    // Plain text, so Qt never takes the rows for markup.
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    siteLink_ = new controls::LinkLabel(QStringLiteral("打开官网"), this);
    supportLink_ = new controls::LinkLabel(QStringLiteral("联系客服"), this);
    // The address is read from the settings at each click, without the query tag that
    // makerSiteLink would add.
    connect(siteLink_, &controls::LinkLabel::clicked, this,
            [] { web::OpenWithShell(web::setting(web::keys::MakerSite)); });
    connect(supportLink_, &controls::LinkLabel::clicked, this,
            [] { web::OpenWithShell(host::supportLink()); });

    auto *links = new QHBoxLayout;
    links->setContentsMargins(0, 0, 0, 0);
    links->setSpacing(16);
    links->addWidget(siteLink_);
    links->addWidget(supportLink_);
    // The stretch pushes both links to the left.
    links->addStretch();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);
    column->addWidget(label_);
    column->addLayout(links);
    // The stretch below keeps the label and links at the top when the panel is taller.
    column->addStretch();
}

} // namespace kavro::host
