#pragma once
// The substitute marketplace's pages, rendered from the data set with the markers the
// order module reads, inside the rest of a real seller page (navigation, styles, scripts,
// operation menus) so that pages have a real page's size, with CR LF line ends. Text only:
// the server encodes the trade pages in GBK and the mall's in UTF-8.
#include "shop_data.h"
#include "sim_hosts.h"

#include <QList>
#include <QString>

namespace kavro::simweb {

struct SellerPage {
    const SimHosts *hosts = nullptr;
    QString account;  // as signed in (a sub-account keeps its ":" form)
    const SimShop *shop = nullptr;
    QString tbToken;
};

// The sold-items page with these orders; an empty list says "没有符合条件的宝贝". A title
// search marks the searched words in the item titles.
QString SoldItemsHtml(const SellerPage &seller, const QList<const SimOrder *> &orders,
                      const QString &titleSearch = {});
// One order block of the sold-items page (what lies between two order markers).
QString OrderBlockHtml(const SimHosts &hosts, const SimOrder &order, const QString &titleSearch = {});
// The order's detail page: the trade host's form, or the mall's.
QString OrderDetailHtml(const SimHosts &hosts, const SimOrder &order, bool mall);

// The sign-in page: its form posts TPL_username / TPL_password / redirectURL back to the
// sign-in address.
QString SignInHtml(const SimHosts &hosts, const QString &redirect, const QString &account, const QString &error);
// The online-status service's reply: callback({"success":true,"data":[1,0,...]});
QString OnlineStatusReply(const QString &callback, const QList<bool> &online);
// The page an IM chat link opens.
QString ChatLinkHtml(const QString &uid);
// The action pages (change price, extend, close, change address), with a form posting back.
QString ActionPageHtml(const QString &title, const SimOrder &order, const QString &formPath);
QString ActionDoneHtml(const QString &title);
// The mall's join page (the link that marks a mall seller points at it).
QString MallSiteHtml();
// A server error page.
QString ErrorPageHtml(int status);

// The memo as the memo read address gives it.
QString MemoReply(const SimOrder &order);

// Text escaped for element content and double-quoted attribute values.
QString Escaped(const QString &text);

} // namespace kavro::simweb
