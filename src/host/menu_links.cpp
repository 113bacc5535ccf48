/*
 * Builds the maker's addresses from the web settings: the site, help and version-history pages get
 * a query appended, and the support and download links come back as stored.
 */
#include "host/menu_links.h"

#include "web/settings.h"

namespace kavro::host {

QString withQuery(const QString &address, const QString &query)
{
    // An unset address stays empty instead of becoming a bare query.
    if (address.isEmpty())
        return {};
    // For example "a/x" with "q" gives "a/x?q", and "a/x?v=1" gives "a/x?v=1&q".
    return address + (address.contains(u'?') ? u'&' : u'?') + query;
}

QString makerSiteLink(const QString &query)
{
    return withQuery(web::setting(web::keys::MakerSite), query);
}

QString helpPageLink(const QString &query)
{
    return withQuery(web::setting(web::keys::HelpPage), query);
}

QString versionHistoryLink(const QString &query)
{
    return withQuery(web::setting(web::keys::VersionHistoryPage), query);
}

QString supportLink()
{
    return web::setting(web::keys::SupportLink);
}

QString clientDownloadLink()
{
    return web::setting(web::keys::ClientDownloadLink);
}

} // namespace kavro::host
