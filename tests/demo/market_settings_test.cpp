// The demo's settings must let the sign-in handling tell the marketplace's hosts apart.
#include "demo/market_settings.h"

#include "web/settings_keys.h"

#include <gtest/gtest.h>

namespace kavro::demo {
namespace {

using namespace Qt::StringLiterals;

// Returns a copy of settings with every entry under key removed and, when value is set, a single
// key=value entry appended. Passing nullopt therefore models a missing setting. The caller's list
// is taken by value, so it is left unchanged.
Settings With(Settings settings, const QString &key, const std::optional<QString> &value)
{
    settings.removeIf([&key](const QPair<QString, QString> &s) { return s.first == key; });
    if (value)
        settings.append({key, *value});
    return settings;
}

TEST(MarketSettings, TheSubstituteHostsAreToldApart)
{
    const Settings settings = MarketSettings(simweb::SimHosts::standard());
    // An empty QString means the standard hosts raise no problem.
    EXPECT_EQ(HostPrefixProblem(settings), QString());
    QStringList keys;
    for (const auto &[key, value] : settings)
        keys.append(key);
    // Each of these six host keys must be present in the standard settings.
    for (const QLatin1String key : {web::keys::LoginHost, web::keys::TradeHost, web::keys::MallTradeHost,
                                    web::keys::StatusHost, web::keys::ImLinkHost, web::keys::MallSiteHost})
        EXPECT_TRUE(keys.contains(key)) << key.data();
}

TEST(MarketSettings, ProblemsThatKeepTheSellerOnTheSignInPage)
{
    // Each case starts from the good settings and changes only one key.
    const Settings good = MarketSettings(simweb::SimHosts::standard());
    struct Case {
        QString key;
        std::optional<QString> value;
        QString said;
    };
    const Case cases[] = {
        {u"LoginHost"_s, std::nullopt, u"no setting LoginHost"_s},
        {u"TradeHost"_s, u"trade.shop.example"_s, u"TradeHost \"trade.shop.example\" holds no \"com\""_s},
        // The same text before "com" as the sign-in host: signed in would look like not yet.
        {u"TradeHost"_s, u"login.shop.com.example:8080"_s, u"of another host"_s},
        {u"MallTradeHost"_s, u"trade.shop.com.other"_s, u"of another host"_s},
        {u"StatusHost"_s, u"127.0.0.1:80"_s, u"StatusHost"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        // Only a fragment of the problem text is checked, so the wording around it can change
        // without breaking the test.
        const QString problem = HostPrefixProblem(With(good, c.key, c.value));
        EXPECT_TRUE(problem.contains(c.said)) << problem.toStdString();
    }
}

} // namespace
} // namespace kavro::demo
