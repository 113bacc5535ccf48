#include "browser/host_prefix.h"

#include "support/print/shown.h"

#include <gtest/gtest.h>

#include <ostream>

using kavro::browser::HostPrefix;
using kavro::browser::hostPrefixOf;

namespace {

struct Case {
    const char16_t *address;
    const char16_t *prefix;
};

// Names each case by its address in gtest output, so a failing case shows which input broke.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << kavro::testsupport::shown(c.address);
}

class HostPrefixTest : public testing::TestWithParam<Case> {};

TEST_P(HostPrefixTest, Takes)
{
    EXPECT_EQ(HostPrefix(QString::fromUtf16(GetParam().address)), QString::fromUtf16(GetParam().prefix));
}

INSTANTIATE_TEST_SUITE_P(Addresses, HostPrefixTest, testing::Values(
    Case{u"http://login.shop.com/member/login.jhtml?style=minisimple", u"login.shop."},
    Case{u"http://trade.shop.com/trade/itemlist/list_sold_items.htm", u"trade.shop."},
    Case{u"about:blank", u""},
    Case{u"https://login.shop.com/", u""},                         // not "http://"
    Case{u"http://127.0.0.1:8080/x", u""},                          // no "com"
    Case{u"http://shop.net/?r=http%3A%2F%2Fa.com", u"shop.net/?r=http%3A%2F%2Fa."}, // first "com" anywhere after
    Case{u"http://community.shop.com/", u""},                       // "com" right after "http://"
    Case{u"see http://a.com/", u"a."},
    Case{u"", u""}));

TEST(HostPrefixOf, MatchesTheRuleForAnAddressOnThatHost)
{
    EXPECT_EQ(hostPrefixOf(QStringLiteral("login.shop.com")), QStringLiteral("login.shop."));
    // For login.comshop.com, HostPrefix stops at the first "com", which gives "login.";
    // hostPrefixOf must stop there too, or the host would not match its own pages.
    EXPECT_EQ(hostPrefixOf(QStringLiteral("login.shop.com")),
              HostPrefix(QStringLiteral("http://login.shop.com/member/login.jhtml")));
    // A host with "com" earlier in its name still compares equal to its own addresses.
    EXPECT_EQ(hostPrefixOf(QStringLiteral("login.comshop.com")),
              HostPrefix(QStringLiteral("http://login.comshop.com/member/login.jhtml")));
}

} // namespace
