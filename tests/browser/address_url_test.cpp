#include "browser/address_url.h"

#include "support/print/shown.h"

#include <gtest/gtest.h>

#include <ostream>

using kavro::browser::addressUrl;

namespace {

struct Case {
    const char16_t *address;
    const char *encoded; // what goes out on the wire
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << kavro::testsupport::shown(c.address);
}

class AddressUrlTest : public testing::TestWithParam<Case> {};

// Built addresses go out as they were written: real escapes untouched, a bare "%" (part
// of a copied nick or title) taken literally.
TEST_P(AddressUrlTest, Sends)
{
    const QUrl url = addressUrl(QString::fromUtf16(GetParam().address));
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.toEncoded(), QByteArray(GetParam().encoded));
}

INSTANTIATE_TEST_SUITE_P(Addresses, AddressUrlTest, testing::Values(
    Case{u"http://trade.shop.com/list.htm?buyerNick=%C2%F2%BC%D2&x=1",
         "http://trade.shop.com/list.htm?buyerNick=%C2%F2%BC%D2&x=1"},
    Case{u"http://trade.shop.com/list.htm?title=100%", "http://trade.shop.com/list.htm?title=100%25"},
    Case{u"http://trade.shop.com/list.htm?title=50%off%2", "http://trade.shop.com/list.htm?title=50%25off%252"},
    Case{u"http://trade.shop.com/a%2Fb%zz", "http://trade.shop.com/a%2Fb%25zz"},
    Case{u"about:blank", "about:blank"}));

} // namespace
