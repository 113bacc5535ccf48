/*
 * Checks the parsing of trusted networks, the choice of client address from the peer and its
 * forwarding header, and the key under which failures are counted.
 */
#include "server/client_address.h"

#include <gtest/gtest.h>

using namespace kavro::server;

namespace {

std::vector<Network> networks(std::initializer_list<const char *> texts)
{
    std::vector<Network> out;
    // Every text passed here parses, so the result is dereferenced directly.
    for (const char *t : texts)
        out.push_back(*parseNetwork(t));
    return out;
}

TEST(ParseNetwork, AcceptsAddressesAndPrefixes)
{
    // Bare addresses and prefixes of both families pass, and blanks around them are allowed.
    for (const char *good : {"10.0.0.1", "10.0.0.0/8", "0.0.0.0/0", "::1", "2001:db8::/32", "::/0", " 10.1.2.3 "}) {
        SCOPED_TRACE(good);
        EXPECT_TRUE(parseNetwork(good));
    }
    // Refused: a short IPv4 address, prefixes past 32 or 128 bits, empty or signed lengths,
    // trailing text, host names and a port.
    for (const char *bad : {"", "10.0.0", "10.0.0.1/33", "10.0.0.1/", "10.0.0.1/-1", "::1/129", "host.example",
                            "10.0.0.1/8x", "1.2.3.4:80"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseNetwork(bad));
    }
}

TEST(ClientAddress, BelievesForwardingOnlyFromTrustedProxies)
{
    const auto trusted = networks({"127.0.0.1", "10.0.0.0/8", "fd00::/8"});
    const struct {
        const char *peer, *header, *client;
    } cases[] = {
        {"198.51.100.7", "", "198.51.100.7"},
        // An untrusted peer cannot choose its address.
        {"198.51.100.7", "203.0.113.9", "198.51.100.7"},
        {"127.0.0.1", "203.0.113.9", "203.0.113.9"},
        {"127.0.0.1", "", "127.0.0.1"},
        // Read from the right: what the client wrote itself on the left does not count.
        {"127.0.0.1", "1.1.1.1, 203.0.113.9", "203.0.113.9"},
        {"127.0.0.1", "203.0.113.9, 10.1.1.1", "203.0.113.9"},
        {"127.0.0.1", "10.2.2.2,10.1.1.1", "10.2.2.2"},
        {"fd00::5", "2001:db8::1", "2001:db8::1"},
        {"::ffff:127.0.0.1", "203.0.113.9", "203.0.113.9"},
        {"::ffff:198.51.100.7", "203.0.113.9", "198.51.100.7"},
        // A hop that is not an address: the proxy that wrote it is what we know.
        {"127.0.0.1", "203.0.113.9, junk", "127.0.0.1"},
        {"127.0.0.1", "203.0.113.9, 10.1.1.1, unknown", "127.0.0.1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.peer) + " / " + c.header);
        EXPECT_EQ(clientAddress(c.peer, c.header, trusted), c.client);
    }
    // With no trusted networks, the header is never believed.
    EXPECT_EQ(clientAddress("127.0.0.1", "203.0.113.9", {}), "127.0.0.1");
}

TEST(ThrottleKey, IPv6CountsPerSlash64)
{
    EXPECT_EQ(throttleKey("203.0.113.9"), "203.0.113.9");
    // Two hosts of one /64 share a key, and an IPv4-mapped address counts as the plain IPv4 one.
    EXPECT_EQ(throttleKey("2001:db8:1:2:3:4:5:6"), "2001:db8:1:2::/64");
    EXPECT_EQ(throttleKey("2001:db8:1:2::ffff"), "2001:db8:1:2::/64");
    EXPECT_EQ(throttleKey("::ffff:203.0.113.9"), "203.0.113.9");
}

} // namespace
