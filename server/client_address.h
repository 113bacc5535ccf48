#pragma once
// Which address a request comes from. A forwarding header is believed only when the
// connection itself comes from a proxy the operator named; otherwise anyone could pick
// the address their failed attempts are counted against.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::server {

// An IPv4 or IPv6 network; IPv4 is held in its IPv6-mapped form.
struct Network {
    std::array<unsigned char, 16> bytes{};
    int prefix = 128;
    bool contains(const std::array<unsigned char, 16> &address) const;
};

// "203.0.113.5", "10.0.0.0/8", "::1", "2001:db8::/32"; nullopt for anything else.
std::optional<Network> parseNetwork(std::string_view text);

// One address in 16-byte form; nullopt when the text is not an address.
std::optional<std::array<unsigned char, 16>> parseAddress(std::string_view text);

// Canonical text: dotted IPv4 for IPv4 (mapped or not), compressed IPv6 otherwise.
std::string addressText(const std::array<unsigned char, 16> &address);

// The client behind the connection from `peer`. forwardedFor is the joined value of
// every X-Forwarded-For header (empty when none). Read from the right, each hop added by
// a trusted proxy is passed over; the first address not trusted is the client. A peer
// that is not trusted is the client itself, whatever the header says.
std::string clientAddress(std::string_view peer, std::string_view forwardedFor,
                          const std::vector<Network> &trustedProxies);

// The key failures are counted under: the address, or for IPv6 its /64 network, which is
// what one subscriber usually holds.
std::string throttleKey(std::string_view address);

} // namespace kavro::server
