/*
 * Turns the substitute marketplace's host names into demo settings and checks them.
 * HostPrefixProblem first requires the sign-in, trade and mall-trade keys to be present with
 * non-empty, distinct prefixes, and then requires every key ending in "Host" to have a prefix. It
 * returns the first problem it finds, or an empty string.
 */
#include "demo/market_settings.h"

#include "browser/host_prefix.h"
#include "web/settings_keys.h"

namespace kavro::demo {

using namespace Qt::StringLiterals;

Settings MarketSettings(const simweb::SimHosts &hosts)
{
    Settings settings;
    for (const auto &[key, value] : hosts.settings())
        settings.append({key, value});
    return settings;
}

QString HostPrefixProblem(const Settings &settings)
{
    // Searches from the start, so with duplicate keys only the first value counts.
    const auto value = [&settings](QLatin1String key) -> std::optional<QString> {
        for (const auto &[k, v] : settings) {
            if (k == key)
                return v;
        }
        return std::nullopt;
    };
    const QLatin1String told[] = {web::keys::LoginHost, web::keys::TradeHost, web::keys::MallTradeHost};
    QStringList prefixes;
    for (const QLatin1String key : told) {
        const std::optional<QString> host = value(key);
        if (!host)
            return u"no setting "_s + key;
        const QString prefix = browser::hostPrefixOf(*host);
        if (prefix.isEmpty())
            return key + u" \""_s + *host + u"\" holds no \"com\""_s;
        // The clash is reported against the later key in the order of told.
        if (prefixes.contains(prefix))
            return key + u" \""_s + *host + u"\" has the prefix \""_s + prefix + u"\" of another host"_s;
        prefixes.append(prefix);
    }
    // This second pass covers every other host setting too, and checks the three above again.
    for (const auto &[key, host] : settings) {
        if (key.endsWith(u"Host"_s) && browser::hostPrefixOf(host).isEmpty())
            return key + u" \""_s + host + u"\" holds no \"com\""_s;
    }
    return {};
}

} // namespace kavro::demo
