/*
 * Holds the marketplace's host names and works out what a request's host serves. standard() fills
 * every host, and roleOf maps a Host header or target back to its Role. settings() lists the hosts
 * under their setting keys, and the cookie domains are derived from the sign-in and mall trade
 * hosts.
 */
#include "sim_hosts.h"

using namespace Qt::StringLiterals;

namespace kavro::simweb {

namespace {

QString parentDomain(const QString &host)
{
    const qsizetype dot = host.indexOf(u'.');
    if (dot < 0 || host.front().isDigit())
        return {};
    return host.mid(dot + 1);
}

} // namespace

SimHosts SimHosts::standard()
{
    SimHosts h;
    h.trade = u"trade.shop.com.example"_s;
    h.mallTrade = u"trade.mall.com.example"_s;
    h.login = u"login.shop.com.example"_s;
    h.status = u"amos.im.com.example"_s;
    h.imLink = u"chat.im.com.example"_s;
    h.mallSite = u"www.mall.com.example"_s;
    h.logistics = u"wuliu.shop.com.example"_s;
    h.favorite = u"favorite.shop.com.example"_s;
    h.item = u"item.shop.com.example"_s;
    h.desc = u"dsc.shopcdn.com.example"_s;
    h.tracking = u"www.track.com.example"_s;
    h.eService = u"wangwang.shop.com.example"_s;
    h.credit = u"credit.com.example"_s;
    h.image = u"img.shopcdn.com.example"_s;
    return h;
}

Role SimHosts::roleOf(const QString &host) const
{
    QString name = host.toLower();
    // Only ":80" is stripped, so a host with any other port matches no name and falls to
    // Role::Any.
    if (name.endsWith(u":80"))
        name.chop(3);
    const QPair<const QString *, Role> table[] = {
        {&trade, Role::Trade},         {&mallTrade, Role::MallTrade}, {&login, Role::Login},
        {&status, Role::Status},       {&imLink, Role::ImLink},       {&mallSite, Role::MallSite},
        {&logistics, Role::Logistics}, {&favorite, Role::Favorite},   {&item, Role::Item},
        {&desc, Role::Desc},           {&tracking, Role::Tracking},   {&eService, Role::EService},
        {&credit, Role::Credit},       {&image, Role::Image},
    };
    for (const auto &[value, role] : table) {
        // An empty host never matches. Names are compared without case, and if two roles share a
        // name the earlier entry in the table wins.
        if (!value->isEmpty() && name == value->toLower())
            return role;
    }
    return Role::Any;
}

QList<QPair<QString, QString>> SimHosts::settings() const
{
    // There are thirteen keys here; the image host has none.
    return {{u"TradeHost"_s, trade},       {u"MallTradeHost"_s, mallTrade}, {u"LoginHost"_s, login},
            {u"StatusHost"_s, status},     {u"ImLinkHost"_s, imLink},       {u"MallSiteHost"_s, mallSite},
            {u"LogisticsHost"_s, logistics}, {u"FavoriteHost"_s, favorite}, {u"ItemHost"_s, item},
            {u"DescHost"_s, desc},         {u"TrackingHost"_s, tracking},   {u"EServiceHost"_s, eService},
            {u"CreditHost"_s, credit}};
}

QString SimHosts::shopCookieDomain() const
{
    // With the standard hosts this is "shop.com.example", shared by the sign-in and trade hosts.
    return parentDomain(login);
}

QString SimHosts::mallCookieDomain() const
{
    // With the standard hosts this is "mall.com.example".
    return parentDomain(mallTrade);
}

} // namespace kavro::simweb
