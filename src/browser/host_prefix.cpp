#include "host_prefix.h"

#include "web/text_between.h"

namespace kavro::browser {

QString HostPrefix(const QString &address)
{
    return web::TextBetween(address, QStringLiteral("http://"), QStringLiteral("com"));
}

QString hostPrefixOf(const QString &host)
{
    return HostPrefix(QStringLiteral("http://") + host);
}

} // namespace kavro::browser
